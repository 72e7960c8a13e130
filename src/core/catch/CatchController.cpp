#include "core/catch/CatchController.h"

#include "core/services/Commands.h"
#include "core/services/Roles.h"

namespace elark {

CatchController::CatchController(PortsRole& ports, MessagesRole& messages, SettingsRole& settings,
                                 MainWindowRole& mainWindow, StateRole& state, LocalPlayer& player)
    : settings_(settings),
      mainWindow_(mainWindow),
      player_(player),
      window_(ports, messages, settings, mainWindow, state, *this),
      list_(ports, messages, settings, sounds_, work_) {
  window_.ShowSounds(sounds_);
  list_.randomCatchComment = [this] { return player_.RandomCatchComment(); };
}

CatchController::~CatchController() = default;

void CatchController::RegisterCommands(CommandTable& table) {
  basCatchList& list = list_;
  table.Register({"SHOW", "Show Catch List", 21, ButtonId::Show, ButtonGate::AutoCatch, false, false,
                  [this] { ToggleCatchList(); }, [this] { ToggleCatchList(false); }});
  table.Register({"CATCH", "Catch Sounds", 22, ButtonId::Catch, ButtonGate::CatchListShown, false, false,
                  [&list] { list.ProcessSelectedSounds(true); }, [&list] { list.CatchSelectedOrFirst(); }});
  table.Register({"SKIP", "Skip Sounds", 23, ButtonId::Skip, ButtonGate::CatchListShown, false, false,
                  [&list] { list.ProcessSelectedSounds(false); }});
  table.Register({"REFRESH", "Refresh Catch List", 24, ButtonId::Refresh, ButtonGate::CatchListShown, false, false,
                  [&list] { list.RefreshCatchList(); }});
  table.Register({"CLEAR", "Clear Catch List", 25, ButtonId::Clear, ButtonGate::CatchListShown, false, false,
                  [&list] { list.ClearCatchList(); }});
}

void CatchController::LoadCatchList() { window_.Load(); }

void CatchController::ToggleCatchList(bool activate) {
  frmCatchList& w = window_;
  if (w.Visible()) w.Hide();
  else if (activate) w.Show();
  else w.ShowWithoutActivating();
  const bool shown = w.Visible();
  for (ButtonId id : {ButtonId::Catch, ButtonId::Skip, ButtonId::Refresh, ButtonId::Clear})
    mainWindow_.Buttons().SetEnabled(id, shown);
  if (shown && w.GetWindowState() == WindowState::Minimized) w.SetWindowState(WindowState::Normal);
}

void CatchController::PlayLocally(const std::string& name) { player_.PlayLocally(name); }

void CatchController::PlayModeStarted() {
  if (settings_.Live().AutoCatch != 1) return;
  window_.tmrCatch->SetEnabled(true);
  window_.tmrUpdate->SetEnabled(true);
}

void CatchController::PlayModeEnded() {
  window_.tmrCatch->SetEnabled(false);
  window_.tmrUpdate->SetEnabled(false);
}

}  // namespace elark
