#pragma once
#include "core/catch/CatchController.h"
#include "core/config/ConfigurationController.h"
#include "core/database/DatabaseController.h"
#include "core/database/LiveLibrary.h"
#include "core/help/HelpController.h"
#include "core/hotkeys/HotkeyController.h"
#include "core/play/PlayController.h"
#include "core/services/Services.h"
#include "core/shell/ShellController.h"

namespace elark {

// The running program: builds the services and one controller per subsystem, wires
// them together and runs the startup sequence. It holds no behaviour of its own.
class Application {
 public:
  explicit Application(Platform platform);
  ~Application();

  // The startup sequence. Returns false when this copy must end at once.
  bool Main();

  Services& services() { return services_; }
  ShellController& shell() { return shell_; }
  DatabaseController& database() { return database_; }
  ConfigurationController& config() { return config_; }
  PlayController& play() { return play_; }
  HelpController& help() { return help_; }
  CatchController& catchList() { return catch_; }
  HotkeyController& hotkeys() { return hotkeys_; }
  // Null when the platform cannot watch folders.
  LiveLibrary* live() { return live_.get(); }

  // Starts, restarts or ends the live library as the live settings now ask.
  void FollowFolders();

 private:
  void TakeDroppedFiles(Form& window);

  Services services_;
  DatabaseController database_;
  ConfigurationController config_;
  PlayController play_;
  CatchController catch_;
  HelpController help_;
  ShellController shell_;
  HotkeyController hotkeys_;
  std::unique_ptr<LiveLibrary> live_;
};

}  // namespace elark
