#include "core/database/basMaintain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <span>
#include <string_view>

#include "core/Failures.h"
#include "core/database/basDatabase.h"
#include "core/ports/MediaDevice.h"
#include "core/ports/PlatformError.h"
#include "core/services/Roles.h"
#include "core/shared/basUtils.h"
#include "store/TinyDB.h"
#include "text/Text.h"

namespace elark {

namespace {

// Cancel at the missing-file question: the scan ends without a further message.
struct ScanCancelled {};

}  // namespace

basMaintain::basMaintain(PortsRole& ports, MessagesRole& messages, SettingsRole& settings, StoreRole& store,
                         MainWindowRole& mainWindow, MediaDevice& device, MaintainLists& lists)
    : ports_(ports),
      messages_(messages),
      settings_(settings),
      store_(store),
      mainWindow_(mainWindow),
      device_(device),
      lists_(lists) {}

bool basMaintain::ReconcileDatabase() {
  bool result = false;
  deleteAllMissing_ = false;
  emptyTypes_.clear();
  try {
    // One transaction for the scan's deletions; what was deleted before a failure or a
    // Cancel stays deleted.
    TinyDB::Bulk bulk(store_.Db());
    for (std::size_t index = 0; index < settings_.Live().MediaTypes.size(); ++index) ReconcileMediaType(index);
    bulk.Commit();
    if (Form* main = mainWindow_.MainWindow()) main->Hide();
    result = true;
  } catch (const ScanCancelled&) {
    result = false;  // the user cancelled: the window does not open, and what was deleted stays deleted
  } catch (const std::exception& e) {
    messages_.Message(std::string("A fatal error occured.") + '\n' + e.what(), MsgIcon::Stop, "Error");
  }
  progress_.Close();
  // A folder that holds none of its type is most often the wrong folder: say which.
  if (result) {
    const std::string none = NoMediaFilesMessage(emptyTypes_);
    if (!none.empty()) messages_.Message(none, MsgIcon::Information);
  }
  return result;
}

void basMaintain::ReconcileMediaType(std::size_t index) {
  const MediaType& type = settings_.Live().MediaTypes.at(index);
  // A type without its extension or folder names no files, as when the database was
  // made; its records are left alone rather than all taken for missing.
  if (type.Type.empty() || type.Folder.empty()) return;

  ShowStep("Reading database ." + type.Type + " files");
  // Each name with its record: a name the database holds twice stands for two records.
  RecordNames database = ReadRecordNames(store_.Db(), type.Type);

  ShowStep("Reading disk ." + type.Type + " files");
  const std::string folder = WithClosingBackslash(type.Folder);
  if (!ports_.Files().FolderExists(folder)) throw PlatformError("Path not found: " + folder);
  NameList diskNames;
  ports_.Files().VisitFiles(folder + "*." + type.Type,
                            [&](std::string_view name) { diskNames.push_back(DatabaseFileName(std::string(name))); });
  if (diskNames.empty()) emptyTypes_.push_back(type);
  diskNames.Sort();

  MergeFileLists(std::move(database.names), std::move(database.ids), std::move(diskNames));
}

void basMaintain::MergeFileLists(NameList databaseNames, std::vector<std::int64_t> databaseIds, NameList diskNames) {
  // The lists get their names in one go per type; whatever was sorted out before a
  // failure or a Cancel is still listed. Found records are kept by their place in
  // databaseNames: when every record is found, that list is handed over whole.
  std::vector<std::uint32_t> found;
  NameList added;
  auto flush = [&] {
    if (found.size() == databaseNames.size()) {
      lists_.database.AddAll(std::move(databaseNames), std::move(databaseIds));
    } else {
      NameList names;
      std::vector<std::int64_t> ids;
      names.reserve(found.size(), 0);
      ids.reserve(found.size());
      for (std::uint32_t k : found) {
        names.push_back(databaseNames[k]);
        ids.push_back(databaseIds[k]);
      }
      lists_.database.AddAll(std::move(names), std::move(ids));
    }
    lists_.review.AddAll(std::move(added), {});
    found.clear();
    added.clear();
  };
  const std::size_t dbCount = databaseNames.size(), diskCount = diskNames.size();
  std::size_t i = 0, j = 0;
  try {
    found.reserve(std::min(dbCount, diskCount));
    auto newFile = [&](std::string_view f) {
      ShowPassing("New: ", f);
      added.push_back(f);
      ++j;
    };
    auto missing = [&] {
      Missing(ListedName{std::string(databaseNames[i]), databaseIds[i]});
      ++i;
    };
    while (i < dbCount && j < diskCount) {
      const std::string_view d = databaseNames[i], f = diskNames[j];
      const int order = d.compare(f);
      if (order == 0) {
        ShowPassing("Found: ", f);
        found.push_back(std::uint32_t(i));
        ++i;
        ++j;  // the same name is listed once
      } else if (order < 0) {
        missing();
      } else {
        newFile(f);
      }
    }
    while (i < dbCount) missing();
    while (j < diskCount) newFile(diskNames[j]);
  } catch (...) {
    flush();
    throw;
  }
  flush();
}

void basMaintain::Missing(const ListedName& record) {
  // The record the question is about is fixed before it opens.
  const std::string& name = record.name;
  ShowStep("Missing: " + name);
  if (!deleteAllMissing_) {
    const MsgAnswer answer = messages_.Message("The file " + name + " listed in the database is missing.  This file " +
                                                   "will be removed from the database." + '\n' + '\n' +
                                                   "Automatically delete any other missing files?",
                                               MsgIcon::Question, "", MsgButtons::YesNoCancel, 2);
    if (answer == MsgAnswer::Yes) deleteAllMissing_ = true;
    else if (answer != MsgAnswer::No) throw ScanCancelled{};
  }
  DeleteRecord(record);
}

bool basMaintain::DeleteRecord(const std::string& name) {
  std::optional<TinyDB::Row> row;
  IgnoreFailureOf("a record that cannot be looked up is told as one that is not there",
                  [&] { row = store_.Db().FindKey(name); });
  // No such record: nothing is deleted, least of all whichever record was current.
  if (!row) {
    messages_.Message("Unable to delete record.", MsgIcon::Exclamation);
    return false;
  }
  return DeleteRecord(ListedName{name, row->id});
}

bool basMaintain::DeleteRecord(const ListedName& record) {
  try {
    store_.Db().DeleteRow(record.id, record.name);
    return true;
  } catch (const std::exception&) {
    messages_.Message("Unable to delete record.", MsgIcon::Exclamation);
    return false;
  }
}

ListedName basMaintain::AddRecord(const std::string& name) {
  TinyDB& db = store_.Db();
  db.AddNew({{"Filename", name}, {"Category", 0}});
  return {name, db.CurrentId()};
}

void basMaintain::OpenPreview(const std::string& path, const std::string& deviceType) {
  ClosePreview();
  try {
    device_.Open(path, deviceType);
    PreviewShown shown;
    shown.size = FormatByteCount(ports_.Files().Size(path), ports_.Region().ThousandsSeparator());
    shown.position = "0.0";
    const long long length = device_.Length();
    shown.lengthShown = (std::max(0LL, length) + 5) / 10;
    shown.positionShown = 0;
    shown.length = FormatHundredths(length, ports_.Region().DecimalSeparator());
    shown.slider = 0;
    preview_ = shown;
    PreviewChanged();
    // A file played to its end closes the device and resets the texts.
    device_.Play([this](MediaNotify how) {
      if (how == MediaNotify::Successful) ClosePreview();
    });
  } catch (const std::exception&) {
    messages_.Message("Unable to open media file.", MsgIcon::Stop, "Error");
  }
}

void basMaintain::ClosePreview() {
  if (!device_.IsOpen()) return;
  device_.Close();
  preview_.size = "0";
  preview_.position = "0";
  preview_.length = "0.0";
  preview_.lengthShown = 0;
  preview_.positionShown = 0;
  preview_.slider = 0;
  PreviewChanged();
}

void basMaintain::FollowPreview() {
  if (!device_.IsOpen()) return;
  const long long position = device_.Position();
  preview_.positionShown = (std::max(0LL, position) + 5) / 10;
  preview_.position = FormatHundredths(position, ports_.Region().DecimalSeparator());
  // The slider stays where it is while no length is known.
  if (preview_.lengthShown > 0)
    preview_.slider = int(std::lround(double(preview_.positionShown) * (100.0 / double(preview_.lengthShown))));
  PreviewChanged();
}

void basMaintain::PreviewChanged() {
  if (onPreview_) onPreview_();
}

void basMaintain::ShowStep(const std::string& text) {
  progress_.Say(text);
  lastShown_ = std::chrono::steady_clock::now();
}

void basMaintain::ShowPassing(std::string_view what, std::string_view name) {
  const auto now = std::chrono::steady_clock::now();
  if (progressInterval_.count() > 0 && now - lastShown_ < progressInterval_) return;
  progress_.Say(std::string(what) + std::string(name));
  lastShown_ = now;
}

std::string FormatHundredths(long long ms, const std::string& decimal) {
  const long long h = (std::max(0LL, ms) + 5) / 10;
  const long long frac = h % 100;
  return std::to_string(h / 100) + decimal + (frac < 10 ? "0" : "") + std::to_string(frac);
}

}  // namespace elark
