/*
 * Tests the whole Application through its startup and toolbar, then the ShellController on its
 * own. AppTest builds an Application over the fixture's fakes and runs Main, checking splash
 * timing, the first-start wizard and tip, the single-copy refusal, mIRC auto-start and the toolbar
 * layout. ShellTest builds a DatabaseController and a ShellController and registers test rows.
 * Each row's handler logs its key, adding " [play]" when play mode is on and " [off]" when the
 * row's own button is disabled. A play-mode participant logs into the same list. The tests cover
 * dispatch, greyed rows and rows that leave play mode, deferred clicks, play-mode refusals and
 * enabling, modal dialogs, closing and shutdown order, the mIRC link, and the progress and
 * play-error windows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "core/database/DatabaseController.h"
#include "core/services/frmProgress.h"
#include "core/shell/Application.h"
#include "core/shell/ShellController.h"
#include "fakes/AppFixture.h"

namespace elark {
namespace {

// The whole program: the startup sequence and the toolbar its subsystems make.
class AppTest : public test::ServicesFixture {
 protected:
  std::unique_ptr<Application> app;
  void SetUp() override {
    ServicesFixture::SetUp();
    // The fixture's own services object is dropped before the Application is built on the same
    // fake store, dialogs, windows and other fakes.
    services.reset();
    app = std::make_unique<Application>(Platform{store, dialogs, windows, dde, files, shell, random, "C:\\Echolark"});
  }
  void TearDown() override {
    // The Application is destroyed before the fixture's teardown, while the fakes it was given
    // still exist.
    app.reset();
    ServicesFixture::TearDown();
  }
};

TEST_F(AppTest, StartupShowsSplashThenMainWindowOnTopNoEarlierThanThreeSeconds) {
  // A stamp other than "3040" makes this a first start, so defaults are written and the wizard is
  // shown.
  store.values[{"Version", "CurrentVersion"}] = "0";
  long long shownAt = -1;
  // Each DoEvents pass advances the fake clock by 100 ms. It also records the first time the main
  // window is seen visible, so any wait during startup shows up as fake time.
  windows.onDoEvents = [&] {
    windows.Advance(100);
    frmMain* main = app->shell().main();
    if (main && main->Visible() && shownAt < 0) shownAt = windows.now;
  };
  // The first start shows the wizard, then the tip of the day, once the main window is up.
  bool mainUpBehindTip = false;
  windows.OnModal("frmWizard", [](Form& wizard) { wizard.Unload(CloseReason::CloseBox); });
  windows.OnModal("frmTip", [&](Form& tip) {
    // True only if the main window is already up and the splash already unloaded when the tip
    // appears.
    mainUpBehindTip = app->shell().main()->Visible() && !app->shell().startup()->Loaded();
    tip.Unload();
  });
  ASSERT_TRUE(app->Main());
  EXPECT_EQ(windows.modalShown, (std::vector<std::string>{"frmWizard", "frmTip"}));  // wizard first
  EXPECT_TRUE(mainUpBehindTip);
  // First start: defaults written silently; the wizard's welcome is the one message.
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text.substr(0, 20), "Welcome to Echolark!");
  EXPECT_FALSE(app->shell().startup()->Loaded());
  EXPECT_TRUE(app->shell().main()->Visible());
  EXPECT_EQ(shownAt, -1);  // not shown while the splash was up
  // The splash stays up for at least 3000 ms of fake time.
  EXPECT_GE(windows.now, 3000);
  EXPECT_EQ(app->shell().startup()->lblVersion->Caption(), "Version 3.40");
  EXPECT_EQ(app->shell().startup()->lblPlatform->Caption(), "Windows 64-bit");
  // The last topmost call puts the main window on top.
  ASSERT_FALSE(windows.topmostCalls.empty());
  EXPECT_EQ(windows.topmostCalls.back().form, "frmMain");
  EXPECT_TRUE(windows.topmostCalls.back().onTop);
  // The random generator is seeded exactly once during startup.
  EXPECT_EQ(random.seeds, 1);
  // All 31 categories and the default play comment start out selected.
  EXPECT_EQ(app->play().selections().SelectedCategories.size(), 31u);
  EXPECT_EQ(app->play().selections().SelectedPlayComments, std::vector<std::string>{"Played with Echolark"});

  // At the end the help viewer is told to quit, for the program's own help file.
  app->shell().main()->Unload(CloseReason::CloseBox);
  EXPECT_EQ(shell.helpQuits, std::vector<std::string>{"C:\\Echolark\\Elark32.chm"});
  EXPECT_TRUE(windows.quit);
}

TEST_F(AppTest, SecondCopyIsRefusedBeforeAnythingIsRead) {
  windows.anotherCopyRunning = true;
  EXPECT_FALSE(app->Main());
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "Echolark is already running.");
  EXPECT_EQ(dialogs.messages[0].title, "Error");
  EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Stop);
  // When another copy runs, nothing is written to the store and no main window is created.
  EXPECT_TRUE(store.writes.empty());
  EXPECT_FALSE(app->shell().main());
  EXPECT_FALSE(app->shell().startup()->Loaded());
}

TEST_F(AppTest, AutoStartOfMirc) {
  // The stamp matches and the defaults are written up front, so loading keeps the options set next
  // instead of resetting them.
  store.values[{"Version", "CurrentVersion"}] = "3040";
  app->services().Registry().WriteDefaultSettings();
  store.values[{"Options", "Display Wizard"}] = "0";
  store.values[{"Options", "Show Tips at Startup"}] = "0";
  store.values[{"Data Files", "Auto-Start"}] = "1";
  store.values[{"Data Files", "Executable"}] = "D:\\irc\\mirc.exe";
  ASSERT_TRUE(app->Main());
  // The missing executable gives one information message, and startup still goes on to show the
  // main window.
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "The file D:\\irc\\mirc.exe does not exist");
  EXPECT_EQ(dialogs.messages[0].title, "mIRC Auto-Start");
  EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Information);
  EXPECT_TRUE(app->shell().main()->Visible());

  ShellController& sh = app->shell();
  files.AddFile("D:\\irc\\mirc.exe");
  // With the file present, mIRC is started minimized.
  sh.StartMirc("D:\\irc\\mirc.exe");
  EXPECT_EQ(shell.started, std::vector<std::string>{"D:\\irc\\mirc.exe"});
  EXPECT_TRUE(shell.lastMinimized);
  windows.topLevelClasses.insert("mIRC");
  // A top-level window of class "mIRC" counts as mIRC already running.
  sh.StartMirc("D:\\irc\\mirc.exe");
  EXPECT_EQ(shell.started.size(), 1u);  // already running: nothing started
  windows.topLevelClasses.clear();
  shell.startFailure = "Access is denied.";
  sh.StartMirc("D:\\irc\\mirc.exe");
  // A failed start shows the fixed text, a newline, and then the failure text.
  EXPECT_EQ(dialogs.messages.back().text, "Unable to start mIRC.\nAccess is denied.");
  EXPECT_EQ(dialogs.messages.back().icon, MsgIcon::Exclamation);
  // mIRC's other program name beside a configured one that is missing is started instead.
  shell.startFailure.clear();
  sh.StartMirc("D:\\irc\\mIRC32.exe");
  EXPECT_EQ(shell.started, (std::vector<std::string>{"D:\\irc\\mirc.exe", "D:\\irc\\mirc.exe"}));
}

// The toolbar holds the rows of the subsystems that are there, in their places, with a
// separator wherever the full toolbar has one between them.
TEST_F(AppTest, ToolbarShowsTheRegisteredCommandsInOrder) {
  // Same setup as the auto-start test, with the wizard and tips turned off so Main shows no modal
  // window.
  store.values[{"Version", "CurrentVersion"}] = "3040";
  app->services().Registry().WriteDefaultSettings();
  store.values[{"Options", "Show Tips at Startup"}] = "0";
  store.values[{"Options", "Display Wizard"}] = "0";
  ASSERT_TRUE(app->Main());
  Toolbar& bar = *app->shell().main()->tbarMain;
  std::vector<std::string> keys;
  // Buttons are counted from 1. Separators are recorded as "|", so the expected list shows where
  // each group ends.
  for (int n = 1; n <= bar.ButtonCount(); ++n) keys.push_back(bar.Buttons(n).IsSeparator() ? "|" : bar.Buttons(n).Key());
  EXPECT_EQ(keys, (std::vector<std::string>{"CONFIG", "CONNECT", "HELP", "TIP", "ABOUT", "|", "DCREATE", "DMAINTAIN",
                                            "DDELETE", "|", "MODE", "|", "PLAY", "DELETE", "SELECT", "NOTES", "|",
                                            "PAUSE", "AWAY", "LOCAL", "LOCK", "|", "SCATEGORY", "SCOMMENT", "|",
                                            "SHOW", "CATCH", "SKIP", "REFRESH", "CLEAR"}));
  EXPECT_TRUE(windows.modalShown.empty());  // wizard and tips are off in these settings
  EXPECT_EQ(app->shell().main()->Button(ButtonId::DMaintain)->ToolTipText(), "Maintain Database...");
  EXPECT_EQ(app->shell().main()->Button(ButtonId::Mode)->Image(), 10);
  EXPECT_EQ(app->shell().main()->Button(ButtonId::Clear)->ToolTipText(), "Clear Catch List");
  EXPECT_EQ(app->shell().main()->Button(ButtonId::Show)->Image(), 21);
}

// The shell on its own, with rows standing in for the later subsystems' commands.
class ShellTest : public test::ServicesFixture {
 protected:
  std::unique_ptr<DatabaseController> database;
  std::unique_ptr<ShellController> sh;
  std::vector<std::string> calls;

  // Logs each play-mode callback into calls. allow is the answer given to PlayModeStarting, so a
  // test can refuse play mode.
  struct Participant : PlayModeParticipant {
    std::vector<std::string>* log = nullptr;
    bool allow = true;
    bool PlayModeStarting() override { log->push_back("starting"); return allow; }
    void PlayModeStarted() override { log->push_back("started"); }
    void PlayModeEnded() override { log->push_back("ended"); }
  } participant;

  void SetUp() override {
    ServicesFixture::SetUp();
    database = std::make_unique<DatabaseController>(*services, *services, *services, *services, *services, *services);
    sh = std::make_unique<ShellController>(*services, *services, *services, *services, *services, *services, *services,
                                           *database);
    sh->RegisterCommands();
    database->RegisterCommands(sh->Commands());
    participant.log = &calls;
    sh->AddPlayModeParticipant(participant);
    // Registers a test row with its key, a tooltip of "tip " plus the key, image 1, its button and
    // its enable gate. The last two flags say whether the row leaves play mode before running and
    // whether its button is greyed while it runs. The handler logs the key with the play and
    // disabled markers.
    auto row = [this](const char* key, ButtonId id, ButtonGate gate, bool leaves = false, bool greyed = false) {
      sh->Commands().Register({key, std::string("tip ") + key, 1, id, gate, leaves, greyed, [this, key, id] {
                                 calls.push_back(std::string(key) + (services->PlayModeActive() ? " [play]" : "") +
                                                 (services->Buttons().Enabled(id) ? "" : " [off]"));
                               }});
    };
    // CONFIG is the one test row that leaves play mode before its handler runs.
    row("CONFIG", ButtonId::Config, ButtonGate::Always, true);
    // PLAY is the one test row whose button is greyed while it runs.
    row("PLAY", ButtonId::Play, ButtonGate::PlayMode, false, true);
    row("SELECT", ButtonId::Select, ButtonGate::PlayMode);
    row("PAUSE", ButtonId::Pause, ButtonGate::TimedPlay);
    row("AWAY", ButtonId::Away, ButtonGate::TimedPlay);
    row("LOCK", ButtonId::Lock, ButtonGate::PlayMode);
    row("SHOW", ButtonId::Show, ButtonGate::AutoCatch);
    row("CATCH", ButtonId::Catch, ButtonGate::CatchListShown);
  }
  void TearDown() override {
    // The main window is detached from services before the controller holding it is destroyed.
    services->AttachMainWindow(nullptr, nullptr);
    sh.reset();
    database.reset();
    ServicesFixture::TearDown();
  }

  // Loads default settings, then creates, attaches and shows the main window, which the tests
  // below expect before dispatching.
  void Start() {
    LoadDefaults();
    sh->CreateMainWindow();
    services->AttachMainWindow(sh->main(), sh->main());
    sh->ShowMainWindow();
  }
  frmMain& main() { return *sh->main(); }

  // The buttons that are enabled, by key.
  std::vector<std::string> EnabledKeys() {
    // Walks the registered rows, so the result follows the order of Rows(). Tests that compare it
    // without sorting depend on that order.
    std::vector<std::string> keys;
    for (const Command& c : sh->Commands().Rows())
      if (main().Enabled(c.id)) keys.push_back(c.key);
    return keys;
  }
  // The keys enabled in every state, listed in the order Rows() gives them.
  static std::vector<std::string> AlwaysKeys() {
    return {"CONFIG", "CONNECT", "DCREATE", "DMAINTAIN", "DDELETE", "MODE"};
  }

  void PlayModeOn() {
    // A three-file database with Auto-Catch off lets play mode start without a log file. calls is
    // then cleared of the participant's "starting" and "started".
    MakeDatabase(3);
    services->Live().AutoCatch = 0;
    sh->Dispatch("MODE");
    ASSERT_TRUE(services->PlayModeActive());
    calls.clear();
  }
};

TEST_F(ShellTest, MainWindowMeasuresAndButtons) {
  Start();
  auto& m = main();
  EXPECT_EQ(m.Caption(), "Echolark");
  EXPECT_EQ(m.Height(), 780);
  EXPECT_EQ(m.Width(), 606 * 15);
  EXPECT_EQ(m.Left(), 300);
  EXPECT_TRUE(m.tbarMain->Flat());
  EXPECT_EQ(m.Button(ButtonId::Connect)->Key(), "CONNECT");
  EXPECT_EQ(m.Button(ButtonId::Catch)->ToolTipText(), "tip CATCH");
  // Out of play mode, only the always-enabled keys are on.
  EXPECT_EQ(EnabledKeys(), AlwaysKeys());
  EXPECT_TRUE(m.tmrAutoDelay->Running());
  EXPECT_TRUE(m.tmrCheckDDELink->Running());
  EXPECT_EQ(dde.opens, 0);  // mIRC not running: the silent connect tried nothing and said nothing
}

TEST_F(ShellTest, CommandTableRefusesAKeyOrButtonTwice) {
  // Registering a row throws std::logic_error when its key or its button is already taken,
  // whichever of the two repeats.
  EXPECT_THROW(sh->Commands().Register({"MODE", "", 0, ButtonId::Notes, ButtonGate::Always, false, false, [] {}}),
               std::logic_error);
  EXPECT_THROW(sh->Commands().Register({"NOTES", "", 0, ButtonId::Mode, ButtonGate::Always, false, false, [] {}}),
               std::logic_error);
}

TEST_F(ShellTest, DispatchRunsTheRowOfTheKeyExactly) {
  Start();
  PlayModeOn();
  struct Case { const char* key; std::vector<std::string> calls; };
  // Only an exact, case-sensitive key match runs a row; any other key does nothing.
  const Case cases[] = {
      {"SELECT", {"SELECT [play]"}},
      {"LOCK", {"LOCK [play]"}},
      {"select", {}},  // keys compare with case
      {"PLAY ", {}},
      {"", {}},
      {"SCATEGORY", {}},  // no subsystem has registered it
  };
  for (const auto& c : cases) {
    calls.clear();
    sh->Dispatch(c.key);
    EXPECT_EQ(calls, c.calls) << c.key;
  }
}

TEST_F(ShellTest, GreyedRowIsDisabledWhileItsHandlerRuns) {
  Start();
  PlayModeOn();
  sh->Dispatch("PLAY");
  // PLAY's button is off while its handler runs and on again afterwards.
  EXPECT_EQ(calls, std::vector<std::string>{"PLAY [play] [off]"});
  EXPECT_TRUE(main().Enabled(ButtonId::Play));
  calls.clear();
  sh->Dispatch("SELECT");
  EXPECT_EQ(calls, std::vector<std::string>{"SELECT [play]"});
}

TEST_F(ShellTest, ACommandDuringWorkThatWaitsRunsAfterItAndOneDuringAQuestionBeeps) {
  Start();
  PlayModeOn();
  // A pass of DoEvents inside some work (a play waiting on mIRC): the click waits for it.
  windows.onDoEvents = [&] { sh->Dispatch("SELECT"); };
  services->Windows().DoEvents();
  windows.onDoEvents = nullptr;
  // The click made during DoEvents is queued, neither run nor refused; RunIdle then runs it.
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(dialogs.beeps, 0);
  windows.RunIdle();
  EXPECT_EQ(calls, std::vector<std::string>{"SELECT [play]"});
  // Inside a question, even one asked during such work, the user answers first.
  calls.clear();
  // A click made while a message box is open is dropped with one beep, and nothing runs even at
  // idle.
  dialogs.onMessage = [&](const MessageRequest&) { sh->Dispatch("SELECT"); };
  windows.onDoEvents = [&] { services->Message("Sure?", MsgIcon::Question); };
  services->Windows().DoEvents();
  windows.RunIdle();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(dialogs.beeps, 1);
}

TEST_F(ShellTest, AGreyedRowWhoseHandlerFailsGivesItsButtonBack) {
  // A greyed row whose handler always throws.
  sh->Commands().Register({"FAILS", "tip", 1, ButtonId::Notes, ButtonGate::PlayMode, false, true,
                           [] { throw std::runtime_error("the handler failed"); }});
  Start();
  PlayModeOn();
  ASSERT_TRUE(main().Enabled(ButtonId::Notes));
  // The exception reaches the caller, yet the button is enabled again afterwards.
  EXPECT_THROW(sh->Dispatch("FAILS"), std::runtime_error);
  EXPECT_TRUE(main().Enabled(ButtonId::Notes));
}

TEST_F(ShellTest, DatabaseAndConfigKeysLeavePlayModeFirst) {
  Start();
  // "DMAINTAIN" last: its window holds the database until it closes.
  for (const char* key : {"CONFIG", "DCREATE", "DDELETE", "DMAINTAIN"}) {
    PlayModeOn();
    // A No is queued for any question the handler asks.
    dialogs.answers = {MsgAnswer::No};
    sh->Dispatch(key);
    // Play mode has ended before the handler runs ("CONFIG" logs itself without "[play]").
    const std::vector<std::string> want =
        std::string(key) == "CONFIG" ? std::vector<std::string>{"ended", "CONFIG"} : std::vector<std::string>{"ended"};
    EXPECT_EQ(calls, want) << key;
    EXPECT_FALSE(services->PlayModeActive()) << key;
    // PLAY is disabled again once play mode has ended.
    EXPECT_FALSE(main().Enabled(ButtonId::Play)) << key;
  }
}

TEST_F(ShellTest, PlayModeRefusals) {
  Start();
  struct Case { const char* name; std::function<void()> setup; const char* message; };
  // Each refusal gives exactly one Stop message titled "Error".
  const Case cases[] = {
      {"no database", [] {}, "The database does not exist - open attempt failed."},
      {"empty database", [&] { MakeDatabase(0); }, "There are no files in the database to play."},
      {"log file folder missing", [&] {
         MakeDatabase(2);
         services->Live().AutoCatch = 1;
         services->Live().LogFile = "Q:\\nowhere\\Elark32.cat";
       }, "Unable to create the Auto-Catch Log File."},
  };
  for (const auto& c : cases) {
    services->Live().AutoCatch = 0;
    services->Live().Database = "C:\\Echolark\\Elark32.sdb";
    // Each case starts from the same settings with the store closed, so one case's database does
    // not carry into the next.
    CloseStore();
    c.setup();
    dialogs.messages.clear();
    calls.clear();
    sh->Dispatch("MODE");
    ASSERT_EQ(dialogs.messages.size(), 1u) << c.name;
    EXPECT_EQ(dialogs.messages[0].text, c.message) << c.name;
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Stop);
    EXPECT_EQ(dialogs.messages[0].title, "Error");
    EXPECT_FALSE(services->PlayModeActive()) << c.name;
    EXPECT_EQ(EnabledKeys(), AlwaysKeys()) << c.name;
    // The progress window is gone after a refusal.
    EXPECT_FALSE(services->Progress().Loaded()) << c.name;
    EXPECT_TRUE(calls.empty()) << c.name;  // no subsystem was asked to start
  }
}

TEST_F(ShellTest, ASubsystemCanKeepPlayModeOff) {
  Start();
  MakeDatabase(2);
  services->Live().AutoCatch = 0;
  participant.allow = false;
  sh->Dispatch("MODE");
  EXPECT_FALSE(services->PlayModeActive());
  // The participant's refusal stops play mode right after "starting". "started" is never logged,
  // and the buttons stay as they are out of play mode.
  EXPECT_EQ(calls, std::vector<std::string>{"starting"});
  EXPECT_EQ(EnabledKeys(), AlwaysKeys());
}

TEST_F(ShellTest, GarbageDatabaseFileGivesTheUnableToOpenMessage) {
  Start();
  std::string path = (tempDir / "junk.sdb").string();
  { FILE* f = fopen(path.c_str(), "wb"); fputs("this is not a database at all, just text", f); fclose(f); }
  files.AddFile(path);
  services->Live().Database = path;
  services->Live().AutoCatch = 0;
  sh->Dispatch("MODE");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  // The message begins with the fixed line and carries more text after its newline.
  EXPECT_EQ(dialogs.messages[0].text.rfind("Unable to open the database.\n", 0), 0u) << dialogs.messages[0].text;
  EXPECT_GT(dialogs.messages[0].text.size(), std::string("Unable to open the database.\n").size());
  EXPECT_FALSE(services->PlayModeActive());
}

TEST_F(ShellTest, PlayModeEnabledRules) {
  Start();
  struct Case { int timed, autoCatch; std::vector<std::string> on; };
  // Timed adds PAUSE and AWAY, and Auto-Catch adds SHOW. PLAY, SELECT and LOCK are on in every
  // case.
  const Case cases[] = {
      {0, 0, {"PLAY", "SELECT", "LOCK"}},
      {1, 0, {"PLAY", "SELECT", "PAUSE", "AWAY", "LOCK"}},
      {0, 1, {"PLAY", "SELECT", "LOCK", "SHOW"}},
  };
  for (const auto& c : cases) {
    MakeDatabase(2);
    services->Live().Timed = c.timed;
    services->Live().AutoCatch = c.autoCatch;
    services->Live().LogFile = "C:\\Echolark\\Elark32.cat";
    // The log file's folder exists, so the Auto-Catch probe can succeed.
    files.AddFolder("C:\\Echolark");
    calls.clear();
    sh->Dispatch("MODE");
    ASSERT_TRUE(services->PlayModeActive());
    std::vector<std::string> want = AlwaysKeys();
    want.insert(want.end(), c.on.begin(), c.on.end());
    std::vector<std::string> got = EnabledKeys();
    // Both sides are sorted, so only the set of enabled keys is compared.
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want) << c.timed << c.autoCatch;
    EXPECT_FALSE(main().Enabled(ButtonId::Catch));  // the catch list enables it when shown
    EXPECT_EQ(calls, (std::vector<std::string>{"starting", "started"}));
    EXPECT_FALSE(files.FileExists(services->Live().LogFile));  // the probe leaves no file behind

    // And off again: only the buttons of every state enabled, title back.
    main().SetCaption("status text");
    main().SetEnabled(ButtonId::Catch, true);
    calls.clear();
    sh->Dispatch("MODE");
    EXPECT_FALSE(services->PlayModeActive());
    EXPECT_EQ(EnabledKeys(), AlwaysKeys());
    EXPECT_EQ(main().Caption(), "Echolark");
    EXPECT_EQ(calls, std::vector<std::string>{"ended"});
  }
}

TEST_F(ShellTest, LeavingPlayModeHidesEveryOtherWindow) {
  Form chooser(windows, "frmSelectSound"), catchList(windows, "frmCatchList");
  Start();
  PlayModeOn();
  chooser.Show();
  catchList.Show();
  sh->Dispatch("MODE");
  EXPECT_FALSE(chooser.Visible());
  EXPECT_FALSE(catchList.Visible());
  // Leaving play mode hides the other windows without unloading them.
  EXPECT_TRUE(chooser.Loaded());
  EXPECT_TRUE(main().Visible());
}

TEST_F(ShellTest, ShowModalTakesTheMainWindowOutOfTheTopBandMeanwhile) {
  Start();
  Form dialog(windows, "frmTip");
  bool wasTopmost = true;
  // The modal handler records whether the main window was topmost while the dialog was up.
  windows.OnModal("frmTip", [&](Form& f) {
    wasTopmost = main().TopMost();
    f.Hide();
  });
  windows.topmostCalls.clear();
  services->ShowModal(dialog);
  EXPECT_FALSE(wasTopmost);
  ASSERT_EQ(windows.topmostCalls.size(), 2u);
  EXPECT_FALSE(windows.topmostCalls[0].onTop);
  EXPECT_TRUE(windows.topmostCalls[1].onTop);
  // The restoring call carries the main window's rect in pixels. 300 twips over 15 gives 20 for
  // left and top, 9090 twips gives a width of 606, and 780 gives a height of 52.
  const PixelRect r = windows.topmostCalls[1].rect;
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.width, 606);
  EXPECT_EQ(r.height, 52);
}

TEST_F(ShellTest, AbnormalClosesAreRefused) {
  Start();
  // Shutdown, log-off and Task Manager closes of the main window are each refused with one message
  // and leave it loaded.
  for (CloseReason r : {CloseReason::WindowsShutdown, CloseReason::LogOff, CloseReason::TaskManager}) {
    dialogs.messages.clear();
    EXPECT_FALSE(main().Unload(r));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Please exit this application normally.");
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(dialogs.messages[0].title, "Echolark");
    EXPECT_TRUE(main().Loaded());
    EXPECT_FALSE(windows.quit);
  }
  services->ShowProgress("Working hard");
  // The progress and play-error windows also refuse these reasons but close from the close box.
  EXPECT_FALSE(services->Progress().Unload(CloseReason::TaskManager));
  EXPECT_TRUE(services->Progress().Unload(CloseReason::CloseBox));
  services->ShowPlayError("No sound");
  EXPECT_FALSE(services->PlayError().Unload(CloseReason::LogOff));
  EXPECT_TRUE(services->PlayError().Unload(CloseReason::CloseBox));
}

TEST_F(ShellTest, ClosingSavesPlacementAndShutsDownNewestFirst) {
  Start();
  Form extra1(windows, "frmExtra1"), extra2(windows, "frmExtra2");
  extra1.Load();
  extra2.Load();
  // Steps registered for the end run before any window closes.
  std::vector<size_t> loadedAtStep;
  // The step records how many forms are loaded when it runs; the expected 3 shows that no window
  // had closed yet.
  sh->AddShutDownStep([&] { loadedAtStep.push_back(windows.LoadedForms().size()); });
  windows.onDoEvents = nullptr;
  PlayModeOn();
  // Moves the window to a place that closing must save.
  main().Move(4500, 3000, main().Width(), main().Height());
  store.writes.clear();
  windows.sleptMs = 0;
  EXPECT_TRUE(main().Unload(CloseReason::CloseBox));
  EXPECT_FALSE(services->PlayModeActive());
  EXPECT_EQ(store.Get("Window", "MainLeft"), "4500");
  EXPECT_EQ(store.Get("Window", "MainTop"), "3000");
  EXPECT_EQ(loadedAtStep, std::vector<size_t>{3});
  EXPECT_TRUE(services->ShuttingDown());
  EXPECT_TRUE(windows.quit);
  EXPECT_TRUE(windows.LoadedForms().empty());
  EXPECT_EQ(windows.sleptMs, 0);  // not linked: no pause
  // While closing, the caption shows "Closing - " before the title.
  EXPECT_EQ(main().Caption(), "Closing - Echolark");
}

TEST_F(ShellTest, ShutDownClosesWindowsFromTheNewest) {
  Start();
  struct Watch : Form {
    Watch(WindowSystem& w, std::string n, std::vector<std::string>& log) : Form(w, n), log_(log) {}
    // Each watched form logs its name when it unloads.
    void Form_Unload(bool&) override { log_.push_back(Name()); }
    std::vector<std::string>& log_;
  };
  std::vector<std::string> log;
  Watch a(windows, "A", log), b(windows, "B", log), c(windows, "C", log);
  a.Load(); b.Load(); c.Load();
  sh->ShutDown();
  // Forms loaded as A, B, C unload as C, B, A.
  EXPECT_EQ(log, (std::vector<std::string>{"C", "B", "A"}));
}

TEST_F(ShellTest, ClosingWhileLinkedWaitsTwoSecondsWithTheProgressText) {
  windows.topLevelClasses.insert("mIRC");
  dde.serverOn = true;
  Start();
  ASSERT_TRUE(dde.open);  // the silent connect at creation
  // A link check while the link is open presses CONNECT.
  sh->CheckMircLink();
  EXPECT_TRUE(main().Pressed(ButtonId::Connect));
  windows.sleptMs = 0;
  // Closing while linked closes the DDE link once and sleeps 2000 ms with the progress text shown,
  // then unloads the progress window.
  main().Unload(CloseReason::CloseBox);
  EXPECT_EQ(dde.closes, 1);
  EXPECT_EQ(windows.sleptMs, 2000);
  EXPECT_EQ(services->Progress().lblProgress->Caption(), "Please wait while Echolark closes");
  EXPECT_FALSE(services->Progress().Loaded());
}

TEST_F(ShellTest, ClosingMinimizedKeepsStoredPlacement) {
  Start();
  store.values[{"Window", "MainLeft"}] = "1234";
  // A minimized main window does not overwrite the stored place when it closes.
  main().SetWindowState(WindowState::Minimized);
  main().Unload(CloseReason::CloseBox);
  EXPECT_EQ(store.Get("Window", "MainLeft"), "1234");
}

TEST_F(ShellTest, ConnectKeyShowsLinkStateOnItsButton) {
  Start();
  sh->Dispatch("CONNECT");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  // CONNECT with no mIRC window shows one message and leaves the button up.
  EXPECT_EQ(dialogs.messages[0].text, "Unable to establish DDE link: mIRC is not running.");
  EXPECT_FALSE(main().Pressed(ButtonId::Connect));
  // A window of class "mIRC32" also counts as mIRC running.
  windows.topLevelClasses.insert("mIRC32");
  dde.serverOn = true;
  sh->Dispatch("CONNECT");
  EXPECT_TRUE(main().Pressed(ButtonId::Connect));
  // The server goes away: the next timer tick releases the button.
  dde.open = false;
  windows.Advance(2000);
  EXPECT_FALSE(main().Pressed(ButtonId::Connect));
}

// Where the renderer can measure, the toolbar window's inside is the toolbar with every button
// and the progress window is as high as its label's line of text; the stored place still holds.
TEST_F(ShellTest, WindowsTakeTheSizeOfWhatTheyDraw) {
  windows.lineHeight = 330;
  windows.toolbarSize = {12000, 600};
  // The main window is the toolbar plus the frame: 12000 + 90 = 12090 wide and 600 + 390 = 990
  // high.
  windows.frameSize = {90, 390};
  Start();
  auto& m = main();
  EXPECT_EQ(m.Width(), 12090);
  EXPECT_EQ(m.Height(), 990);
  EXPECT_EQ(m.Left(), 300);
  services->ShowProgress("Updating database");
  frmProgress& progress = services->Progress();
  ASSERT_TRUE(progress.ClientSized());
  EXPECT_EQ(progress.lblProgress->Height(), 330);
  // The progress window's height is the label's line height plus the label's top margin both above
  // and below it.
  EXPECT_EQ(progress.Height(), 2 * progress.lblProgress->Top() + 330);
}

TEST_F(ShellTest, ProgressWindowShowsTheLatestText) {
  Start();
  services->ShowProgress("Opening database");
  services->ShowProgress("Creating database");
  frmProgress& progress = services->Progress();
  EXPECT_TRUE(progress.Visible());
  EXPECT_EQ(progress.lblProgress->Caption(), "Creating database");
  EXPECT_EQ(progress.Left(), 0);
  EXPECT_EQ(progress.Top(), 0);
  int progressForms = 0;
  // Showing twice reuses the single progress form, placed at the top-left corner.
  for (Form* f : windows.LoadedForms()) progressForms += f->Name() == "frmProgress";
  EXPECT_EQ(progressForms, 1);
  services->CloseProgress();
  EXPECT_FALSE(progress.Loaded());
}

TEST_F(ShellTest, PlayErrorWindowStaysFiveSecondsAfterItsLastText) {
  Start();
  windows.onDoEvents = nullptr;
  frmPlayError& playError = services->PlayError();
  services->ShowPlayError("first");
  // Left is the screen width of 15360 twips less 4545, which is 10815, and the window sits at the
  // top.
  EXPECT_EQ(playError.Left(), 1024 * 15 - 4545);
  EXPECT_EQ(playError.Top(), 0);
  windows.Advance(2000);
  services->ShowPlayError("second");
  windows.Advance(2000);
  services->ShowPlayError("third");
  // "third" was shown 4900 ms ago, so the window stays; 200 ms more passes 5000 and it unloads.
  // Each earlier text restarted the wait.
  windows.Advance(4900);
  EXPECT_TRUE(playError.Loaded());
  EXPECT_EQ(playError.lblPlayError->Caption(), "third");
  windows.Advance(200);
  EXPECT_FALSE(playError.Loaded());
  // The next failure brings it back afresh.
  services->ShowPlayError("again");
  EXPECT_TRUE(playError.Visible());
  windows.Advance(5000);
  EXPECT_FALSE(playError.Loaded());
}

}  // namespace
}  // namespace elark
