#pragma once
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "core/database/MaintainLists.h"
#include "core/services/Roles.h"

namespace elark {

class frmMaintain;

// Milliseconds as seconds with two decimals ("0.00"), rounded half up.
std::string FormatHundredths(long long ms, const std::string& decimal);

// Database maintenance: the reconciliation scan that sets the database against the media
// folders and fills the maintain window's two lists, the two record operations it and the
// window use, and the preview of a file on the window's media device.
class basMaintain {
 public:
  basMaintain(PortsRole& ports, MessagesRole& messages, SettingsRole& settings, StoreRole& store,
              MainWindowRole& mainWindow, frmMaintain& window);

  // The whole scan, every configured media type in list order; true on success. Hides
  // the main window when it succeeds.
  bool ReconcileDatabase();
  // One media type (0-based index into the settings' list); failures go to the caller.
  void ReconcileMediaType(std::size_t index);
  // Walks DatabaseNames and DiskNames, both in merge order: found names go to the
  // database list, new ones to the review list, missing records are deleted after the
  // question. Failures go to the caller.
  void MergeFileLists();

  // Deletes the record of that file name; false (after telling the user) when there is
  // no such record or the store fails. Never touches another record.
  bool DeleteRecord(const std::string& name);
  // Appends a record of that file name, category 0. Failures go to the caller.
  void AddRecord(const std::string& name);

  // Opens the file on the window's media device (of the device type the window chose)
  // and plays it; the labels follow it and its end closes the device.
  void OpenPreview(const std::string& path);
  // Closes the device if it is open and resets the preview labels.
  void ClosePreview();

  // Set by Yes at the missing-file question: later missing records of the scan go
  // without asking.
  bool DeleteAllMissing = false;
  // The names of one media type being merged: of the database, and of the disk in lower
  // case, each in merge order (byte order of the text).
  std::vector<std::string> DatabaseNames;
  std::vector<std::string> DiskNames;
  // A "Found:" or "New:" text replaces the one shown only when this long has passed, so
  // that a large folder is not held up by painting every name; the other texts always show.
  std::chrono::milliseconds ProgressInterval{100};

  // The window's two lists of names and whether a review is under way.
  MaintainLists& Lists() { return lists_; }
  const MaintainLists& Lists() const { return lists_; }

 private:
  void ShowStep(const std::string& text);
  void ShowPassing(const std::string& text);
  void Missing(const std::string& name);

  PortsRole& ports_;
  MessagesRole& messages_;
  SettingsRole& settings_;
  StoreRole& store_;
  MainWindowRole& mainWindow_;
  frmMaintain& window_;
  MaintainLists lists_;
  std::chrono::steady_clock::time_point lastShown_{};
  std::vector<MediaType> emptyTypes_;  // of the scan: folders without a file of their type
};

}  // namespace elark
