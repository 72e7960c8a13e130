#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/services/Commands.h"
#include "core/services/PlayMode.h"
#include "core/services/Roles.h"
#include "core/shell/frmMain.h"
#include "core/shell/frmStartup.h"

namespace elark {

class DatabaseController;

// The application shell: the splash, the main window with its command table and
// dispatch, play mode, and the orderly end of the program.
class ShellController {
 public:
  ShellController(PortsRole& ports, MessagesRole& messages, SettingsRole& settings, StoreRole& store,
                  MainWindowRole& mainWindow, StateRole& state, PlayStateOwnerRole& stateOwner,
                  DatabaseController& database);
  ~ShellController();

  // Every subsystem registers its rows here before the main window is made.
  CommandTable& Commands() { return commands_; }
  // The shell's own keys: "CONNECT" and "MODE".
  void RegisterCommands();
  // Runs first at the end of the program, before any window closes (the help viewer
  // is told to quit here).
  void AddShutDownStep(std::function<void()> step) { shutDownSteps_.push_back(std::move(step)); }
  // Called in order when play mode is switched on and off.
  void AddPlayModeParticipant(PlayModeParticipant& participant) { participants_.push_back(&participant); }

  // --- startup steps, in the order the program runs them
  void ShowSplash();
  // False when another copy runs; the user has been told and the splash is gone.
  bool ClaimSingleCopy();
  void StartMirc(const std::string& path);
  // Makes the main window from the command table (hidden) and loads it.
  void CreateMainWindow();
  // Serves events until the splash has closed itself; meanwhile work runs one part at a time
  // between events, until it answers false.
  void WaitForSplash(const std::function<bool()>& work = nullptr);
  // Shows the main window in the top-most band.
  void ShowMainWindow();

  // --- operations
  void Dispatch(const std::string& key);
  // A toolbar button's click: its button names its row.
  void Dispatch(ButtonId id);
  // A hotkey chord for the command of this name (a toolbar key or a chord command): it
  // passes the same gates as the toolbar's button, and where a gate refuses, the chord
  // beeps (a greyed button, another operation's question or window) or is told why
  // (maintenance holds the database).
  void DispatchChord(const std::string& name);
  void TogglePlayMode(bool onlySwitchOff);
  void EnablePlayControls();
  // Whether the auto-catch log file can be created where the settings put it.
  bool PrepareCatchLogFile();
  void CheckMircLink();
  // The main window is closing: leave play mode, save its place, end the link, shut down.
  void MainWindowClosing();
  // A close asked for while a question or window of another operation is open is put
  // off until the program is idle; true when it was.
  bool DeferCloseWhileBusy();
  void ShutDown();

  frmStartup* startup() const { return startup_.get(); }
  frmMain* main() const { return main_.get(); }

 private:
  // Runs a row's action through its gates.
  void Run(const Command& row, const std::function<void()>& action, bool fromChord, bool queued = false);
  // Whether the row's button may be pressed as things stand (the Catch List keeps its own).
  bool GateOpen(const Command& row);

  PortsRole& ports_;
  MessagesRole& messages_;
  SettingsRole& settings_;
  StoreRole& store_;
  MainWindowRole& mainWindow_;
  StateRole& state_;
  PlayStateOwnerRole& stateOwner_;
  bool closePending_ = false;
  DatabaseController& database_;
  CommandTable commands_;
  std::vector<PlayModeParticipant*> participants_;
  std::unique_ptr<frmStartup> startup_;
  std::unique_ptr<frmMain> main_;
  std::vector<std::function<void()>> shutDownSteps_;
};

}  // namespace elark
