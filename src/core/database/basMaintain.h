#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/database/MaintainLists.h"
#include "core/services/Roles.h"

namespace elark {

class MediaDevice;

// Milliseconds as seconds with two decimals ("0.00"), rounded half up.
std::string FormatHundredths(long long ms, const std::string& decimal);

// What the maintain window shows of the preview: the texts of its size, position and
// length labels and the slider's place, with the position and length they were made from
// in hundredths of a second.
struct PreviewShown {
  std::string size = "0";
  std::string position = "0.0";
  std::string length = "0.0";
  int slider = 0;
  long long positionShown = 0;
  long long lengthShown = 0;
};

// Database maintenance: the reconciliation scan that sets the database against the media
// folders and fills the maintain window's two lists, the two record operations it and the
// window use, and the preview of a file on the window's media device. It holds no control:
// the window shows the lists and the preview from what is here.
class basMaintain {
 public:
  basMaintain(PortsRole& ports, MessagesRole& messages, SettingsRole& settings, StoreRole& store,
              MainWindowRole& mainWindow, MediaDevice& device, MaintainLists& lists);

  // The whole scan, every configured media type in list order; true on success. Hides
  // the main window when it succeeds.
  bool ReconcileDatabase();
  // One media type (0-based index into the settings' list); failures go to the caller.
  void ReconcileMediaType(std::size_t index);

  // Deletes the live record of that file name; false (after telling the user) when there
  // is no such record or the store fails. Never touches another record, and moves neither
  // the store's current record nor a search.
  bool DeleteRecord(const std::string& name);
  // Appends a record of that file name, category 0, and gives its identity. Failures go to
  // the caller.
  ListedName AddRecord(const std::string& name);

  // Opens the file on the window's media device, of that device type, and plays it; the
  // preview's texts follow it and its end closes the device.
  void OpenPreview(const std::string& path, const std::string& deviceType);
  // Closes the device if it is open and resets the preview's texts.
  void ClosePreview();
  // Takes the device's position now (the window's timer asks).
  void FollowPreview();
  const PreviewShown& Preview() const { return preview_; }
  // Told after every change of the preview.
  void SetOnPreviewChanged(std::function<void()> listener) { onPreview_ = std::move(listener); }

  // A "Found:" or "New:" text replaces the one shown only when this long has passed (100 ms
  // unless set), so that a large folder is not held up by painting every name; the other
  // texts always show.
  void SetProgressInterval(std::chrono::milliseconds interval) { progressInterval_ = interval; }

 private:
  // Walks the database's and the disk's names of one media type, both in merge order:
  // found names go to the database list, new ones to the review list, missing records are
  // deleted after the question. Failures go to the caller.
  // Takes the names into the lists rather than copying them: a million of each would be held
  // twice. The database's names come with their records' identities beside them.
  void MergeFileLists(NameList databaseNames, std::vector<std::int64_t> databaseIds, NameList diskNames);
  void ShowStep(const std::string& text);
  // "Found: " or "New: " (what) and the name, when its time has come.
  void ShowPassing(std::string_view what, std::string_view name);
  void Missing(const ListedName& record);
  bool DeleteRecord(const ListedName& record);
  void PreviewChanged();

  PortsRole& ports_;
  MessagesRole& messages_;
  SettingsRole& settings_;
  StoreRole& store_;
  MainWindowRole& mainWindow_;
  MediaDevice& device_;
  MaintainLists& lists_;
  // Set by Yes at the missing-file question: later missing records of the scan go
  // without asking.
  bool deleteAllMissing_ = false;
  // The scan's progress: shown at its first step, closed when the scan ends.
  ProgressShown progress_{messages_};
  std::chrono::milliseconds progressInterval_{100};
  std::chrono::steady_clock::time_point lastShown_{};
  std::vector<MediaType> emptyTypes_;  // of the scan: folders without a file of their type
  PreviewShown preview_;
  std::function<void()> onPreview_;
};

}  // namespace elark
