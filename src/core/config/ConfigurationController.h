#pragma once
#include <functional>
#include <memory>
#include <string>

#include "core/config/ConfigurationEditor.h"
#include "core/config/HotkeyEditor.h"
#include "core/config/frmConfigure.h"
#include "core/services/Roles.h"
#include "core/services/SubsystemServices.h"

namespace elark {

class CommandTable;

// The configuration: the editors of the live settings, the window that shows and edits them,
// the folder picker and the quick start wizard. The live settings are loaded at startup
// without any window; the configuration window is made on first use and then stays loaded
// (hidden between uses) until the program ends.
class ConfigurationController {
 public:
  ConfigurationController(PortsRole& ports, MessagesRole& messages, SettingsRole& settings,
                          MainWindowRole& mainWindow, StateRole& state, DatabaseCreator& database);
  ~ConfigurationController();

  // The toolbar's "CONFIG". The hotkeys page names its commands from the same table, read
  // when the page is shown (the other subsystems' rows are there by then).
  void RegisterCommands(CommandTable& table);

  // Starts mIRC at a path unless it runs already; the wizard calls it after its media
  // step. Given by whoever builds the program.
  std::function<void(const std::string&)> StartMirc;
  // Told when the configuration window or the wizard has closed: the live settings may
  // have changed. Given by whoever builds the program.
  std::function<void()> OnClosed;

  // The configuration window, made (hidden, showing the live settings) on first use.
  frmConfigure& Configure();
  // "CONFIG": the configuration window, modally.
  void ShowConfigure();
  // At startup: when "Display Wizard" is set, clears it and runs the wizard.
  void ShowWizardIfDue();
  // The wizard, modally; afterwards the database is created when the user chose so.
  void RunWizard();

 private:
  PortsRole& ports_;
  MessagesRole& messages_;
  SettingsRole& settings_;
  MainWindowRole& mainWindow_;
  StateRole& state_;
  DatabaseCreator& database_;
  ConfigurationEditor editor_;
  HotkeyEditor hotkeys_;
  std::unique_ptr<frmConfigure> configure_;  // after the editors: it is told of the editor's edits
};

}  // namespace elark
