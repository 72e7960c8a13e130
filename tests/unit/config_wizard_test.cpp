#include <gtest/gtest.h>

#include <filesystem>

#include "config_fixture.h"
#include "core/config/frmWizard.h"
#include "core/shell/Application.h"

namespace elark {
namespace {

// The wizard on the configuration window of the fixture; each test is the user.
class WizardTest : public test::ConfigFixture {
 protected:
  std::vector<std::string> started;  // mIRC starts asked for
  std::string databasePath;

  void SetUp() override {
    ConfigFixture::SetUp();
    config->StartMirc = [this](const std::string& path) { started.push_back(path); };
    databasePath = (tempDir / "wizard.sdb").string();
    store.values[{"Data Files", "Database"}] = databasePath;
    services->Registry().LoadSettings(live());
    form().ShowSettings();
    files.AddFile("D:\\sounds\\wav\\a.wav").AddFile("D:\\sounds\\wav\\b.WAV").AddFile("D:\\sounds\\wav\\c.mid");
  }
  void TearDown() override {
    CloseStore();
    ConfigFixture::TearDown();
  }
  // Runs the wizard as the startup does; user acts in it and must close it.
  void Run(const std::function<void(frmWizard&)>& user) {
    windows.OnModal("frmWizard", [user](Form& f) { user(static_cast<frmWizard&>(f)); });
    config->RunWizard();
  }
  static void ExpectStep(frmWizard& w, int step) {
    EXPECT_EQ(w.CurrentStep, step);
    EXPECT_EQ(w.Caption(), "Quick Start Wizard (step " + std::to_string(step) + " of 4)");
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(w.picStep[size_t(i)]->Visible(), i == step) << i;
    EXPECT_EQ(w.cmdBack->Enabled(), step > 1);
    EXPECT_EQ(w.cmdNext->Enabled(), step < 4);
    EXPECT_TRUE(w.cmdFinish->Enabled());
  }
};

TEST_F(WizardTest, TheWelcomeComesFirstThenStepOne) {
  Run([&](frmWizard& w) {
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const MessageRequest& welcome = dialogs.messages[0];
    EXPECT_EQ(welcome.text,
              "Welcome to Echolark!\n\nThe Quick Start Wizard will now be shown and will only appear the first time "
              "you start this application.  If you are a new user, it is extremely important that you complete the "
              "wizard.");
    EXPECT_EQ(welcome.icon, MsgIcon::Information);
    EXPECT_EQ(welcome.title, "Echolark");
    ExpectStep(w, 1);
    EXPECT_EQ(w.lblmIRCInfo->Caption(), "Click 'Next' and select the location of the mIRC executable.");
    EXPECT_EQ(w.lblMediaTypeInfo->Caption(), "Select which media files you would like to use with Echolark.");
    EXPECT_EQ(w.chkUseType[1]->Caption(), "I would like to play and organise .MID files.");
    EXPECT_EQ(w.lblConclusion->Caption(),
              "Click 'Finish' to close the Quick Start Wizard.  Thank-you for installing Echolark.");
    EXPECT_EQ(w.lblWizardInfo->ForeColor(), w.lblmIRCConfig[1]->ForeColor());
    EXPECT_NE(w.lblmIRCConfig[0]->ForeColor(), w.lblmIRCConfig[1]->ForeColor());
    EXPECT_EQ(w.chkUseType[0]->Value(), 1);
    EXPECT_EQ(w.chkCreateDatabase->Value(), 0);
    w.cmdFinish->RaiseClick();
  });
  // Finishing at step 1 stores the configuration and creates no database.
  EXPECT_EQ(store.Get("Data Files", "Database"), databasePath);
  EXPECT_FALSE(std::filesystem::exists(databasePath));
  EXPECT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(started.empty());
}

TEST_F(WizardTest, EachStepWorksWhenNextLeavesIt) {
  std::vector<std::string> clipboardAfterStep2;
  Run([&](frmWizard& w) {
    PickNext("");  // the Windows folder
    w.cmdNext->RaiseClick();
    ExpectStep(w, 2);
    EXPECT_EQ(live().Executable, "C:\\WINDOWS\\mirc.exe");
    EXPECT_EQ(w.chkCreateDatabase->Value(), 1);
    EXPECT_TRUE(w.chkCreateDatabase->Enabled());

    // The media boxes rule "Create the database.".
    w.chkUseType[0]->SetValue(0);
    w.chkUseType[1]->SetValue(0);
    EXPECT_EQ(w.chkCreateDatabase->Value(), 0);
    EXPECT_FALSE(w.chkCreateDatabase->Enabled());
    w.chkUseType[1]->SetValue(1);
    EXPECT_TRUE(w.chkCreateDatabase->Enabled());
    EXPECT_EQ(w.chkCreateDatabase->Value(), 0);
    w.chkUseType[0]->SetValue(1);
    w.chkCreateDatabase->SetValue(1);

    PickNext("D:\\sounds\\wav");
    PickNext("D:\\sounds\\wav");
    w.cmdNext->RaiseClick();
    ExpectStep(w, 3);
    EXPECT_EQ(MediaRows(), (std::vector<std::string>{"WAV|D:\\sounds\\wav\\|WaveAudio:MCI",
                                                     "MID|D:\\sounds\\wav\\|Sequencer:MCI"}));
    ExpectListsInStep();
    EXPECT_EQ(started, std::vector<std::string>{"C:\\WINDOWS\\mirc.exe"});

    // Back runs no work; Next again repeats step 2 on the same two types.
    const size_t pickers = pickerCaptions.size();
    w.cmdBack->RaiseClick();
    ExpectStep(w, 2);
    EXPECT_EQ(pickerCaptions.size(), pickers);
    PickNext("D:\\sounds");
    PickNext(std::nullopt);
    w.cmdNext->RaiseClick();
    EXPECT_EQ(MediaRows(), (std::vector<std::string>{"WAV|D:\\sounds\\|WaveAudio:MCI",
                                                     "MID|D:\\sounds\\wav\\|Sequencer:MCI"}));
    EXPECT_EQ(started.size(), 2u);

    dialogs.messages.clear();
    w.cmdNext->RaiseClick();  // the remote lines: Yes
    ExpectStep(w, 4);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.clipboard.substr(0, 20), "on 1:NOSOUND:/write ");
    w.cmdNext->RaiseClick();  // disabled at the last step: nothing
    ExpectStep(w, 4);
    w.cmdFinish->RaiseClick();
  });
  EXPECT_EQ(pickerCaptions, (std::vector<std::string>{"Select mIRC Location", "Select .WAV File Folder",
                                                      "Select .MID File Folder", "Select .WAV File Folder",
                                                      "Select .MID File Folder"}));
  EXPECT_EQ(pickerOwners, std::vector<std::string>(5, "frmWizard"));
  EXPECT_EQ(store.Get("Media Files", "NumFiles"), "2");
  EXPECT_EQ(store.Get("Media Files", "0Player"), "WaveAudio:MCI");
  EXPECT_EQ(store.Get("Media Files", "1Folder"), "D:\\sounds\\wav\\");
  EXPECT_EQ(store.Get("Data Files", "Executable"), "C:\\WINDOWS\\mirc.exe");
  // The database from the chosen folders: no WAV file in D:\sounds\, c.mid (MID); the
  // count comes first, then the folder without its files.
  const std::vector<std::string> texts = dialogs.Texts();
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(texts.end() - 2, texts.end()),
            (std::vector<std::string>{"Media files added to new database: 1.",
                                      "No .WAV files are in D:\\sounds\\. Choose the folder that holds them in "
                                      "Configure, Media Files."}));
}

TEST_F(WizardTest, FinishingWithTheDatabaseTickedCreatesItFromTheMediaFolders) {
  Run([&](frmWizard& w) {
    PickNext(std::nullopt);  // the executable stays as it was
    w.cmdNext->RaiseClick();
    PickNext("D:\\sounds\\wav");
    PickNext("D:\\sounds\\wav");
    w.cmdNext->RaiseClick();
    w.cmdFinish->RaiseClick();  // at step 3
    EXPECT_FALSE(w.Visible());
  });
  EXPECT_EQ(live().Executable, "C:\\mIRC\\mIRC32.exe");
  EXPECT_TRUE(std::filesystem::exists(databasePath));
  EXPECT_EQ(dialogs.Texts().back(), "Media files added to new database: 3.");
  EXPECT_EQ(services->Db().RecordCount(), 3);
}

TEST_F(WizardTest, AFailingStepIsToldAndTheWizardGoesOn) {
  Run([&](frmWizard& w) {
    files.Fail(test::FsOp::WindowsFolder, "The device is not ready.");
    w.cmdNext->RaiseClick();
    ExpectStep(w, 2);
    EXPECT_EQ(dialogs.Texts().back(), "The device is not ready.");
    EXPECT_EQ(w.chkCreateDatabase->Value(), 1);
    // The close box closes it at any step; Windows cannot.
    EXPECT_FALSE(w.Unload(CloseReason::WindowsShutdown));
    EXPECT_TRUE(w.Visible());
    w.chkCreateDatabase->SetValue(0);
    EXPECT_TRUE(w.Unload(CloseReason::CloseBox));
  });
  EXPECT_EQ(dialogs.Texts().back(), "Please exit this application normally.");
  EXPECT_EQ(store.Get("Options", "TimedDelay"), "90");
  EXPECT_FALSE(std::filesystem::exists(databasePath));
}

// Step 1 names the folder where mIRC was found, and its picker opens there with the folder
// highlighted, so Next and OK take it; when mIRC is nowhere, nothing changes.
TEST_F(WizardTest, StepOneStartsAtTheFolderOfMirc) {
  const struct {
    const char* what;
    std::string runningProgram;  // of the window of class "mIRC"; "" when mIRC does not run
    std::string installed;       // a program file in an install folder
    std::string found;           // the folder, "" when none
    std::string executable;      // after OK in the picker as it opens
  } cases[] = {
      {"running", "E:\\Apps\\mIRC\\mirc.exe", "C:\\Program Files\\mIRC\\mirc.exe", "E:\\Apps\\mIRC\\",
       "E:\\Apps\\mIRC\\mirc.exe"},
      {"installed", "", "C:\\Program Files (x86)\\mIRC\\mIRC32.exe", "C:\\Program Files (x86)\\mIRC\\",
       "C:\\Program Files (x86)\\mIRC\\mIRC32.exe"},
      {"nowhere", "", "", "", "C:\\WINDOWS\\mirc.exe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    windows.topLevelClasses.clear();
    if (!c.runningProgram.empty()) {
      files.AddFile(c.runningProgram);
      windows.topLevelClasses.insert("mIRC");
      windows.windowPrograms["mIRC"] = c.runningProgram;
    }
    if (!c.installed.empty()) files.AddFile(c.installed);
    live().Executable = "C:\\mIRC\\mIRC32.exe";
    std::string openAt, highlighted;
    Run([&](frmWizard& w) {
      EXPECT_EQ(w.lblmIRCFound->Caption(),
                c.found.empty() ? "" : "mIRC was found in " + c.found + ".  Click 'Next', then 'OK' to use this folder.");
      windows.OnModal("frmSelectFolder", [&](Form& f) {
        auto& p = static_cast<frmSelectFolder&>(f);
        openAt = p.folSelect->Path;
        highlighted = p.FolderPaths()[size_t(p.folSelect->ListIndex())];
        p.cmdOK->RaiseClick();
      });
      w.cmdNext->RaiseClick();
      w.chkCreateDatabase->SetValue(0);
      w.cmdFinish->RaiseClick();
    });
    const std::string expectedOpen = c.found.empty() ? "C:\\WINDOWS" : c.found.substr(0, c.found.size() - 1);
    EXPECT_EQ(openAt, expectedOpen);
    EXPECT_EQ(highlighted, expectedOpen);
    EXPECT_EQ(live().Executable, c.executable);
    if (!c.runningProgram.empty()) files.Delete(c.runningProgram);
    if (!c.installed.empty()) files.Delete(c.installed);
  }
}

// Step 3 tries the link to mIRC silently and says whether it works and what to do if not;
// "Test Link" tries again.
TEST_F(WizardTest, StepThreeTellsWhetherTheLinkToMircWorks) {
  const std::string works = "The link to mIRC works.";
  const std::string serverOff = "mIRC runs, but its DDE server does not answer.  Type this line in the mIRC Status "
                                "window, then click 'Test Link':\n/ddeserver on mIRC";
  const std::string notRunning = "mIRC is not running, so the link cannot be tested.  Start mIRC, then click "
                                 "'Test Link'.";
  const struct {
    const char* what;
    bool running;
    bool serverOn;
    std::string shown;
  } cases[] = {{"linked", true, true, works}, {"server off", true, false, serverOff}, {"not running", false, true, notRunning}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dde.Close();
    windows.topLevelClasses.clear();
    if (c.running) windows.topLevelClasses.insert("mIRC32");
    dde.serverOn = c.serverOn;
    Run([&](frmWizard& w) {
      EXPECT_NE(w.lblDDEInfo->Caption().find("Alt+O for 'Options', select 'DDE' in the 'Other' section, tick "
                                             "'DDE server' and give it the service name 'mIRC'."),
                std::string::npos);
      EXPECT_EQ(w.lblDDEState->Caption(), "");
      PickNext(std::nullopt);
      w.cmdNext->RaiseClick();
      w.chkUseType[0]->SetValue(0);
      w.chkUseType[1]->SetValue(0);
      const size_t messages = dialogs.messages.size();
      w.cmdNext->RaiseClick();
      ExpectStep(w, 3);
      EXPECT_EQ(w.lblDDEState->Caption(), c.shown);
      EXPECT_EQ(dde.IsOpen(), c.shown == works);
      EXPECT_EQ(dialogs.messages.size(), messages);  // silently

      // The user switches the server on (and starts mIRC) and tries again.
      windows.topLevelClasses.insert("mIRC");
      dde.serverOn = true;
      w.cmdTestLink->RaiseClick();
      EXPECT_EQ(w.lblDDEState->Caption(), works);
      EXPECT_TRUE(dde.IsOpen());
      EXPECT_EQ(dialogs.messages.size(), messages);
      w.cmdFinish->RaiseClick();
    });
  }
}

// The whole program: the wizard comes once, after the main window, with its flag cleared first.
class WizardAtStartup : public test::ServicesFixture {
 protected:
  std::unique_ptr<Application> app;
  void SetUp() override {
    ServicesFixture::SetUp();
    services.reset();
  }
  void TearDown() override {
    app.reset();
    ServicesFixture::TearDown();
  }
  void Start() {
    app.reset();
    app = std::make_unique<Application>(Platform{store, dialogs, windows, dde, files, shell, random, "C:\\Echolark"});
    ASSERT_TRUE(app->Main());
  }
};

TEST_F(WizardAtStartup, ShownOnceAfterTheMainWindowWithItsFlagClearedFirst) {
  std::string flagWhenShown;
  bool mainShown = false;
  windows.OnModal("frmWizard", [&](Form& w) {
    flagWhenShown = store.Get("Options", "Display Wizard");
    mainShown = app->shell().main()->Visible();
    static_cast<frmWizard&>(w).cmdFinish->RaiseClick();
  });
  // The tip of the day follows the wizard at each start (tips are on by default).
  for (int start = 0; start < 2; ++start) windows.OnModal("frmTip", [](Form& tip) { tip.Unload(); });
  Start();
  EXPECT_EQ(windows.modalShown, (std::vector<std::string>{"frmWizard", "frmTip"}));
  EXPECT_EQ(flagWhenShown, "0");
  EXPECT_TRUE(mainShown);
  EXPECT_EQ(dialogs.Texts().front().substr(0, 20), "Welcome to Echolark!");
  EXPECT_EQ(windows.topmostCalls.back().form, "frmMain");
  EXPECT_TRUE(windows.topmostCalls.back().onTop);  // back on top afterwards
  EXPECT_EQ(store.Get("Options", "Display Wizard"), "0");

  Start();  // the next start shows no wizard, only the tip
  EXPECT_EQ(windows.modalShown, (std::vector<std::string>{"frmWizard", "frmTip", "frmTip"}));
}

TEST_F(WizardAtStartup, ConfigLeavesPlayModeAndOpensTheWindow) {
  store.values[{"Version", "CurrentVersion"}] = "3040";
  Start();
  ASSERT_TRUE(app->shell().Commands().FindKey("CONFIG"));
  const Command& row = *app->shell().Commands().FindKey("CONFIG");
  EXPECT_EQ(row.toolTip, "Configure...");
  EXPECT_EQ(row.picture, 1);
  EXPECT_EQ(row.id, ButtonId::Config);
  EXPECT_TRUE(row.leavesPlayMode);
  app->services().SetPlayModeActive(true);
  bool playModeWhileOpen = true;
  windows.OnModal("frmConfigure", [&](Form& f) {
    playModeWhileOpen = app->services().PlayModeActive();
    static_cast<frmConfigure&>(f).cmdOK->RaiseClick();
  });
  ToolbarButton* button = app->shell().main()->Button(ButtonId::Config);
  ASSERT_TRUE(button);
  EXPECT_EQ(button->Index(), 1);
  EXPECT_TRUE(button->Enabled());
  app->shell().main()->tbarMain->ClickButton(button->Index());
  EXPECT_EQ(windows.modalShown, std::vector<std::string>{"frmConfigure"});
  EXPECT_FALSE(playModeWhileOpen);
  EXPECT_FALSE(app->services().PlayModeActive());
}

// The settings are loaded with no window; the configuration window is made at the first
// "CONFIG", showing them, and keeps its page and the comment being written.
TEST_F(WizardAtStartup, TheConfigurationWindowIsMadeOnFirstUseAndKept) {
  store.values[{"Version", "CurrentVersion"}] = "3040";
  store.values[{"Options", "PlayCommand"}] = "/mine";
  Start();
  EXPECT_EQ(app->services().Live().PlayCommand, "/mine");
  for (Form* f : windows.LoadedForms()) EXPECT_NE(f->Name(), "frmConfigure");

  const Form* first = nullptr;
  windows.OnModal("frmConfigure", [&](Form& f) {
    auto& c = static_cast<frmConfigure&>(f);
    first = &f;
    EXPECT_EQ(c.txtPlayCommand->Text(), "/mine");
    c.tbsConfigure->SetSelectedTab(2);
    c.txtAddComment->UpdateFromUser("half written", 12, 0);
    c.txtPlayCommand->UpdateFromUser("/edited", 7, 0);
    c.cmdCancel->RaiseClick();
  });
  windows.OnModal("frmConfigure", [&](Form& f) {
    auto& c = static_cast<frmConfigure&>(f);
    EXPECT_EQ(&f, first);
    EXPECT_EQ(c.tbsConfigure->SelectedTab(), 2);
    EXPECT_EQ(c.txtAddComment->Text(), "half written");
    EXPECT_EQ(c.txtPlayCommand->Text(), "/mine");  // Cancel loaded the stored one back
    c.cmdOK->RaiseClick();
  });
  ToolbarButton* button = app->shell().main()->Button(ButtonId::Config);
  ASSERT_TRUE(button);
  for (int i = 0; i < 2; ++i) app->shell().main()->tbarMain->ClickButton(button->Index());
  EXPECT_EQ(windows.modalShown, std::vector<std::string>(2, "frmConfigure"));
  EXPECT_EQ(app->services().Live().PlayCommand, "/mine");
}

}  // namespace
}  // namespace elark
