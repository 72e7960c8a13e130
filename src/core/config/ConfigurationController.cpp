#include "core/config/ConfigurationController.h"

#include "core/config/frmWizard.h"
#include "core/ports/PlatformError.h"
#include "core/services/Services.h"
#include "core/settings/NumberReading.h"

namespace elark {

ConfigurationController::~ConfigurationController() = default;

void ConfigurationController::RegisterCommands(CommandTable& table) {
  table.Register({"CONFIG", "Configure...", 1, ButtonId::Config, ButtonGate::Always, true, false,
                  [this] { ShowConfigure(); }});
}

frmConfigure& ConfigurationController::Configure() {
  if (!configure_) configure_ = std::make_unique<frmConfigure>(services_);
  configure_->Load();
  return *configure_;
}

void ConfigurationController::LoadSettings() { Configure().LoadSettings(); }

void ConfigurationController::ShowConfigure() {
  // The program's own chords would not reach the hotkey box: they are let go while the
  // window is open. Afterwards the live set is registered: the new one after OK, the stored
  // one (the set that was registered) after Cancel.
  services_.Hotkeys().Suspend();
  try {
    services_.ShowModal(Configure());
  } catch (...) {
    services_.Hotkeys().Apply();
    throw;
  }
  services_.Hotkeys().Apply();
}

void ConfigurationController::ShowWizardIfDue() {
  std::optional<float> due;
  try {
    due = ReadDecimal(services_.Registry().ReadSetting("Options", "Display Wizard"));
  } catch (const PlatformError&) {
    return;  // an unreadable flag shows nothing
  }
  if (!due || *due != 1) return;
  // Cleared first, so that a program ended during the wizard does not show it again.
  try {
    services_.Registry().WriteSetting("Options", "Display Wizard", "0");
  } catch (const PlatformError&) {
  }
  RunWizard();
}

void ConfigurationController::RunWizard() {
  frmWizard wizard(services_, Configure(), StartMirc);
  services_.ShowModal(wizard);
  if (wizard.Loaded()) wizard.Unload(CloseReason::ProgramClose);
  if (wizard.CreateDatabaseChosen()) database_.CreateDatabase();
}

}  // namespace elark
