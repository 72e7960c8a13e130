#pragma once
#include <memory>
#include <string>

#include "core/help/frmAbout.h"
#include "core/help/frmTip.h"
#include "core/services/Roles.h"

namespace elark {

class CommandTable;

// Help and information: the tip of the day, the about window, the notes file in Notepad
// and the help file in the platform's help viewer.
class HelpController {
 public:
  explicit HelpController(PortsRole& ports, MessagesRole& messages, SettingsRole& settings, MainWindowRole& mainWindow);
  ~HelpController();

  // "HELP", "TIP", "ABOUT" and "NOTES".
  void RegisterCommands(CommandTable& table);

  // The tip of the day, modally.
  void ShowTip();
  // At startup: the tip of the day when "Show Tips at Startup" holds 1.
  void ShowTipAtStartup();
  // The about window, modally.
  void ShowAbout();
  // The notes file beside the program in Notepad, not waited for.
  void OpenNotes();
  // Opens an address with the platform shell, with the progress window meanwhile.
  void OpenWebPage(const std::string& address);
  // The contents of the help file in the help viewer; where the viewer cannot show pages,
  // the help's first page (the same pages, in the help folder beside the program) in the
  // desktop's web browser.
  void OpenHelp();
  // The program is ending: the help viewer may close.
  void QuitHelp();

  const std::string& HelpFile() const { return helpFile_; }
  const std::string& HelpPage() const { return helpPage_; }
  const std::string& NotesFile() const { return notesFile_; }
  // The windows, once opened.
  frmTip* tip() const { return tip_.get(); }
  frmAbout* about() const { return about_.get(); }

 private:
  PortsRole& ports_;
  MessagesRole& messages_;
  SettingsRole& settings_;
  MainWindowRole& mainWindow_;
  std::string helpFile_;
  std::string helpPage_;
  std::string notesFile_;
  std::unique_ptr<frmTip> tip_;
  std::unique_ptr<frmAbout> about_;
};

}  // namespace elark
