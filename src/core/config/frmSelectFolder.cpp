/*
 * Runs a modal folder picker made of a drive list and a folder list. Choose stores the start
 * folder and shows the form. Form_Load fills the drive list and opens the start folder, or the
 * Windows folder when that fails. SetFolder rebuilds the folder list together with folderPaths_,
 * which maps each list index to a full path. SetDrive moves the drive list while syncing_ is held,
 * so drvSelect_Change ignores the move. Double-click or Enter opens the highlighted entry; OK
 * stores it in selectedFolder_ and hides the form, Cancel clears it, and Choose reads it after
 * ShowModal returns.
 */
#include "core/config/frmSelectFolder.h"

#include <algorithm>

#include "core/Failures.h"
#include "core/shared/basUtils.h"
#include "core/ports/PlatformError.h"
#include "core/ui/Scopes.h"
#include "text/Text.h"

namespace elark {

namespace {

// "C:\a\b\" and "C:\a\b" name one folder; a drive root keeps its backslash ("C:\").
std::string FolderPath(std::string path) {
  while (path.size() > 3 && path.back() == '\\') path.pop_back();
  // A bare drive such as "D:" becomes "D:\", so roots look like those SetDrive builds. Example:
  // "C:\a\b\" loses its trailing backslash, "C:\" stays as it is, and "C:" becomes "C:\".
  if (path.size() == 2 && path[1] == ':') path += '\\';
  return path;
}

char DriveLetter(const std::string& path) {
  // An empty path counts as drive C. Only a lowercase ASCII letter is raised, so "d:\x" gives 'D';
  // any other first character comes back unchanged.
  const char c = path.empty() ? 'C' : path[0];
  return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// The drive list shows "c:" for the root "C:\".
std::string DriveCaption(const std::string& root) {
  const char c = DriveLetter(root);
  return std::string(1, (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c) + ":";
}

}  // namespace

frmSelectFolder::frmSelectFolder(PortsRole& ports, MessagesRole& messages)
    : Form(ports.Windows(), "frmSelectFolder"), ports_(ports), messages_(messages) {
  SetDialogFrame();
  SetStartUpPosition(StartUpPosition::CenterOwner);
  SetBackColor(kSystemWindow);
  Move(0, 0, 4380, 4020);

  folSelect = Add<FolderListBox>("folSelect", 120, 120, 2895, 2655);
  lblDrives = Add<Label>("lblDrives", 120, 2880, 2895, 240, "Dri&ves:");
  drvSelect = Add<DriveListBox>("drvSelect", 120, 3120, 2895, 315);
  cmdOK = Add<Button>("cmdOK", 3150, 120, 1095, 375, "OK");
  cmdCancel = Add<Button>("cmdCancel", 3150, 600, 1095, 375, "Cancel");
  // Marks Cancel as the form's cancel button, so the key that cancels a dialog runs
  // cmdCancel_Click.
  cmdCancel->SetCancel(true);

  // Clicking the drive list goes through drvSelect_Change, which does nothing while SetDrive holds
  // syncing_.
  drvSelect->OnClick = [this] { drvSelect_Change(); };
  folSelect->OnDblClick = [this] { folSelect_DblClick(); };
  folSelect->OnKeyPress = [this](int& key) { folSelect_KeyPress(key); };
  cmdOK->OnClick = [this] { cmdOK_Click(); };
  cmdCancel->OnClick = [this] { cmdCancel_Click(); };
}

std::optional<std::string> frmSelectFolder::Choose(const std::string& caption, Form* owner,
                                                   const std::string& startFolder) {
  // Cleared first so a use that ends without OK returns nothing. startFolder_ is read by Form_Load
  // during ShowModal.
  selectedFolder_.clear();
  startFolder_ = startFolder;
  SetCaption(caption);
  SetOwner(owner);
  try {
    ShowModal();
  } catch (...) {
    Hide();
    Unload(CloseReason::ProgramClose);
    throw;
  }
  // The result is copied before Hide and Unload. It is empty after Cancel or the close box and
  // ends with a backslash after OK, so empty alone means cancelled.
  const std::string chosen = selectedFolder_;
  Hide();
  Unload(CloseReason::ProgramClose);
  if (chosen.empty()) return std::nullopt;
  return chosen;
}

std::string frmSelectFolder::WindowsFolder() {
  // The platform's string is cut at a NUL before the closing backslash is added.
  return WithClosingBackslash(TrimAtNul(ports_.Files().WindowsFolder()));
}

void frmSelectFolder::ShowWindowsFolder() {
  const std::string windows = WindowsFolder();
  SetDrive(windows);
  SetFolder(windows);
}

void frmSelectFolder::SetDrive(const std::string& path) {
  const char letter = DriveLetter(path);
  // While this is held, syncing_ makes drvSelect_Change return at once, so selecting the entry
  // below does not open that drive's root.
  EventsHeld held(syncing_);
  {
    // Drives are matched by letter only, ignoring case, so a listed "c:\" matches the path
    // "C:\x\y".
    auto it = std::find_if(driveRoots_.begin(), driveRoots_.end(),
                           [&](const std::string& root) { return DriveLetter(root) == letter; });
    if (it == driveRoots_.end()) {
      // A drive the platform did not list still shows the folder that lies on it.
      driveRoots_.push_back(std::string(1, letter) + ":\\");
      drvSelect->AddItem(DriveCaption(driveRoots_.back()));
      it = driveRoots_.end() - 1;
    }
    // driveRoots_ and the drive list always grow together, so the iterator's offset is the list
    // index.
    drvSelect->SetListIndex(int(it - driveRoots_.begin()));
  }
}

void frmSelectFolder::SetFolder(const std::string& path) {
  const std::string folder = FolderPath(path);
  // Read first: a folder that cannot be read leaves the list as it was.
  std::vector<std::string> subFolders = ports_.Files().SubFolders(folder);
  // Subfolder names are sorted without regard to case before the captions are built.
  std::sort(subFolders.begin(), subFolders.end(),
            [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });

  // The open folder and every folder above it, each indented one step further, then
  // the folders inside it.
  std::vector<std::string> paths, captions;
  // The first three characters are the root, e.g. "C:\" from "C:\a\b". The loop then cuts off one
  // folder name per backslash.
  const std::string root = folder.substr(0, 3);
  paths.push_back(root);
  captions.push_back(root);
  int depth = 0;
  // For "C:\a\b": end=4 adds "C:\a" with caption "  a" at depth 1, then end=npos→6 adds "C:\a\b"
  // with "    b" at depth 2. For "C:\" the loop never runs and depth stays 0.
  for (size_t start = 3; start < folder.size();) {
    size_t end = folder.find('\\', start);
    if (end == std::string::npos) end = folder.size();
    ++depth;
    paths.push_back(folder.substr(0, end));
    captions.push_back(std::string(size_t(depth) * 2, ' ') + folder.substr(start, end - start));
    start = end + 1;
  }
  // The open folder is the last of the chain: index 2 for "C:\a\b", 0 for a root. Its subfolders
  // follow, one step deeper.
  const int open = int(paths.size()) - 1;
  for (const std::string& name : subFolders) {
    paths.push_back(WithClosingBackslash(folder) + name);
    captions.push_back(std::string(size_t(depth + 1) * 2, ' ') + name);
  }

  {
    // The list is cleared and refilled inside this scope, which ends before Path and the highlight
    // are set.
    ListUpdate update(*folSelect);
    folSelect->Clear();
    folSelect->AddItems(captions);
  }
  // folderPaths_ is replaced only after the list is refilled, keeping list index i paired with
  // folderPaths_[i] for HighlightedPath and OpenHighlighted.
  folderPaths_ = std::move(paths);
  folSelect->Path = folder;
  // Highlights the open folder, so OK without a further click returns it.
  folSelect->SetListIndex(open);
}

void frmSelectFolder::Form_Load() {
  // Both drive lists are emptied together so their indices stay paired. If Drives() fails,
  // SetDrive later adds any drive it needs.
  drvSelect->Clear();
  driveRoots_.clear();
  IgnoreFailureOf<PlatformError>("without the drives the list still offers the Windows folder's drive", [&] {
    for (const std::string& root : ports_.Files().Drives()) {
      driveRoots_.push_back(root);
      drvSelect->AddItem(DriveCaption(root));
    }
  });
  if (!startFolder_.empty()) {
    // SetFolder runs first, so a start folder that cannot be read throws before the drive list
    // moves, and the picker falls back to the Windows folder below. Attempt is true only when its
    // work ran through.
    if (Attempt<PlatformError>("a folder that went away since it was found: the picker opens as it always does", [&] {
          SetFolder(startFolder_);
          SetDrive(startFolder_);
        }))
      return;
  }
  ShowWindowsFolder();
}

void frmSelectFolder::Form_QueryUnload(CloseReason reason, bool& cancel) {
  // A close that the messages service refuses for this reason is cancelled.
  if (messages_.RefuseAbnormalClose(reason)) cancel = true;
}

void frmSelectFolder::Form_Unload(bool& cancel) {
  // The close box acts as Cancel; the caller closes the hidden picker after reading it.
  if (Visible()) {
    cmdCancel_Click();
    cancel = true;
  }
}

void frmSelectFolder::drvSelect_Change() {
  if (syncing_) return;
  const int chosen = drvSelect->ListIndex();
  // With no selection, or an index beyond driveRoots_, nothing is opened.
  if (chosen < 0 || chosen >= int(driveRoots_.size())) return;
  // Remembered before the new drive is tried, so a drive that cannot be read returns the user to
  // where they were.
  const std::string remembered = folSelect->Path;
  std::string message = "Unable to access the selected drive.";
  {
    // The busy pointer's scope closes before the message below, so the message appears with the
    // normal pointer.
    BusyPointer busy(ports_.Dialog());
    if (Attempt<PlatformError>("a drive that cannot be read: the folder shown before is shown again", [&] {
          // Opens the chosen drive's root, e.g. entry "d:" opens "D:\". On success the drive list
          // already shows that drive and nothing more is done.
          SetFolder(std::string(1, DriveLetter(driveRoots_[size_t(chosen)])) + ":\\");
        }))
      return;
    // If even the remembered folder fails, the message changes and the Windows folder is tried
    // last, with its failure ignored.
    try {
      SetDrive(remembered);
      SetFolder(remembered);
    } catch (const PlatformError&) {
      message = "Drive selection error.";
      IgnoreFailureOf<PlatformError>("the message below is all that can be done", [&] { ShowWindowsFolder(); });
    }
  }
  messages_.Message(message, MsgIcon::Exclamation);
}

void frmSelectFolder::OpenHighlighted() {
  const int i = folSelect->ListIndex();
  // With no highlight, or an index outside folderPaths_, nothing is opened.
  if (i < 0 || i >= int(folderPaths_.size())) return;
  try {
    SetFolder(folderPaths_[size_t(i)]);
  } catch (const PlatformError&) {
    // A folder that went away or cannot be read stays closed.
    ports_.Dialog().Beep();
  }
}

void frmSelectFolder::folSelect_DblClick() { OpenHighlighted(); }

void frmSelectFolder::folSelect_KeyPress(int& keyAscii) {
  // Only Enter (13) opens the entry; zeroing keyAscii keeps the list from handling the key itself.
  if (keyAscii != 13) return;
  keyAscii = 0;
  OpenHighlighted();
}

std::string frmSelectFolder::HighlightedPath() const {
  const int i = folSelect->ListIndex();
  // With nothing highlighted, the open folder held in Path is returned.
  if (i < 0 || i >= int(folderPaths_.size())) return folSelect->Path;
  return folderPaths_[size_t(i)];
}

void frmSelectFolder::cmdOK_Click() {
  // The folder the user highlighted, whether or not it was opened.
  selectedFolder_ = WithClosingBackslash(HighlightedPath());
  Hide();
}

void frmSelectFolder::cmdCancel_Click() {
  // An empty selectedFolder_ is what Choose reads as cancelled.
  selectedFolder_.clear();
  Hide();
}

}  // namespace elark
