#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/services/Roles.h"
#include "core/ui/Form.h"

namespace elark {

// The folder picker: a drive list and a folder list. The caller gives the caption and
// gets the chosen folder back: the one highlighted when OK is pressed. Every use starts
// afresh at the Windows folder, or at a folder the caller names.
class frmSelectFolder : public Form {
 public:
  frmSelectFolder(PortsRole& ports, MessagesRole& messages);

  FolderListBox* folSelect;  // its Path is the folder shown open (a drive root ends with "\")
  Label* lblDrives;
  DriveListBox* drvSelect;
  Button* cmdOK;
  Button* cmdCancel;

  // Shows the picker modally over owner with this caption and closes it again: the
  // chosen folder ending with one backslash, or nothing when the user cancelled. With
  // startFolder it opens at that folder, highlighted, when the folder can be read.
  std::optional<std::string> Choose(const std::string& caption, Form* owner, const std::string& startFolder = "");

  // The folder chosen with OK (ending with a backslash); empty until OK, and after Cancel.
  const std::string& SelectedFolder() const { return selectedFolder_; }
  // The full path of each entry of the folder list.
  const std::vector<std::string>& FolderPaths() const { return folderPaths_; }

  // The platform's Windows folder with a final backslash.
  std::string WindowsFolder();
  void ShowWindowsFolder();
  // Opens a folder in the folder list; throws PlatformError, changing nothing, when
  // the folder cannot be read.
  void SetFolder(const std::string& path);
  // Shows the drive of this path in the drive list (no change event).
  void SetDrive(const std::string& path);

  void Form_Load() override;
  void Form_QueryUnload(CloseReason reason, bool& cancel) override;
  void Form_Unload(bool& cancel) override;
  void drvSelect_Change();
  void folSelect_DblClick();
  void folSelect_KeyPress(int& keyAscii);
  void cmdOK_Click();
  void cmdCancel_Click();

 private:
  // Opens the highlighted folder (the list's own navigation).
  void OpenHighlighted();
  // The full path of the highlighted entry; the open folder when none is highlighted.
  std::string HighlightedPath() const;

  PortsRole& ports_;
  MessagesRole& messages_;
  std::vector<std::string> folderPaths_;
  std::vector<std::string> driveRoots_;  // beside each item of the drive list
  std::string selectedFolder_;
  std::string startFolder_;  // where the next load opens; empty for the Windows folder
  bool syncing_ = false;  // the program, not the user, is choosing a drive
};

}  // namespace elark
