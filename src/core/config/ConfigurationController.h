#pragma once
#include <functional>
#include <memory>
#include <string>

#include "core/config/frmConfigure.h"
#include "core/services/SubsystemServices.h"

namespace elark {

class CommandTable;
class Services;

// The configuration: the window that holds and edits the live settings, the folder
// picker it opens and the quick start wizard. The configuration window is made once,
// when the settings are first loaded, and stays loaded (hidden between uses) until the
// program ends.
class ConfigurationController {
 public:
  ConfigurationController(Services& services, DatabaseCreator& database)
      : services_(services), database_(database) {}
  ~ConfigurationController();

  // The toolbar's "CONFIG".
  void RegisterCommands(CommandTable& table);

  // Starts mIRC at a path unless it runs already; the wizard calls it after its media
  // step. Given by whoever builds the program.
  std::function<void(const std::string&)> StartMirc;

  // The configuration window, made and loaded (hidden) on first use.
  frmConfigure& Configure();
  // Store -> live settings, shown in the configuration window.
  void LoadSettings();
  // "CONFIG": the configuration window, modally.
  void ShowConfigure();
  // At startup: when "Display Wizard" is set, clears it and runs the wizard.
  void ShowWizardIfDue();
  // The wizard, modally; afterwards the database is created when the user chose so.
  void RunWizard();

 private:
  Services& services_;
  DatabaseCreator& database_;
  std::unique_ptr<frmConfigure> configure_;
};

}  // namespace elark
