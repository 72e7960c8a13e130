#include "core/config/ConfigurationController.h"

#include "core/Failures.h"
#include "core/config/frmWizard.h"
#include "core/ports/PlatformError.h"
#include "core/settings/NumberReading.h"

namespace elark {

ConfigurationController::ConfigurationController(PortsRole& ports, MessagesRole& messages, SettingsRole& settings,
                                                 MainWindowRole& mainWindow, StateRole& state,
                                                 DatabaseCreator& database)
    : ports_(ports),
      messages_(messages),
      settings_(settings),
      mainWindow_(mainWindow),
      state_(state),
      database_(database),
      editor_(settings, messages, ports.Dialog(), ports.Files()),
      hotkeys_(settings, mainWindow) {}

ConfigurationController::~ConfigurationController() = default;

void ConfigurationController::RegisterCommands(CommandTable& table) {
  hotkeys_.UseCommands(table);
  table.Register({.key = "CONFIG",
                  .toolTip = "Configure...",
                  .picture = 1,
                  .id = ButtonId::Config,
                  .gate = ButtonGate::Always,
                  .leavesPlayMode = true,
                  .handler = [this] { ShowConfigure(); }});
}

frmConfigure& ConfigurationController::Configure() {
  if (!configure_)
    configure_ = std::make_unique<frmConfigure>(ports_, messages_, settings_, state_, editor_, hotkeys_);
  configure_->Load();
  return *configure_;
}

void ConfigurationController::ShowConfigure() {
  // The program's own chords would not reach the hotkey box: they are let go while the
  // window is open. Afterwards the live set is registered: the new one after OK, the stored
  // one (the set that was registered) after Cancel.
  mainWindow_.Hotkeys().Suspend();
  try {
    mainWindow_.ShowModal(Configure());
  } catch (...) {
    mainWindow_.Hotkeys().Apply();
    throw;
  }
  mainWindow_.Hotkeys().Apply();
  if (OnClosed) OnClosed();
}

void ConfigurationController::ShowWizardIfDue() {
  std::optional<float> due;
  try {
    due = ReadDecimal(settings_.Registry().ReadSetting("Options", "Display Wizard"));
  } catch (const PlatformError&) {
    return;  // an unreadable flag shows nothing
  }
  if (!due || *due != 1) return;
  // Cleared first, so that a program ended during the wizard does not show it again.
  IgnoreFailureOf<PlatformError>("the wizard runs all the same; an unwritten flag only shows it again next time",
                                 [&] { settings_.Registry().WriteSetting("Options", "Display Wizard", "0"); });
  RunWizard();
}

void ConfigurationController::RunWizard() {
  frmWizard wizard(ports_, messages_, settings_, editor_, StartMirc);
  mainWindow_.ShowModal(wizard);
  if (wizard.Loaded()) wizard.Unload(CloseReason::ProgramClose);
  if (wizard.CreateDatabaseChosen()) database_.CreateDatabase();
  if (OnClosed) OnClosed();
}

}  // namespace elark
