/*
 * Routes the toolbar's help commands to their actions: the help file or its web pages, the tip of
 * the day and about windows, the notes file, and web addresses. The three file paths are fixed at
 * construction from the program's folder. The two windows are made on first use and kept, so later
 * openings reuse them. Platform failures are reported in a message box, except when opening a web
 * page, whose failure passes without a word.
 */
#include "core/help/HelpController.h"

#include "core/AppInfo.h"
#include "core/Failures.h"
#include "core/ports/PlatformError.h"
#include "core/services/Roles.h"
#include "core/settings/NumberReading.h"

namespace elark {

HelpController::HelpController(PortsRole& ports, MessagesRole& messages, SettingsRole& settings,
                               MainWindowRole& mainWindow)
    : ports_(ports),
      messages_(messages),
      settings_(settings),
      mainWindow_(mainWindow),
      helpFile_(ports.AppFolder() + "\\" + kAppKey + ".chm"),
      helpPage_(ports.AppFolder() + "\\help\\index.htm"),
      notesFile_(ports.AppFolder() + "\\" + kAppKey + ".txt") {}

HelpController::~HelpController() = default;

void HelpController::RegisterCommands(CommandTable& table) {
  table.Register({.key = "HELP",
                  .toolTip = "Help Contents",
                  .picture = 4,
                  .id = ButtonId::Help,
                  .gate = ButtonGate::Always,
                  .handler = [this] { OpenHelp(); }});
  table.Register({.key = "TIP",
                  .toolTip = "Tip of the Day...",
                  .picture = 5,
                  .id = ButtonId::Tip,
                  .gate = ButtonGate::Always,
                  .handler = [this] { ShowTip(); }});
  table.Register({.key = "ABOUT",
                  .toolTip = "About...",
                  .picture = 6,
                  .id = ButtonId::About,
                  .gate = ButtonGate::Always,
                  .handler = [this] { ShowAbout(); }});
  table.Register({.key = "NOTES",
                  .toolTip = "Notes",
                  .picture = 14,
                  .id = ButtonId::Notes,
                  .gate = ButtonGate::PlayMode,
                  .handler = [this] { OpenNotes(); }});
}

void HelpController::ShowTip() {
  // Made once and kept for the controller's lifetime, so tip() stays null until the first showing.
  if (!tip_) tip_ = std::make_unique<frmTip>(ports_, settings_);
  mainWindow_.ShowModal(*tip_);
}

void HelpController::ShowTipAtStartup() {
  // A missing or unreadable setting leaves show empty and no tip appears; only exactly 1 shows it.
  const auto show = ReadDecimal(settings_.Registry().ReadSetting("Options", "Show Tips at Startup"));
  if (show && *show == 1) ShowTip();
}

void HelpController::ShowAbout() {
  // The link callback calls back into this controller, which owns the window and so outlives it.
  if (!about_) about_ = std::make_unique<frmAbout>(ports_, [this](const std::string& a) { OpenWebPage(a); });
  mainWindow_.ShowModal(*about_);
}

void HelpController::OpenNotes() {
  // The path is quoted so that a program folder with spaces opens this file and not
  // whatever its first word names.
  try {
    ports_.ShellPort().StartProgram("NOTEPAD.EXE \"" + notesFile_ + "\"", false);
  } catch (const PlatformError& e) {
    messages_.Message(std::string("Unable to start Windows Notepad.") + '\n' + e.what(), MsgIcon::Stop, "Error");
  }
}

void HelpController::OpenWebPage(const std::string& address) {
  // The progress window stays up until the call returns or fails, since it lives for the whole
  // function.
  ProgressShown progress(messages_, "Opening Web Browser...");
  IgnoreFailureOf<PlatformError>("nothing is reported: the browser either comes up or it does not",
                                 [&] { ports_.ShellPort().OpenDocument(address, "c:\\"); });
}

void HelpController::OpenHelp() {
  try {
    Shell& shell = ports_.ShellPort();
    if (shell.HelpViewerShowsPages())
      shell.OpenHelpContents(helpFile_);
    else
      shell.OpenInBrowser(helpPage_);
  } catch (const PlatformError& e) {
    messages_.Message(e.what(), MsgIcon::None);
  }
}

// Failures here are not caught and reach the caller.
void HelpController::QuitHelp() { ports_.ShellPort().QuitHelp(helpFile_); }

}  // namespace elark
