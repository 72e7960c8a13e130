/*
 * Drives the help controller's four toolbar commands through fake services. These cover the tip
 * window's rotation and its stored startup setting, the about window with its credits swap and
 * link, starting Notepad on the notes file, and opening the help contents or the first help page
 * in the browser. The fixture builds one controller per test and registers its commands into a
 * local table. Each test presses a key through that table. For a modal window, the test installs a
 * handler with windows.OnModal that inspects the form and then closes it.
 */
#include <gtest/gtest.h>

#include "core/AppInfo.h"
#include "core/help/HelpController.h"
#include "core/services/frmProgress.h"
#include "fakes/AppFixture.h"

namespace elark {
namespace {

// Owns the controller and the command table it fills; SetUp rebuilds both for each test.
class HelpTest : public test::ServicesFixture {
 protected:
  std::unique_ptr<HelpController> help;
  CommandTable commands;

  void SetUp() override {
    ServicesFixture::SetUp();
    LoadDefaults();
    // The same services object is passed for all four constructor parameters, after LoadDefaults
    // has run.
    help = std::make_unique<HelpController>(*services, *services, *services, *services);
    help->RegisterCommands(commands);
  }
  void TearDown() override {
    // The controller is destroyed before the fixture's services are torn down, since it was built
    // from them.
    help.reset();
    ServicesFixture::TearDown();
  }
  // FindKey's result is dereferenced without a check, so the key must be one that RegisterCommands
  // added.
  void Press(const std::string& key) { commands.FindKey(key)->handler(); }
  // The number of the tip the label shows (0 when none matches).
  int TipShown() const {
    // Matches the label's caption against the list and returns a 1-based number, so a caption
    // equal to list[0] gives 1.
    const auto& list = help->tip()->TipList();
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i] == help->tip()->lblTipText->Caption()) return int(i) + 1;
    return 0;
  }
  // The stored number is the tip the next opening will show: opening with 17 stored shows 17 and
  // leaves 18.
  std::string CurrentTip() { return store.Get("Options", "CurrentTip"); }
};

TEST_F(HelpTest, ToolbarRows) {
  struct Row { const char* key; const char* tip; int picture; ButtonId id; ButtonGate gate; };
  const Row rows[] = {
      {"HELP", "Help Contents", 4, ButtonId::Help, ButtonGate::Always},
      {"TIP", "Tip of the Day...", 5, ButtonId::Tip, ButtonGate::Always},
      {"ABOUT", "About...", 6, ButtonId::About, ButtonGate::Always},
      {"NOTES", "Notes", 14, ButtonId::Notes, ButtonGate::PlayMode},
  };
  // Exactly these four rows and no more. Only NOTES is gated to play mode, and no command leaves
  // play mode.
  ASSERT_EQ(commands.Rows().size(), std::size(rows));
  for (const Row& r : rows) {
    const Command* c = commands.FindKey(r.key);
    ASSERT_TRUE(c) << r.key;
    EXPECT_EQ(c->toolTip, r.tip);
    EXPECT_EQ(c->picture, r.picture) << r.key;
    EXPECT_EQ(c->id, r.id) << r.key;
    EXPECT_EQ(c->gate, r.gate) << r.key;
    EXPECT_FALSE(c->leavesPlayMode) << r.key;
  }
}

TEST_F(HelpTest, TipRotationFromTheStoredNumber) {
  struct Case { const char* stored; int shown; const char* next; };
  // A stored number from 1 to 18 shows that tip and stores the next one. So "18" stores "19",
  // which the next opening treats as out of range and turns into tip 1. Surrounding spaces are
  // ignored (" 7 " shows 7). Unparsable text, zero, negatives and values past 18 all show tip 1
  // and store 2.
  const Case cases[] = {
      {"1", 1, "2"},   {"2", 2, "3"},  {"18", 18, "19"}, {"19", 1, "2"},
      {"40", 1, "2"},  {" 7 ", 7, "8"},
      // Damaged values start the rotation again.
      {"abc", 1, "2"}, {"0", 1, "2"},  {"-3", 1, "2"},   {"", 1, "2"}, {"99999999", 1, "2"},
  };
  for (const Case& c : cases) {
    store.values[{"Options", "CurrentTip"}] = c.stored;
    int shown = -1;
    // The handler runs while the window is modal, so the tip is read before Unload; after Press
    // returns the window must be unloaded.
    windows.OnModal("frmTip", [&](Form& f) {
      shown = TipShown();
      f.Unload();
    });
    Press("TIP");
    EXPECT_EQ(shown, c.shown) << "stored " << c.stored;
    EXPECT_EQ(CurrentTip(), c.next) << "stored " << c.stored;
    EXPECT_FALSE(help->tip()->Loaded());
  }
}

TEST_F(HelpTest, NextTipMovesOnAndOkCloses) {
  store.values[{"Options", "CurrentTip"}] = "17";
  std::vector<int> shown;
  std::vector<std::string> stored;
  windows.OnModal("frmTip", [&](Form&) {
    frmTip& tip = *help->tip();
    shown.push_back(TipShown());
    for (int i = 0; i < 2; ++i) {
      tip.cmdNextTip->RaiseClick();
      shown.push_back(TipShown());
      stored.push_back(CurrentTip());
    }
    tip.cmdOK->RaiseClick();
  });
  Press("TIP");
  // Starting from 17, the opening shows 17. The first Next shows 18 and stores 19, and the second
  // wraps to 1 and stores 2. The rotation therefore wraps inside the window just as it does across
  // openings.
  EXPECT_EQ(shown, (std::vector<int>{17, 18, 1}));
  EXPECT_EQ(stored, (std::vector<std::string>{"19", "2"}));
  // The next opening goes on where the last one stopped.
  windows.OnModal("frmTip", [&](Form& f) {
    shown.push_back(TipShown());
    f.Unload();
  });
  Press("TIP");
  EXPECT_EQ(shown.back(), 2);
  EXPECT_EQ(CurrentTip(), "3");
}

TEST_F(HelpTest, TipWindowAndTexts) {
  windows.OnModal("frmTip", [](Form& f) { f.Unload(); });
  Press("TIP");
  frmTip& tip = *help->tip();
  EXPECT_EQ(tip.Caption(), "Tip of the Day");
  EXPECT_EQ(tip.Width(), 5310);
  EXPECT_EQ(tip.Height(), 3285);
  EXPECT_FALSE(tip.ShowInTaskbar());
  EXPECT_EQ(tip.lblDidyouknow->Caption(), "Did you know...");
  EXPECT_EQ(tip.lblTipText->Container(), tip.picTipoftheDay);
  EXPECT_EQ(tip.picTipoftheDay->BackColor(), 0xFFFFFFu);
  EXPECT_EQ(tip.DefaultButton(), tip.cmdOK);
  EXPECT_EQ(tip.CancelButton(), tip.cmdOK);
  EXPECT_EQ(tip.cmdNextTip->Caption(), "&Next Tip");
  EXPECT_EQ(tip.chkLoadTipsAtStartup->Caption(), "&Show Tips at Startup.");

  const auto& list = tip.TipList();
  // Eighteen tips, which is why a stored 19 wraps to tip 1 in the rotation test.
  ASSERT_EQ(list.size(), 18u);
  EXPECT_EQ(list[0].rfind("Echolark supports MPEG, graphics and text files!  Simply prepare", 0), 0u);
  EXPECT_EQ(list[1], "you may send comments regarding this mIRC add-on to echolark@example.org");
  EXPECT_EQ(list[3], "you can size the Echolark toolbar to suit your personal preference.");
  EXPECT_EQ(list[13],
            "to colourise your entire play comment, enter a color code at the start of the random play comment "
            "only.\xC2\xA0 To colourise only the random play comment, add CTRL+K to the end of the comment entry.");
  EXPECT_EQ(list[17], "you can use the 'X' icon to delete the last file played by Echolark.");
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].find("   "), std::string::npos) << "tip " << i + 1;  // pieces joined without added spaces
    EXPECT_EQ(list[i].find("  ."), std::string::npos) << "tip " << i + 1;
  }
}

TEST_F(HelpTest, StartupCheckBoxStoresItsState) {
  windows.OnModal("frmTip", [&](Form& f) {
    frmTip& tip = static_cast<frmTip&>(f);
    EXPECT_EQ(tip.chkLoadTipsAtStartup->Value(), 0);  // the fixture stores "0"
    tip.chkLoadTipsAtStartup->SetValue(1);            // as a click does
    EXPECT_EQ(store.Get("Options", "Show Tips at Startup"), "1");
    tip.chkLoadTipsAtStartup->SetValue(0);
    EXPECT_EQ(store.Get("Options", "Show Tips at Startup"), "0");
    tip.chkLoadTipsAtStartup->SetValue(1);
    f.Unload();
  });
  Press("TIP");
  // Loading the window shows the stored state without writing it.
  store.writes.clear();
  windows.OnModal("frmTip", [&](Form& f) {
    EXPECT_EQ(static_cast<frmTip&>(f).chkLoadTipsAtStartup->Value(), 1);
    f.Unload();
  });
  Press("TIP");
  for (const auto& w : store.writes) EXPECT_NE(w.second, "Show Tips at Startup");
}

TEST_F(HelpTest, TipsAtStartupOnlyWhenStoredAsOne) {
  struct Case { const char* stored; bool shown; };
  // Only a value read as the number 1 shows the tip: "1.0" does, while "2", "yes" and the empty
  // string do not.
  const Case cases[] = {{"1", true}, {"0", false}, {"1.0", true}, {"2", false}, {"yes", false}, {"", false}};
  for (const Case& c : cases) {
    store.values[{"Options", "Show Tips at Startup"}] = c.stored;
    windows.modalShown.clear();
    // The modal handler is installed only where the window is expected to open; modalShown counts
    // the openings.
    if (c.shown) windows.OnModal("frmTip", [](Form& f) { f.Unload(); });
    help->ShowTipAtStartup();
    EXPECT_EQ(windows.modalShown.size(), c.shown ? 1u : 0u) << c.stored;
  }
}

TEST_F(HelpTest, AboutWindowTexts) {
  windows.OnModal("frmAbout", [](Form& f) { static_cast<frmAbout&>(f).cmdOK->RaiseClick(); });
  Press("ABOUT");
  frmAbout& about = *help->about();
  EXPECT_FALSE(about.Loaded());
  EXPECT_EQ(about.Caption(), "About Echolark");
  EXPECT_EQ(about.lblTitle->Caption(), "Echolark");
  EXPECT_EQ(about.lblVersion->Caption(), "Version 3.40");
  EXPECT_EQ(about.lblDescription->Caption(), "Sound player and organiser for mIRC");
  EXPECT_EQ(about.lblHomepage->Caption(), "https://echolark.example.org/");
  EXPECT_EQ(about.lblHomepage->ForeColor(), 0xFF0000u);
  EXPECT_TRUE(about.lblHomepage->GetFont().underline);
  EXPECT_EQ(about.lblCredits->Caption(),
            "Design and code: the Echolark authors\nTesting and support: the Echolark testers\nSee Help File for license");
  EXPECT_EQ(about.Width(), 5730);
  EXPECT_EQ(about.Height(), 3555);
  // Find with an index returns that element of the lineDivider control array.
  EXPECT_EQ(about.Find("lineDivider", 1), about.lineDivider1);
  EXPECT_EQ(about.lineDivider1->X2(), 5654);
  EXPECT_EQ(about.lineDivider0->BorderWidth(), 2);
  EXPECT_EQ(about.DefaultButton(), about.cmdOK);
  EXPECT_EQ(about.CancelButton(), about.cmdOK);
}

TEST_F(HelpTest, RightClickOnTheIconShowsTheGreetingsUntilClosed) {
  windows.OnModal("frmAbout", [](Form& f) {
    frmAbout& about = static_cast<frmAbout&>(f);
    about.picIcon->RaiseMouseDown(kLeftButton, 0, 100, 100);  // the left button does nothing
    EXPECT_TRUE(about.picIcon->Visible());
    EXPECT_EQ(about.lblCredits->Caption(), frmAbout::Credits());
    // The right button hides the icon and swaps the credits for the greetings. This lasts only
    // until the window is unloaded, as the second opening checks.
    about.picIcon->RaiseMouseDown(kRightButton, 0, 100, 100);
    EXPECT_FALSE(about.picIcon->Visible());
    EXPECT_EQ(about.lblCredits->Caption(), frmAbout::Greetings());
    about.cmdOK->RaiseClick();
  });
  Press("ABOUT");
  // The next opening shows the icon and the credits again.
  windows.OnModal("frmAbout", [](Form& f) {
    frmAbout& about = static_cast<frmAbout&>(f);
    EXPECT_TRUE(about.picIcon->Visible());
    EXPECT_EQ(about.lblCredits->Caption(), frmAbout::Credits());
    f.Unload();
  });
  Press("ABOUT");
  EXPECT_EQ(windows.modalShown.size(), 2u);
}

TEST_F(HelpTest, LinkHidesTheWindowAndOpensTheAddressWithProgress) {
  // Runs once with a successful open (empty failure text) and once with a shell failure, and both
  // must behave the same.
  for (const std::string failure : {"", "No application is associated with the specified file."}) {
    shell.opened.clear();
    shell.openFailure = failure;
    bool aboutVisible = true;
    std::string progress;
    // The callback fires during the open, so it records what was on screen then: the about window
    // already hidden and the progress window showing its caption.
    shell.onOpenDocument = [&] {
      aboutVisible = help->about()->Visible();
      progress = services->Progress().Visible() ? services->Progress().lblProgress->Caption() : "";
    };
    windows.OnModal("frmAbout", [](Form& f) { static_cast<frmAbout&>(f).lblHomepage->RaiseClick(); });
    Press("ABOUT");
    EXPECT_EQ(shell.opened, std::vector<std::string>{"https://echolark.example.org/ | c:\\"});
    EXPECT_FALSE(aboutVisible);
    EXPECT_EQ(progress, "Opening Web Browser...");
    // Afterwards both windows are unloaded, not just hidden.
    EXPECT_FALSE(services->Progress().Loaded());
    EXPECT_FALSE(help->about()->Loaded());
    EXPECT_TRUE(dialogs.messages.empty()) << failure;  // a shell failure is not reported
  }
}

TEST_F(HelpTest, NotesStartNotepadWithTheQuotedNotesPath) {
  // A program folder with spaces: the path is quoted, so Notepad opens this file.
  services = std::make_unique<Services>(
      Platform{store, dialogs, windows, dde, files, shell, random, "C:\\Program Files\\Echolark"});
  help = std::make_unique<HelpController>(*services, *services, *services, *services);
  commands = CommandTable();
  help->RegisterCommands(commands);
  // Set beforehand so the check below proves the start itself asked for a window that is not
  // minimized.
  shell.lastMinimized = true;
  Press("NOTES");
  EXPECT_EQ(shell.started, std::vector<std::string>{"NOTEPAD.EXE \"C:\\Program Files\\Echolark\\Elark32.txt\""});
  EXPECT_FALSE(shell.lastMinimized);  // a normal window that takes the focus
  EXPECT_TRUE(dialogs.messages.empty());

  // A start failure is reported as a Stop message: a fixed first line, then the platform's text.
  shell.startFailure = "The system cannot find the file specified.";
  Press("NOTES");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "Unable to start Windows Notepad.\nThe system cannot find the file specified.");
  EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Stop);
  EXPECT_EQ(dialogs.messages[0].title, "Error");
  EXPECT_EQ(dialogs.messages[0].buttons, MsgButtons::OK);
}

TEST_F(HelpTest, HelpOpensTheContentsOrShowsThePlatformDescription) {
  Press("HELP");
  EXPECT_EQ(shell.helpOpened, std::vector<std::string>{"C:\\Echolark\\Elark32.chm"});
  EXPECT_TRUE(dialogs.messages.empty());
  // A viewer failure shows the platform's text alone, with no icon and the program's name as
  // title. QuitHelp then closes the same file the viewer opened.
  shell.helpFailure = "The system cannot find the file specified.";
  Press("HELP");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "The system cannot find the file specified.");
  EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::None);
  EXPECT_EQ(dialogs.messages[0].title, "Echolark");
  EXPECT_EQ(dialogs.messages[0].buttons, MsgButtons::OK);
  help->QuitHelp();
  EXPECT_EQ(shell.helpQuits, std::vector<std::string>{"C:\\Echolark\\Elark32.chm"});
}

TEST_F(HelpTest, WhereTheViewerCannotShowPagesTheFirstPageGoesToTheBrowser) {
  // When the viewer cannot show pages, the help file is skipped and index.htm under the help
  // folder goes to the browser instead.
  shell.viewerShowsPages = false;
  Press("HELP");
  EXPECT_TRUE(shell.helpOpened.empty());
  EXPECT_EQ(shell.browsed, std::vector<std::string>{"C:\\Echolark\\help\\index.htm"});
  EXPECT_TRUE(dialogs.messages.empty());
  // A missing page or browser is reported as the viewer's failures are.
  shell.browserFailure = "The system cannot find the path specified.";
  Press("HELP");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "The system cannot find the path specified.");
  EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::None);
  EXPECT_EQ(dialogs.messages[0].title, "Echolark");
}

}  // namespace
}  // namespace elark
