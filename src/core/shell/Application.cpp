#include "core/shell/Application.h"

namespace elark {

Application::Application(Platform platform)
    : services_(std::move(platform)),
      database_(services_),
      play_(services_, database_),
      help_(services_),
      shell_(services_, database_) {
  shell_.RegisterCommands();
  help_.RegisterCommands(shell_.Commands());
  database_.RegisterCommands(shell_.Commands());
  play_.RegisterCommands(shell_.Commands());
  shell_.AddPlayModeParticipant(play_);
  // Maintenance may change the records: the next play mode builds the play list afresh.
  database_.OnMaintained = [this] { play_.Play().ClearPlayList(); };
  shell_.AddShutDownStep([this] { help_.QuitHelp(); });
}

Application::~Application() = default;

bool Application::Main() {
  shell_.ShowSplash();
  if (!shell_.ClaimSingleCopy()) return false;

  // The live settings exist from here on.
  services_.Registry().LoadSettings(services_.settings);
  if (services_.settings.AutoStart == 1) shell_.StartMirc(services_.settings.Executable);

  play_.SelectAllCategories();
  play_.SelectAllComments();
  play_.LoadSoundChooser();

  shell_.CreateMainWindow();
  play_.AttachAutoDelayTimer(*shell_.main()->tmrAutoDelay);
  shell_.WaitForSplash();
  shell_.ShowMainWindow();
  help_.ShowTipAtStartup();

  services_.Rand().SeedFromTimeOfDay();
  return true;
}

}  // namespace elark
