#include "core/database/basMaintain.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/database/basDatabase.h"
#include "core/database/frmMaintain.h"
#include "core/ports/PlatformError.h"
#include "core/services/Roles.h"
#include "core/shared/basUtils.h"

namespace elark {

namespace {

// Cancel at the missing-file question: the scan ends without a further message.
struct ScanCancelled {};

}  // namespace

basMaintain::basMaintain(PortsRole& ports, MessagesRole& messages, SettingsRole& settings, StoreRole& store,
                         MainWindowRole& mainWindow, frmMaintain& window)
    : ports_(ports),
      messages_(messages),
      settings_(settings),
      store_(store),
      mainWindow_(mainWindow),
      window_(window) {}

bool basMaintain::ReconcileDatabase() {
  bool result = false;
  DeleteAllMissing = false;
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
  } catch (const std::exception& e) {
    messages_.Message(std::string("A fatal error occured.") + '\n' + e.what(), MsgIcon::Stop, "Error");
  }
  messages_.CloseProgress();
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
  DatabaseNames = store_.Db().Collect("Filename", "Filename", "EndsLike", type.Type);
  std::sort(DatabaseNames.begin(), DatabaseNames.end());

  ShowStep("Reading disk ." + type.Type + " files");
  const std::string folder = type.Folder.back() == '\\' ? type.Folder : type.Folder + '\\';
  window_.fileMaintain->Path = folder;
  window_.fileMaintain->Pattern = "*." + type.Type;
  if (!ports_.Files().FolderExists(folder)) throw PlatformError("Path not found: " + folder);
  DiskNames = ports_.Files().ListFiles(folder + window_.fileMaintain->Pattern);
  for (std::string& name : DiskNames) name = DatabaseFileName(name);
  if (DiskNames.empty()) emptyTypes_.push_back(type);
  std::sort(DiskNames.begin(), DiskNames.end());

  MergeFileLists();
}

void basMaintain::MergeFileLists() {
  // The lists get their names in one go per type; whatever was sorted out before a
  // failure or a Cancel is still listed.
  std::vector<std::string> found, added;
  auto flush = [&] {
    lists_.database.AddAll(std::move(found));
    lists_.review.AddAll(std::move(added));
    found.clear();
    added.clear();
  };
  const std::size_t dbCount = DatabaseNames.size(), diskCount = DiskNames.size();
  std::size_t i = 0, j = 0;
  try {
    found.reserve(std::min(dbCount, diskCount));
    auto newFile = [&](const std::string& f) {
      ShowPassing("New: " + f);
      added.push_back(f);
      ++j;
    };
    auto missing = [&](const std::string& d) {
      Missing(d);
      ++i;
    };
    while (i < dbCount && j < diskCount) {
      const std::string& d = DatabaseNames[i];
      const std::string& f = DiskNames[j];
      const int order = d.compare(f);
      if (order == 0) {
        ShowPassing("Found: " + f);
        found.push_back(d);
        ++i;
        ++j;
      } else if (order < 0) {
        missing(d);
      } else {
        newFile(f);
      }
    }
    while (i < dbCount) missing(DatabaseNames[i]);
    while (j < diskCount) newFile(DiskNames[j]);
  } catch (...) {
    flush();
    throw;
  }
  flush();
}

void basMaintain::Missing(const std::string& name) {
  ShowStep("Missing: " + name);
  if (!DeleteAllMissing) {
    const MsgAnswer answer = messages_.Message("The file " + name + " listed in the database is missing.  This file " +
                                                   "will be removed from the database." + '\n' + '\n' +
                                                   "Automatically delete any other missing files?",
                                               MsgIcon::Question, "", MsgButtons::YesNoCancel, 2);
    if (answer == MsgAnswer::Yes) DeleteAllMissing = true;
    else if (answer != MsgAnswer::No) throw ScanCancelled{};
  }
  DeleteRecord(name);
}

bool basMaintain::DeleteRecord(const std::string& name) {
  TinyDB& db = store_.Db();
  try {
    db.Search("Filename", "=", name);
    // No such record: nothing is deleted, least of all whichever record was current.
    if (db.NoMatch()) throw PlatformError("No record of " + name + ".");
    db.Delete();
    return true;
  } catch (const std::exception&) {
    messages_.Message("Unable to delete record.", MsgIcon::Exclamation);
    return false;
  }
}

void basMaintain::AddRecord(const std::string& name) { store_.Db().AddNew({{"Filename", name}, {"Category", 0}}); }

void basMaintain::OpenPreview(const std::string& path) {
  ClosePreview();
  MediaDevice& device = window_.Device();
  try {
    device.Open(path, window_.mciDeviceType);
    window_.lblSize->SetCaption(FormatByteCount(ports_.Files().Size(path), ports_.Region().ThousandsSeparator()));
    window_.lblPosition->SetCaption("0.0");
    const long long length = device.Length();
    window_.lengthShown = (std::max(0LL, length) + 5) / 10;
    window_.positionShown = 0;
    window_.lblLength->SetCaption(FormatHundredths(length, ports_.Region().DecimalSeparator()));
    window_.slider->SetValue(0);
    // A file played to its end closes the device and resets the labels.
    device.Play([this](MediaNotify how) {
      if (how == MediaNotify::Successful) ClosePreview();
    });
  } catch (const std::exception&) {
    messages_.Message("Unable to open media file.", MsgIcon::Stop, "Error");
  }
}

void basMaintain::ClosePreview() {
  MediaDevice& device = window_.Device();
  if (!device.IsOpen()) return;
  device.Close();
  window_.lblSize->SetCaption("0");
  window_.lblPosition->SetCaption("0");
  window_.lblLength->SetCaption("0.0");
  window_.lengthShown = 0;
  window_.positionShown = 0;
  window_.slider->SetValue(0);
}

void basMaintain::ShowStep(const std::string& text) {
  messages_.ShowProgress(text);
  lastShown_ = std::chrono::steady_clock::now();
}

void basMaintain::ShowPassing(const std::string& text) {
  const auto now = std::chrono::steady_clock::now();
  if (ProgressInterval.count() > 0 && now - lastShown_ < ProgressInterval) return;
  messages_.ShowProgress(text);
  lastShown_ = now;
}

std::string FormatHundredths(long long ms, const std::string& decimal) {
  const long long h = (std::max(0LL, ms) + 5) / 10;
  const long long frac = h % 100;
  return std::to_string(h / 100) + decimal + (frac < 10 ? "0" : "") + std::to_string(frac);
}

}  // namespace elark
