#include <gtest/gtest.h>

#include "core/AppInfo.h"
#include "fakes/AppFixture.h"

namespace elark {
namespace {

// Records the later operations the dispatcher calls, with what it saw at that moment.
class RecordingApp : public Application {
 public:
  using Application::Application;
  std::vector<std::string> calls;
  void Log(const std::string& what) {
    calls.push_back(what + (PlayModeActive ? " [play]" : "") +
                    (PlayModeActive && !main->Button(13).Enabled() ? " [13 off]" : ""));
  }
  void ShowConfiguration() override { Log("ShowConfiguration"); }
  void ShowTip() override { Log("ShowTip"); }
  void ShowAbout() override { Log("ShowAbout"); }
  void ShowWizard() override { Log("ShowWizard"); }
  void CreateDatabase() override { Log("CreateDatabase"); }
  void MaintainDatabase() override { Log("MaintainDatabase"); }
  void DeleteDatabase() override { Log("DeleteDatabase"); }
  void ClearPlayList() override { Log("ClearPlayList"); }
  bool EnsurePlayList() override { Log("EnsurePlayList"); return ensurePlayList; }
  void CancelAwayMode() override { Log("CancelAwayMode"); }
  void PlayRandomSound(bool fromTimer) override { Log(fromTimer ? "PlayRandomSound(timer)" : "PlayRandomSound"); }
  void DeleteLastPlayed() override { Log("DeleteLastPlayed"); }
  void OpenNotes() override { Log("OpenNotes"); }
  void TogglePause() override { Log("TogglePause"); }
  void ToggleAway() override { Log("ToggleAway"); }
  void ToggleLocalPlay() override { Log("ToggleLocalPlay"); }
  void SetChannelLock() override { Log("SetChannelLock"); }
  bool EditSelection(int which) override { Log("EditSelection(" + std::to_string(which) + ")"); return selectionConfirmed; }
  void BuildPlayList() override { Log("BuildPlayList"); }
  void ShowComments() override { Log("ShowComments"); }
  void ProcessSelectedSounds(bool request) override { Log(request ? "Catch" : "Skip"); }
  void RefreshCatchList() override { Log("RefreshCatchList"); }
  void ClearCatchList() override { Log("ClearCatchList"); }
  void StartCatchTimers(bool run) override { Log(run ? "CatchTimersOn" : "CatchTimersOff"); }
  Form* CatchListWindow() override { return catchList.get(); }
  Form* SoundChooserWindow() override { return chooser.get(); }

  bool ensurePlayList = true;
  bool selectionConfirmed = true;
  std::unique_ptr<Form> catchList, chooser;
};

class ShellTest : public test::AppFixtureT<RecordingApp> {
 protected:
  std::vector<bool> EnabledStates() {
    std::vector<bool> v;
    for (int n = 1; n <= 30; ++n) v.push_back(app->main->Button(n).Enabled());
    return v;
  }
  static std::vector<bool> FirstEnabled(int upTo) {
    std::vector<bool> v(30, false);
    for (int n = 1; n <= upTo; ++n) v[n - 1] = true;
    return v;
  }
  void PlayModeOn() {
    MakeDatabase(3);
    app->settings.AutoCatch = 0;
    app->Dispatch("MODE");
    ASSERT_TRUE(app->PlayModeActive);
    app->calls.clear();
  }
};

TEST_F(ShellTest, StartupShowsSplashThenMainWindowOnTopNoEarlierThanThreeSeconds) {
  store.values[{"Version", "CurrentVersion"}] = "0";
  long long shownAt = -1;
  windows.onDoEvents = [&] {
    windows.Advance(100);
    if (app->main && app->main->Visible() && shownAt < 0) shownAt = windows.now;
  };
  ASSERT_TRUE(app->Main());
  EXPECT_TRUE(dialogs.messages.empty());  // first start: defaults written silently
  EXPECT_EQ(store.Get("Options", "Display Wizard"), "0");  // cleared before the wizard shows
  EXPECT_FALSE(app->startup->Loaded());
  EXPECT_TRUE(app->main->Visible());
  EXPECT_EQ(shownAt, -1);  // not shown while the splash was up
  EXPECT_GE(windows.now, 3000);
  EXPECT_EQ(app->startup->lblVersion->Caption(), "Version 3.40");
  EXPECT_EQ(app->startup->lblPlatform->Caption(), "Windows 32-bit");
  ASSERT_FALSE(windows.topmostCalls.empty());
  EXPECT_EQ(windows.topmostCalls.back().form, "frmMain");
  EXPECT_TRUE(windows.topmostCalls.back().onTop);
  EXPECT_EQ(app->calls, (std::vector<std::string>{"ShowWizard", "ShowTip"}));  // wizard first
  EXPECT_EQ(random.seeds, 1);
  EXPECT_EQ(app->SelectedCategories.size(), 31u);
  EXPECT_EQ(app->SelectedPlayComments, std::vector<std::string>{"Played with Echolark"});
}

TEST_F(ShellTest, SecondCopyIsRefusedBeforeAnythingIsRead) {
  windows.anotherCopyRunning = true;
  EXPECT_FALSE(app->Main());
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "Echolark is already running.");
  EXPECT_EQ(dialogs.messages[0].title, "Error");
  EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Stop);
  EXPECT_TRUE(store.writes.empty());
  EXPECT_FALSE(app->main);
}

TEST_F(ShellTest, MainWindowMeasuresAndButtons) {
  Start();
  auto& m = *app->main;
  EXPECT_EQ(m.Caption(), "Echolark");
  EXPECT_EQ(m.Height(), 780);
  EXPECT_EQ(m.Width(), 606 * 15);
  EXPECT_EQ(m.Left(), 300);
  EXPECT_TRUE(m.tbarMain->Flat());
  EXPECT_EQ(m.tbarMain->ButtonCount(), 30);
  EXPECT_EQ(m.Button(2).Key(), "CONNECT");
  EXPECT_EQ(m.Button(30).ToolTipText(), "Clear Catch List");
  EXPECT_TRUE(m.Button(6).IsSeparator());
  EXPECT_EQ(EnabledStates(), FirstEnabled(12));
  EXPECT_TRUE(m.tmrAutoDelay->Running());
  EXPECT_EQ(m.tmrAutoDelay->Tag, "-1");
  EXPECT_TRUE(m.tmrCheckDDELink->Running());
  EXPECT_EQ(dde.opens, 0);  // mIRC not running: the silent connect tried nothing and said nothing
}

TEST_F(ShellTest, AutoStartOfMirc) {
  store.values[{"Version", "CurrentVersion"}] = "3040";
  app->Registry().WriteDefaultSettings();
  store.values[{"Options", "Display Wizard"}] = "0";
  store.values[{"Data Files", "Auto-Start"}] = "1";
  store.values[{"Data Files", "Executable"}] = "D:\\irc\\mirc.exe";
  ASSERT_TRUE(app->Main());
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "The file D:\\irc\\mirc.exe does not exist");
  EXPECT_EQ(dialogs.messages[0].title, "mIRC Auto-Start");
  EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Information);
  EXPECT_TRUE(app->main->Visible());

  files.AddFile("D:\\irc\\mirc.exe");
  app->StartMirc("D:\\irc\\mirc.exe");
  EXPECT_EQ(shell.started, std::vector<std::string>{"D:\\irc\\mirc.exe"});
  EXPECT_TRUE(shell.lastMinimized);
  windows.topLevelClasses.insert("mIRC");
  app->StartMirc("D:\\irc\\mirc.exe");
  EXPECT_EQ(shell.started.size(), 1u);  // already running: nothing started
  windows.topLevelClasses.clear();
  shell.startFailure = "Access is denied.";
  app->StartMirc("D:\\irc\\mirc.exe");
  EXPECT_EQ(dialogs.messages.back().text, "Unable to start mIRC.\nAccess is denied.");
  EXPECT_EQ(dialogs.messages.back().icon, MsgIcon::Exclamation);
}

TEST_F(ShellTest, DispatchRunsTheActionOfEachKey) {
  Start();
  struct Case { const char* key; std::vector<std::string> calls; };
  const Case cases[] = {
      {"TIP", {"ShowTip"}},
      {"ABOUT", {"ShowAbout"}},
      {"DCREATE", {"CreateDatabase"}},
      {"DMAINTAIN", {"MaintainDatabase", "ClearPlayList"}},
      {"DDELETE", {"DeleteDatabase"}},
      {"PLAY", {"CancelAwayMode", "PlayRandomSound"}},
      {"DELETE", {"DeleteLastPlayed"}},
      {"NOTES", {"OpenNotes"}},
      {"PAUSE", {"TogglePause"}},
      {"AWAY", {"ToggleAway"}},
      {"LOCAL", {"ToggleLocalPlay"}},
      {"LOCK", {"SetChannelLock"}},
      {"SCATEGORY", {"EditSelection(1)", "BuildPlayList"}},
      {"SCOMMENT", {"ShowComments"}},
      {"CATCH", {"Catch"}},
      {"SKIP", {"Skip"}},
      {"REFRESH", {"RefreshCatchList"}},
      {"CLEAR", {"ClearCatchList"}},
      {"config", {}},   // keys compare with case
      {"PLAY ", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    app->calls.clear();
    app->Dispatch(c.key);
    EXPECT_EQ(app->calls, c.calls) << c.key;
  }
  app->selectionConfirmed = false;
  app->calls.clear();
  app->Dispatch("SCATEGORY");
  EXPECT_EQ(app->calls, std::vector<std::string>{"EditSelection(1)"});
}

TEST_F(ShellTest, PlayKeyGreysButtonThirteenWhilePlaying) {
  Start();
  PlayModeOn();
  app->Dispatch("PLAY");
  EXPECT_EQ(app->calls, (std::vector<std::string>{"CancelAwayMode [play] [13 off]", "PlayRandomSound [play] [13 off]"}));
  EXPECT_TRUE(app->main->Button(13).Enabled());
}

TEST_F(ShellTest, DatabaseAndConfigKeysLeavePlayModeFirst) {
  Start();
  for (const char* key : {"CONFIG", "DCREATE", "DMAINTAIN", "DDELETE"}) {
    PlayModeOn();
    app->Dispatch(key);
    ASSERT_FALSE(app->calls.empty());
    EXPECT_EQ(app->calls[1].find("[play]"), std::string::npos) << key << ": " << app->calls[1];
    EXPECT_FALSE(app->PlayModeActive) << key;
    EXPECT_FALSE(app->main->Button(13).Enabled()) << key;
  }
}

TEST_F(ShellTest, PlayModeRefusals) {
  Start();
  struct Case { const char* name; std::function<void()> setup; const char* message; };
  const Case cases[] = {
      {"no database", [] {}, "The database does not exist - open attempt failed."},
      {"empty database", [&] { MakeDatabase(0); }, "There are no files in the database to play."},
      {"log file folder missing", [&] {
         MakeDatabase(2);
         app->settings.AutoCatch = 1;
         app->settings.LogFile = "Q:\\nowhere\\Elark32.cat";
       }, "Unable to create the Auto-Catch Log File."},
  };
  for (const auto& c : cases) {
    app->settings.AutoCatch = 0;
    app->settings.Database = "C:\\Echolark\\Elark32.sdb";
    app->CloseDatabase();
    c.setup();
    dialogs.messages.clear();
    app->Dispatch("MODE");
    ASSERT_EQ(dialogs.messages.size(), 1u) << c.name;
    EXPECT_EQ(dialogs.messages[0].text, c.message) << c.name;
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Stop);
    EXPECT_EQ(dialogs.messages[0].title, "Error");
    EXPECT_FALSE(app->PlayModeActive) << c.name;
    EXPECT_EQ(EnabledStates(), FirstEnabled(12)) << c.name;
    EXPECT_FALSE(app->progress->Loaded()) << c.name;
  }
}

TEST_F(ShellTest, GarbageDatabaseFileGivesTheUnableToOpenMessage) {
  Start();
  std::string path = (tempDir / "junk.sdb").string();
  { FILE* f = fopen(path.c_str(), "wb"); fputs("this is not a database at all, just text", f); fclose(f); }
  files.AddFile(path);
  app->settings.Database = path;
  app->settings.AutoCatch = 0;
  app->Dispatch("MODE");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text.rfind("Unable to open the database.\n", 0), 0u) << dialogs.messages[0].text;
  EXPECT_GT(dialogs.messages[0].text.size(), std::string("Unable to open the database.\n").size());
  EXPECT_FALSE(app->PlayModeActive);
}

TEST_F(ShellTest, PlayModeEnabledRules) {
  Start();
  struct Case { int timed, autoCatch; std::vector<int> on; bool catchTimers; };
  const Case cases[] = {
      {0, 0, {13, 14, 15, 16, 20, 21, 22, 23, 24}, false},
      {1, 0, {13, 14, 15, 16, 18, 19, 20, 21, 22, 23, 24}, false},
      {0, 1, {13, 14, 15, 16, 20, 21, 22, 23, 24, 26}, true},
  };
  for (const auto& c : cases) {
    MakeDatabase(2);
    app->settings.Timed = c.timed;
    app->settings.AutoCatch = c.autoCatch;
    app->settings.LogFile = "C:\\Echolark\\Elark32.cat";
    files.AddFolder("C:\\Echolark");
    app->calls.clear();
    app->Dispatch("MODE");
    ASSERT_TRUE(app->PlayModeActive);
    std::vector<bool> want = FirstEnabled(12);
    for (int n : c.on) want[n - 1] = true;
    EXPECT_EQ(EnabledStates(), want) << c.timed << c.autoCatch;
    EXPECT_EQ(app->main->tmrAutoDelay->Tag, c.timed ? "5" : "-1");
    bool timersOn = std::find(app->calls.begin(), app->calls.end(), "CatchTimersOn [play]") != app->calls.end();
    EXPECT_EQ(timersOn, c.catchTimers);
    EXPECT_FALSE(files.FileExists(app->settings.LogFile));  // the probe leaves no file behind

    // And off again: everything past 12 greyed, other windows hidden, title back.
    app->main->SetCaption("status text");
    app->Dispatch("MODE");
    EXPECT_FALSE(app->PlayModeActive);
    EXPECT_EQ(EnabledStates(), FirstEnabled(12));
    EXPECT_EQ(app->main->Caption(), "Echolark");
    app->main->tmrAutoDelay->Tag = "-1";
  }
}

TEST_F(ShellTest, LeavingPlayModeHidesOtherWindowsAndTheCatchListButtons) {
  app->catchList = std::make_unique<Form>(windows, "frmCatchList");
  app->chooser = std::make_unique<Form>(windows, "frmSelectSound");
  Start();
  PlayModeOn();
  app->Dispatch("SELECT");
  EXPECT_TRUE(app->chooser->Visible());
  app->settings.AutoCatch = 1;
  app->Dispatch("SHOW");
  EXPECT_TRUE(app->catchList->Visible());
  for (int n = 27; n <= 30; ++n) EXPECT_TRUE(app->main->Button(n).Enabled());
  app->Dispatch("SHOW");
  EXPECT_FALSE(app->catchList->Visible());
  for (int n = 27; n <= 30; ++n) EXPECT_FALSE(app->main->Button(n).Enabled());
  app->Dispatch("SHOW");
  app->Dispatch("MODE");
  EXPECT_FALSE(app->chooser->Visible());
  EXPECT_FALSE(app->catchList->Visible());
  EXPECT_TRUE(app->main->Visible());
  EXPECT_EQ(EnabledStates(), FirstEnabled(12));
}

TEST_F(ShellTest, ShowModalTakesTheMainWindowOutOfTheTopBandMeanwhile) {
  Start();
  Form dialog(windows, "frmTip");
  bool wasTopmost = true;
  windows.OnModal("frmTip", [&](Form& f) {
    wasTopmost = app->main->TopMost();
    f.Hide();
  });
  windows.topmostCalls.clear();
  app->ShowModal(dialog);
  EXPECT_FALSE(wasTopmost);
  ASSERT_EQ(windows.topmostCalls.size(), 2u);
  EXPECT_FALSE(windows.topmostCalls[0].onTop);
  EXPECT_TRUE(windows.topmostCalls[1].onTop);
  const PixelRect r = windows.topmostCalls[1].rect;
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.width, 606);
  EXPECT_EQ(r.height, 52);
}

TEST_F(ShellTest, AbnormalClosesAreRefused) {
  Start();
  for (CloseReason r : {CloseReason::WindowsShutdown, CloseReason::LogOff, CloseReason::TaskManager}) {
    dialogs.messages.clear();
    EXPECT_FALSE(app->main->Unload(r));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Please exit this application normally.");
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(dialogs.messages[0].title, "Echolark");
    EXPECT_TRUE(app->main->Loaded());
    EXPECT_FALSE(windows.quit);
  }
  app->ShowProgress("Working hard");
  EXPECT_FALSE(app->progress->Unload(CloseReason::TaskManager));
  EXPECT_TRUE(app->progress->Unload(CloseReason::CloseBox));
}

TEST_F(ShellTest, ClosingSavesPlacementAndShutsDownNewestFirst) {
  Start();
  Form extra1(windows, "frmExtra1"), extra2(windows, "frmExtra2");
  extra1.Load();
  extra2.Load();
  windows.onDoEvents = nullptr;
  PlayModeOn();
  app->main->Move(4500, 3000, app->main->Width(), app->main->Height());
  store.writes.clear();
  windows.sleptMs = 0;
  EXPECT_TRUE(app->main->Unload(CloseReason::CloseBox));
  EXPECT_FALSE(app->PlayModeActive);
  EXPECT_EQ(store.Get("Window", "MainLeft"), "4500");
  EXPECT_EQ(store.Get("Window", "MainTop"), "3000");
  EXPECT_EQ(shell.helpQuits, 1);
  EXPECT_TRUE(app->ShuttingDown);
  EXPECT_TRUE(windows.quit);
  EXPECT_TRUE(windows.LoadedForms().empty());
  EXPECT_EQ(windows.sleptMs, 0);  // not linked: no pause
  EXPECT_EQ(app->main->Caption(), "Closing - Echolark");
}

TEST_F(ShellTest, ShutDownClosesWindowsFromTheNewest) {
  Start();
  struct Watch : Form {
    Watch(WindowSystem& w, std::string n, std::vector<std::string>& log) : Form(w, n), log_(log) {}
    void Form_Unload(bool&) override { log_.push_back(Name()); }
    std::vector<std::string>& log_;
  };
  std::vector<std::string> log;
  Watch a(windows, "A", log), b(windows, "B", log), c(windows, "C", log);
  a.Load(); b.Load(); c.Load();
  app->ShutDown();
  EXPECT_EQ(log, (std::vector<std::string>{"C", "B", "A"}));
}

TEST_F(ShellTest, ClosingWhileLinkedWaitsTwoSecondsWithTheProgressText) {
  windows.topLevelClasses.insert("mIRC");
  dde.serverOn = true;
  Start();
  ASSERT_TRUE(dde.open);  // the silent connect at creation
  app->CheckMircLink();
  EXPECT_TRUE(app->main->Button(2).Pressed());
  windows.sleptMs = 0;
  app->main->Unload(CloseReason::CloseBox);
  EXPECT_EQ(dde.closes, 1);
  EXPECT_EQ(windows.sleptMs, 2000);
  EXPECT_EQ(app->progress->lblProgress->Caption(), "Please wait while Echolark closes");
  EXPECT_FALSE(app->progress->Loaded());
}

TEST_F(ShellTest, ClosingMinimizedKeepsStoredPlacement) {
  Start();
  store.values[{"Window", "MainLeft"}] = "1234";
  app->main->SetWindowState(WindowState::Minimized);
  app->main->Unload(CloseReason::CloseBox);
  EXPECT_EQ(store.Get("Window", "MainLeft"), "1234");
}

TEST_F(ShellTest, ConnectKeyShowsLinkStateOnButtonTwo) {
  Start();
  app->Dispatch("CONNECT");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "Unable to establish DDE link: mIRC is not running.");
  EXPECT_FALSE(app->main->Button(2).Pressed());
  windows.topLevelClasses.insert("mIRC32");
  dde.serverOn = true;
  app->Dispatch("CONNECT");
  EXPECT_TRUE(app->main->Button(2).Pressed());
  // The server goes away: the next timer tick releases the button.
  dde.open = false;
  windows.Advance(2000);
  EXPECT_FALSE(app->main->Button(2).Pressed());
}

TEST_F(ShellTest, HelpFailureShowsThePlatformDescription) {
  Start();
  app->Dispatch("HELP");
  EXPECT_EQ(shell.helpOpened, std::vector<std::string>{"C:\\Echolark\\Elark32.hlp"});
  shell.helpFailure = "The system cannot find the file specified.";
  app->Dispatch("HELP");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "The system cannot find the file specified.");
  EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::None);
  EXPECT_EQ(dialogs.messages[0].title, "Echolark");
}

TEST_F(ShellTest, ProgressWindowShowsTheLatestText) {
  Start();
  app->ShowProgress("Opening database");
  app->ShowProgress("Creating database");
  EXPECT_TRUE(app->progress->Visible());
  EXPECT_EQ(app->progress->lblProgress->Caption(), "Creating database");
  EXPECT_EQ(app->progress->Left(), 0);
  EXPECT_EQ(app->progress->Top(), 0);
  int progressForms = 0;
  for (Form* f : windows.LoadedForms()) progressForms += f->Name() == "frmProgress";
  EXPECT_EQ(progressForms, 1);
  app->CloseProgress();
  EXPECT_FALSE(app->progress->Loaded());
}

TEST_F(ShellTest, PlayErrorWindowStaysFiveSecondsAfterItsLastText) {
  Start();
  windows.onDoEvents = nullptr;
  app->ShowPlayError("first");
  EXPECT_EQ(app->playError->Left(), 1024 * 15 - 4545);
  EXPECT_EQ(app->playError->Top(), 0);
  windows.Advance(2000);
  app->ShowPlayError("second");
  windows.Advance(2000);
  app->ShowPlayError("third");
  windows.Advance(4900);
  EXPECT_TRUE(app->playError->Loaded());
  EXPECT_EQ(app->playError->lblPlayError->Caption(), "third");
  windows.Advance(200);
  EXPECT_FALSE(app->playError->Loaded());
  // The next failure brings it back afresh.
  app->ShowPlayError("again");
  EXPECT_TRUE(app->playError->Visible());
  windows.Advance(5000);
  EXPECT_FALSE(app->playError->Loaded());
}

}  // namespace
}  // namespace elark
