/*
 * Joins the Catch List window, its list logic and the shared caught sounds and busy state into one
 * unit. It registers the five toolbar commands that drive them, and starts or stops the window's
 * two timers as play mode begins and ends. The window is built with this controller, and both
 * window and list use the sounds_ and work_ it owns, so those members must stay declared before
 * window_ and list_.
 */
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
  // Handed over once here, so the window shows the same entries that list_ later adds and removes.
  window_.ShowSounds(sounds_);
  // The lambda asks the player each time it is called, so every request gets a fresh comment.
  list_.randomCatchComment = [this] { return player_.RandomCatchComment(); };
}

CatchController::~CatchController() = default;

void CatchController::RegisterCommands(CommandTable& table) {
  // The handlers hold list by reference; it is a member, so it stays valid as long as this
  // controller does.
  basCatchList& list = list_;
  table.Register({.key = "SHOW",
                  .toolTip = "Show Catch List",
                  .picture = 21,
                  .id = ButtonId::Show,
                  .gate = ButtonGate::AutoCatch,
                  .handler = [this] { ToggleCatchList(); },
                  .chord = [this] { ToggleCatchList(false); }});
  table.Register({.key = "CATCH",
                  .toolTip = "Catch Sounds",
                  .picture = 22,
                  .id = ButtonId::Catch,
                  .gate = ButtonGate::CatchListShown,
                  .handler = [&list] { list.ProcessSelectedSounds(true); },
                  .chord = [&list] { list.CatchSelectedOrFirst(); }});
  table.Register({.key = "SKIP",
                  .toolTip = "Skip Sounds",
                  .picture = 23,
                  .id = ButtonId::Skip,
                  .gate = ButtonGate::CatchListShown,
                  .handler = [&list] { list.ProcessSelectedSounds(false); }});
  table.Register({.key = "REFRESH",
                  .toolTip = "Refresh Catch List",
                  .picture = 24,
                  .id = ButtonId::Refresh,
                  .gate = ButtonGate::CatchListShown,
                  .handler = [&list] { list.RefreshCatchList(); }});
  table.Register({.key = "CLEAR",
                  .toolTip = "Clear Catch List",
                  .picture = 25,
                  .id = ButtonId::Clear,
                  .gate = ButtonGate::CatchListShown,
                  .handler = [&list] { list.ClearCatchList(); }});
}

void CatchController::LoadCatchList() { window_.Load(); }

void CatchController::ToggleCatchList(bool activate) {
  frmCatchList& w = window_;
  if (w.Visible()) w.Hide();
  else if (activate) w.Show();
  else w.ShowWithoutActivating();
  // Read back rather than assumed, so the buttons follow what the window really did.
  const bool shown = w.Visible();
  for (ButtonId id : {ButtonId::Catch, ButtonId::Skip, ButtonId::Refresh, ButtonId::Clear})
    mainWindow_.Buttons().SetEnabled(id, shown);
  // A window shown while minimised is restored so that it can be seen.
  if (shown && w.GetWindowState() == WindowState::Minimized) w.SetWindowState(WindowState::Normal);
}

void CatchController::PlayLocally(const std::string& name) { player_.PlayLocally(name); }

void CatchController::PlayModeStarted() {
  // Only the value 1 starts the timers; any other value leaves them as they are.
  if (settings_.Live().AutoCatch != 1) return;
  window_.tmrCatch->SetEnabled(true);
  window_.tmrUpdate->SetEnabled(true);
}

void CatchController::PlayModeEnded() {
  // Stopped whatever AutoCatch says now, so timers started under an earlier setting stop too.
  window_.tmrCatch->SetEnabled(false);
  window_.tmrUpdate->SetEnabled(false);
}

}  // namespace elark
