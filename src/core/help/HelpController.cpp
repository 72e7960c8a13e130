#include "core/help/HelpController.h"

#include "core/AppInfo.h"
#include "core/ports/PlatformError.h"
#include "core/services/Services.h"
#include "core/settings/NumberReading.h"

namespace elark {

HelpController::HelpController(Services& services)
    : services_(services),
      helpFile_(services.AppFolder() + "\\" + kAppKey + ".chm"),
      notesFile_(services.AppFolder() + "\\" + kAppKey + ".txt") {}

HelpController::~HelpController() = default;

void HelpController::RegisterCommands(CommandTable& table) {
  table.Register({"HELP", "Help Contents", 4, ButtonId::Help, ButtonGate::Always, false, false, [this] { OpenHelp(); }});
  table.Register({"TIP", "Tip of the Day...", 5, ButtonId::Tip, ButtonGate::Always, false, false, [this] { ShowTip(); }});
  table.Register({"ABOUT", "About...", 6, ButtonId::About, ButtonGate::Always, false, false, [this] { ShowAbout(); }});
  table.Register({"NOTES", "Notes", 14, ButtonId::Notes, ButtonGate::PlayMode, false, false, [this] { OpenNotes(); }});
}

void HelpController::ShowTip() {
  if (!tip_) tip_ = std::make_unique<frmTip>(services_);
  services_.ShowModal(*tip_);
}

void HelpController::ShowTipAtStartup() {
  const auto show = ReadDecimal(services_.Registry().ReadSetting("Options", "Show Tips at Startup"));
  if (show && *show == 1) ShowTip();
}

void HelpController::ShowAbout() {
  if (!about_) about_ = std::make_unique<frmAbout>(services_, [this](const std::string& a) { OpenWebPage(a); });
  services_.ShowModal(*about_);
}

void HelpController::OpenNotes() {
  // The path is quoted so that a program folder with spaces opens this file and not
  // whatever its first word names.
  try {
    services_.ShellPort().StartProgram("NOTEPAD.EXE \"" + notesFile_ + "\"", false);
  } catch (const PlatformError& e) {
    services_.Message(std::string("Unable to start Windows Notepad.") + '\n' + e.what(), MsgIcon::Stop, "Error");
  }
}

void HelpController::OpenWebPage(const std::string& address) {
  services_.ShowProgress("Opening Web Browser...");
  try {
    services_.ShellPort().OpenDocument(address, "c:\\");
  } catch (const PlatformError&) {
    // Nothing is reported: the browser either comes up or it does not.
  }
  services_.CloseProgress();
}

void HelpController::OpenHelp() {
  try {
    services_.ShellPort().OpenHelpContents(helpFile_);
  } catch (const PlatformError& e) {
    services_.Message(e.what(), MsgIcon::None);
  }
}

void HelpController::QuitHelp() { services_.ShellPort().QuitHelp(helpFile_); }

}  // namespace elark
