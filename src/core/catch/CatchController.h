#pragma once
#include <memory>
#include <string>

#include "core/catch/basCatchList.h"
#include "core/catch/frmCatchList.h"
#include "core/services/PlayMode.h"
#include "core/services/Roles.h"
#include "core/services/SubsystemServices.h"

namespace elark {

class CommandTable;
class Timer;

// Catching: the Catch List window with its log reader and timers, and the toolbar's
// catch keys. Its timers run in play mode when auto-catch is on.
class CatchController : public PlayModeParticipant {
 public:
  // player plays a caught sound the user already has and gives the catch comments.
  CatchController(PortsRole& ports, MessagesRole& messages, SettingsRole& settings, MainWindowRole& mainWindow,
                  StateRole& state, LocalPlayer& player);
  ~CatchController() override;

  // "SHOW", "CATCH", "SKIP", "REFRESH" and "CLEAR".
  void RegisterCommands(CommandTable& table);
  // Loads the window, hidden, in its stored place; it stays loaded until the end.
  void LoadCatchList();
  // The main window's auto-play timer, held while a request goes out.
  void AttachAutoDelayTimer(Timer& timer) { list_.autoDelay = &timer; }

  // Shows or hides the window; its four buttons are usable only while it is shown. A hotkey
  // shows it without taking the keyboard from the program the user types in.
  void ToggleCatchList(bool activate = true);
  // Plays a sound the user has on this computer only (another type than mIRC plays).
  void PlayLocally(const std::string& name);

  // PlayModeParticipant: the timers run in play mode with auto-catch on.
  void PlayModeStarted() override;
  void PlayModeEnded() override;

  frmCatchList& Window() { return window_; }
  basCatchList& List() { return list_; }
  // The sounds caught and not yet requested.
  CaughtSounds& Sounds() { return sounds_; }
  // What the Catch List is busy with (its caption shows it).
  CatchWork& Work() { return work_; }

 private:
  SettingsRole& settings_;
  MainWindowRole& mainWindow_;
  LocalPlayer& player_;
  CaughtSounds sounds_;
  CatchWork work_;
  frmCatchList window_;
  basCatchList list_;
};

}  // namespace elark
