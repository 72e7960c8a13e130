#include "core/shell/ShellController.h"

#include "core/AppInfo.h"
#include "core/Failures.h"
#include "core/Trace.h"
#include "core/database/DatabaseController.h"
#include "core/mirc/MircProgram.h"
#include "core/ports/PlatformError.h"
#include "core/services/Roles.h"

namespace elark {

ShellController::ShellController(PortsRole& ports, MessagesRole& messages, SettingsRole& settings, StoreRole& store,
                                 MainWindowRole& mainWindow, StateRole& state, PlayStateOwnerRole& stateOwner,
                                 DatabaseController& database)
    : ports_(ports),
      messages_(messages),
      settings_(settings),
      store_(store),
      mainWindow_(mainWindow),
      state_(state),
      stateOwner_(stateOwner),
      database_(database) {}

ShellController::~ShellController() = default;

void ShellController::RegisterCommands() {
  commands_.Register({.key = "CONNECT",
                      .toolTip = "Connect to mIRC",
                      .picture = 2,
                      .id = ButtonId::Connect,
                      .gate = ButtonGate::Always,
                      .handler = [this] {
                        ports_.Mirc().ConnectMirc(false);
                        CheckMircLink();
                      }});
  commands_.Register({.key = "MODE",
                      .toolTip = "Toggle Play Mode",
                      .picture = 10,
                      .id = ButtonId::Mode,
                      .gate = ButtonGate::Always,
                      .handler = [this] { TogglePlayMode(false); }});
}

void ShellController::ShowSplash() {
  startup_ = std::make_unique<frmStartup>(ports_.Windows());
  startup_->Show();
  startup_->Refresh();
}

bool ShellController::ClaimSingleCopy() {
  if (ports_.Windows().ClaimSingleInstance(kAppKey + ".SingleCopy")) return true;
  messages_.Message(kAppTitle + " is already running.", MsgIcon::Stop, "Error");
  if (startup_) startup_->Unload(CloseReason::ProgramClose);
  return false;
}

void ShellController::StartMirc(const std::string& path) {
  try {
    // "mirc.exe" and "mIRC32.exe" are both mIRC: a path naming the one finds the other.
    if (const auto program = ExistingMircProgram(ports_.Files(), path)) {
      if (!ports_.Mirc().IsMircRunning()) ports_.ShellPort().StartProgram(*program, true);
    } else {
      messages_.Message("The file " + path + " does not exist", MsgIcon::Information, "mIRC Auto-Start");
    }
  } catch (const PlatformError& e) {
    messages_.Message(std::string("Unable to start mIRC.") + '\n' + e.what(), MsgIcon::Exclamation, "mIRC Auto-Start");
  }
}

void ShellController::CreateMainWindow() {
  main_ = std::make_unique<frmMain>(ports_, messages_, settings_, *this, commands_);
  main_->Load();
}

void ShellController::WaitForSplash(const std::function<bool()>& work) {
  // The splash closes itself after three seconds; serve events until then, with the work's
  // parts in between while it has any.
  bool working = bool(work);
  while (startup_ && startup_->Loaded()) {
    ports_.Windows().DoEvents();
    if (!startup_->Loaded()) break;
    if (working) working = work();
    else ports_.Windows().Sleep(10);
  }
}

void ShellController::ShowMainWindow() {
  main_->Show();
  mainWindow_.SetMainTopmost(true);
}

void ShellController::Dispatch(const std::string& key) {
  const Command* row = commands_.FindKey(key);
  trace::Lazy("command", [&] {
    return key + (!row ? " (no such command)" : state_.InNestedLoop() ? " (refused inside another operation)" : "");
  });
  if (!row) return;
  Run(*row, row->handler, false);
}

void ShellController::Dispatch(ButtonId id) {
  const Command* row = commands_.FindId(id);
  trace::Lazy("command", [&] {
    return (row ? row->key : "button " + std::to_string(int(id))) +
           (!row ? " (no such command)" : state_.InNestedLoop() ? " (refused inside another operation)" : "");
  });
  if (!row) return;
  Run(*row, row->handler, false);
}

void ShellController::DispatchChord(const std::string& name) {
  const Command* row = nullptr;
  std::function<void()> action;
  if (const ChordCommand* chord = commands_.FindChord(name)) {
    row = commands_.FindKey(chord->gateKey);
    action = chord->handler;
  } else if ((row = commands_.FindKey(name))) {
    action = row->chord ? row->chord : row->handler;
  }
  if (!row || !action) {
    ports_.Dialog().Beep();  // a command whose subsystem is not there
    return;
  }
  Run(*row, action, true);
}

void ShellController::Run(const Command& row, const std::function<void()>& action, bool fromChord, bool queued) {
  // A command inside another operation's question, window or wait would work on what
  // that operation holds. Work that only waits (a play talking to mIRC) ends by itself:
  // the command runs once it has; a question or window the user answers first.
  // Queued, it meets every gate below when it runs, as a click at that moment would:
  // what ran before it may have ended play mode or hidden the Catch List.
  if (state_.OnlyWaiting()) {
    ports_.Windows().RunWhenIdle([this, row, action, fromChord] { Run(row, action, fromChord, true); });
    return;
  }
  if (state_.InNestedLoop()) {
    ports_.Dialog().Beep();
    return;
  }
  // Work that holds the database (maintenance) lets no command reach it meanwhile.
  const std::string holder = state_.ExclusiveHolder();
  if (!holder.empty()) {
    messages_.Message("Please close the " + holder + " first.", MsgIcon::Exclamation);
    return;
  }
  // A greyed button cannot be pressed; its chord, or a click that waited its turn, is
  // refused the same way, audibly, since the button the user pressed is not what it was.
  if ((fromChord || queued) && !mainWindow_.Buttons().Enabled(row.id)) {
    ports_.Dialog().Beep();
    return;
  }
  if (row.leavesPlayMode) TogglePlayMode(true);
  if (row.greyedWhileRunning) {
    // Greyed while it runs, and given back however it ends (an error goes on to the
    // event boundary, which tells the user), as its gate stands then: play mode may have
    // ended meanwhile.
    struct Greyed {
      ShellController& shell;
      const Command& row;
      ~Greyed() { shell.mainWindow_.Buttons().SetEnabled(row.id, shell.GateOpen(row)); }
    } greyed{*this, row};
    mainWindow_.Buttons().SetEnabled(row.id, false);
    action();
  } else {
    action();
  }
}

bool ShellController::GateOpen(const Command& row) {
  const Settings& settings = settings_.Live();
  switch (row.gate) {
    case ButtonGate::Always: return true;
    case ButtonGate::PlayMode: return state_.PlayModeActive();
    case ButtonGate::TimedPlay: return state_.PlayModeActive() && settings.Timed == 1;
    case ButtonGate::AutoCatch: return state_.PlayModeActive() && settings.AutoCatch == 1;
    case ButtonGate::CatchListShown: return mainWindow_.Buttons().Enabled(row.id);
  }
  return false;
}

void ShellController::TogglePlayMode(bool onlySwitchOff) {
  const bool wasOn = state_.PlayModeActive();
  if (onlySwitchOff && !wasOn) return;
  stateOwner_.SetPlayModeActive(!wasOn);

  if (wasOn) {
    main_->SetCaption(kAppTitle);
    for (const Command& row : commands_.Rows())
      if (row.gate != ButtonGate::Always) main_->SetEnabled(row.id, false);
    for (PlayModeParticipant* p : participants_) p->PlayModeEnded();
    auto forms = ports_.Windows().LoadedForms();
    for (auto it = forms.rbegin(); it != forms.rend(); ++it)
      if (*it != main_.get()) (*it)->Hide();
    return;
  }

  const Settings& settings = settings_.Live();
  std::string failure;
  if (settings.AutoCatch == 1 && !PrepareCatchLogFile()) {
    failure = "Unable to create the Auto-Catch Log File.";
  } else {
    if (!database_.OpenDatabase()) {
      stateOwner_.SetPlayModeActive(false);
      return;
    }
    if (store_.Db().RecordCount() == 0) {
      failure = "There are no files in the database to play.";
    } else {
      for (PlayModeParticipant* p : participants_) {
        if (!p->PlayModeStarting()) {
          stateOwner_.SetPlayModeActive(false);
          return;
        }
      }
      EnablePlayControls();
      return;
    }
  }
  messages_.Message(failure, MsgIcon::Stop, "Error");
  stateOwner_.SetPlayModeActive(false);
}

void ShellController::EnablePlayControls() {
  const Settings& settings = settings_.Live();
  for (const Command& row : commands_.Rows()) {
    const bool enable = row.gate == ButtonGate::PlayMode ||
                        (row.gate == ButtonGate::TimedPlay && settings.Timed == 1) ||
                        (row.gate == ButtonGate::AutoCatch && settings.AutoCatch == 1);
    if (enable) main_->SetEnabled(row.id, true);
  }
  for (PlayModeParticipant* p : participants_) p->PlayModeStarted();
}

bool ShellController::PrepareCatchLogFile() {
  const std::string log = settings_.LogFilePath();
  try {
    if (ports_.Files().CanOpenForRead(log)) return true;
    ports_.Files().CreateEmptyFile(log);
    ports_.Files().Delete(log);
    return true;
  } catch (const PlatformError&) {
    return false;
  }
}

void ShellController::CheckMircLink() { main_->SetPressed(ButtonId::Connect, ports_.Mirc().CheckMircLink()); }

bool ShellController::DeferCloseWhileBusy() {
  // Closing inside a question or a window of another operation would end the program
  // under it: the close waits until the program is idle again, and is asked anew then.
  if (!state_.InNestedLoop()) return false;
  if (!closePending_) {
    closePending_ = true;
    ports_.Windows().RunWhenIdle([this] {
      closePending_ = false;
      if (main_ && main_->Loaded()) main_->Unload(CloseReason::CloseBox);
    });
  }
  return true;
}

void ShellController::MainWindowClosing() {
  TogglePlayMode(true);
  main_->SetCaption("Closing - " + main_->Caption());
  IgnoreFailureOf<PlatformError>("the program ends either way; an unsaved position only costs its place", [&] {
    WindowPlacement w{double(main_->Left()), double(main_->Top()), double(main_->Width()), double(main_->Height()),
                      main_->GetWindowState() == WindowState::Minimized};
    settings_.Registry().SaveWindowPlacement(w, "Main", false);
  });
  if (ports_.Mirc().IsMircLinked()) {
    ProgressShown progress(messages_, "Please wait while " + kAppTitle + " closes");
    IgnoreFailureOf<PlatformError>("the program ends either way; mIRC sees the conversation end with it",
                                   [&] { ports_.Mirc().DisconnectMirc(); });
    ports_.Windows().Sleep(2000);
  }
  ShutDown();
}

void ShellController::ShutDown() {
  for (const auto& step : shutDownSteps_) step();
  stateOwner_.SetShuttingDown(true);
  auto forms = ports_.Windows().LoadedForms();
  for (auto it = forms.rbegin(); it != forms.rend(); ++it)
    if (*it != main_.get()) (*it)->Unload(CloseReason::ProgramClose);
  ports_.Windows().Quit(0);
}

}  // namespace elark
