#include "core/database/LiveLibrary.h"

#include <exception>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "core/Trace.h"
#include "core/database/basDatabase.h"
#include "core/ports/FileSystem.h"
#include "core/ui/Form.h"
#include "store/TinyDB.h"
#include "text/Text.h"

namespace elark {

namespace {

std::string WithBackslash(const std::string& folder) {
  return !folder.empty() && folder.back() == '\\' ? folder : folder + '\\';
}
// The folder of a path, with its closing backslash; "" when it names none.
std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
std::string NameOf(const std::string& path) {
  const auto slash = path.rfind('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
bool HasExtension(const std::string& name, const std::string& type) {
  const std::string ending = "." + type;
  return name.size() > ending.size() && EqualsNoCase(std::string_view(name).substr(name.size() - ending.size()), ending);
}

// True when a record (values in the order of the store's fields) holds something the user
// entered: a category, an artist, a title or a comment.
bool HoldsUserText(const TinyDB& db, const TinyDB::Row& row) {
  const auto& fields = db.Fields();
  for (std::size_t i = 0; i < fields.size() && i < row.values.size(); ++i) {
    const std::string& v = row.values[i];
    if (EqualsNoCase(fields[i].name, "Category")) {
      if (!v.empty() && v != "0") return true;
    } else if (EqualsNoCase(fields[i].name, "Artist") || EqualsNoCase(fields[i].name, "Title") ||
               EqualsNoCase(fields[i].name, "Comment")) {
      if (!v.empty()) return true;
    }
  }
  return false;
}

const char* KindName(FolderChange::Kind kind) {
  switch (kind) {
    case FolderChange::Kind::Added: return "added";
    case FolderChange::Kind::Removed: return "removed";
    case FolderChange::Kind::Renamed: return "renamed";
    case FolderChange::Kind::Overflow: return "overflow";
    case FolderChange::Kind::Failed: return "failed";
  }
  return "?";
}

}  // namespace

// A window that is never shown, for the timer that takes the watch's changes on the
// program's thread.
class LiveLibrary::Clock : public Form {
 public:
  Clock(WindowSystem& windows, std::function<void()> tick) : Form(windows, "frmLiveLibrary") {
    SetShowInTaskbar(false);
    tmrLive = AddTimer("tmrLive", kTickMs, true);
    tmrLive->OnTimer = std::move(tick);
  }
  Timer* tmrLive;
};

LiveLibrary::LiveLibrary(PortsRole& ports, SettingsRole& settings, StoreRole& store, StateRole& state,
                         FolderWatch& watch)
    : ports_(ports), settings_(settings), store_(store), state_(state), watch_(watch) {}

LiveLibrary::~LiveLibrary() { Stop(); }

void LiveLibrary::Start() {
  Stop();
  for (const MediaType& type : settings_.Live().MediaTypes) {
    // A type without its extension or folder names no files, as when a database is made.
    if (type.Type.empty() || type.Folder.empty()) continue;
    const std::string folder = WithBackslash(type.Folder);
    bool known = false;
    for (const Watched& w : watched_) known = known || EqualsNoCase(w.folder, folder);
    if (!known) watched_.push_back({folder});
  }
  for (Watched& w : watched_) TryWatch(w);
  if (!clock_) clock_ = std::make_unique<Clock>(ports_.Windows(), [this] { Tick(); });
  clock_->Load();
  running_ = true;
}

void LiveLibrary::Stop() {
  if (clock_ && clock_->Loaded()) clock_->Unload(CloseReason::ProgramClose);
  for (const Watched& w : watched_)
    if (w.id) watch_.Unwatch(w.id);
  watched_.clear();
  waiting_.clear();
  rescans_.clear();
  waitedTicks_ = 0;
  running_ = false;
}

void LiveLibrary::TryWatch(Watched& w) {
  try {
    w.id = watch_.Watch(w.folder);
    trace::Write("live", "watching " + w.folder);
    // Whatever changed while it was not watched is found by reading it again.
    if (w.reported) rescans_.insert(w.folder);
    w.reported = false;
  } catch (const std::exception& e) {
    w.id = 0;
    if (!w.reported) trace::Write("live", "cannot watch " + w.folder + ": " + e.what());
    w.reported = true;
  }
}

LiveLibrary::Watched* LiveLibrary::ByWatch(int id) {
  for (Watched& w : watched_)
    if (w.id == id && id != 0) return &w;
  return nullptr;
}

bool LiveLibrary::StoreFree() const {
  return state_.ExclusiveHolder().empty() && !state_.InNestedLoop() && !state_.ShuttingDown() &&
         store_.Db().IsOpen();
}

void LiveLibrary::Tick() {
  if (!running_) return;
  ++ticks_;
  if (ticks_ % kRetryTicks == 0)
    for (Watched& w : watched_)
      if (!w.id) TryWatch(w);

  std::vector<FolderChange> taken = watch_.TakeChanges();
  for (FolderChange& c : taken) waiting_.push_back(std::move(c));
  if (waiting_.size() > kMaxWaiting) {
    // Too many to keep one by one: their folders are read again instead.
    for (const FolderChange& c : waiting_)
      if (const Watched* w = ByWatch(c.watch)) rescans_.insert(w->folder);
    trace::Write("live", std::to_string(waiting_.size()) + " changes waiting; their folders will be read again");
    waiting_.clear();
  }
  if (waiting_.empty() && rescans_.empty()) {
    waitedTicks_ = 0;
    return;
  }
  if (++waitedTicks_ < kBatchTicks || !StoreFree()) return;
  waitedTicks_ = 0;
  Apply(std::exchange(waiting_, {}));
}

void LiveLibrary::Apply(const std::vector<FolderChange>& batch) {
  Counts counts;
  counts.seen = static_cast<int>(batch.size());
  TinyDB& db = store_.Db();
  try {
    TinyDB::Bulk bulk(db);
    for (const FolderChange& change : batch) {
      try {
        ApplyOne(change, counts);
      } catch (const std::exception& e) {
        ++counts.failed;
        trace::Write("live", std::string(KindName(change.kind)) + " " + change.path + " not applied: " + e.what());
      }
    }
    for (const std::string& folder : std::exchange(rescans_, {})) {
      try {
        Rescan(folder, counts);
      } catch (const std::exception& e) {
        ++counts.failed;
        trace::Write("live", "reading " + folder + " again failed: " + e.what());
      }
    }
    bulk.Commit();
  } catch (const std::exception& e) {
    ++counts.failed;
    trace::Write("live", std::string("batch not saved: ") + e.what());
  }
  trace::Write("live", "batch of " + std::to_string(counts.seen) + " changes: " + std::to_string(counts.added) +
                           " added, " + std::to_string(counts.renamed) + " renamed, " +
                           std::to_string(counts.deleted) + " deleted, " + std::to_string(counts.kept) +
                           " kept missing, " + std::to_string(counts.back) + " back, " +
                           std::to_string(counts.rescanned) + " folders read again, " +
                           std::to_string(counts.failed) + " failed");
}

bool LiveLibrary::IsMediaFile(const std::string& path) const {
  const std::string folder = FolderOf(path), name = NameOf(path);
  for (const MediaType& type : settings_.Live().MediaTypes) {
    if (type.Type.empty() || type.Folder.empty()) continue;
    if (EqualsNoCase(folder, WithBackslash(type.Folder)) && HasExtension(name, type.Type)) return true;
  }
  return false;
}

void LiveLibrary::ApplyOne(const FolderChange& change, Counts& counts) {
  trace::Lazy("live", [&] {
    return std::string("saw ") + KindName(change.kind) + " " +
           (change.kind == FolderChange::Kind::Renamed ? change.oldPath + " -> " : std::string()) + change.path +
           (change.detail.empty() ? std::string() : ": " + change.detail);
  });
  switch (change.kind) {
    case FolderChange::Kind::Added:
      FileAdded(change.path, counts);
      return;
    case FolderChange::Kind::Removed:
      if (IsMediaFile(change.path)) FileRemoved(DatabaseFileName(NameOf(change.path)), counts);
      return;
    case FolderChange::Kind::Renamed: {
      const bool fromMedia = IsMediaFile(change.oldPath), toMedia = IsMediaFile(change.path);
      if (!fromMedia) {
        if (toMedia) FileAdded(change.path, counts);
        return;
      }
      const std::string from = DatabaseFileName(NameOf(change.oldPath));
      if (!toMedia) {
        FileRemoved(from, counts);
        return;
      }
      const std::string to = DatabaseFileName(NameOf(change.path));
      if (from == to) return;  // only the letter case changed: the database keeps lower case
      TinyDB& db = store_.Db();
      const std::optional<TinyDB::Row> row = db.FindKey(from);
      if (!row || db.FindKey(to)) {
        // Nothing to carry over, or the new name has its own record already.
        if (row) FileRemoved(from, counts);
        FileAdded(change.path, counts);
        return;
      }
      // No check that the new name is still there: a later change of the batch (a second
      // rename) takes the record on from it.
      db.UpdateRow(row->id, from, {{"Filename", to}});
      missing_.erase(from);
      ++counts.renamed;
      return;
    }
    case FolderChange::Kind::Overflow:
    case FolderChange::Kind::Failed:
      if (Watched* w = ByWatch(change.watch)) {
        rescans_.insert(w->folder);
        if (change.kind == FolderChange::Kind::Failed) {
          watch_.Unwatch(w->id);
          w->id = 0;
          if (!w->reported) trace::Write("live", "the watch of " + w->folder + " ended: " + change.detail);
          w->reported = true;
        }
      }
      return;
  }
}

void LiveLibrary::FileAdded(const std::string& path, Counts& counts) {
  // Only a file still there when the batch is applied (it may have gone again, or be a folder).
  if (!IsMediaFile(path) || !ports_.Files().FileExists(path)) return;
  const std::string name = NameOf(path);
  TinyDB& db = store_.Db();
  if (db.FindKey(DatabaseFileName(name))) {
    if (missing_.erase(DatabaseFileName(name))) ++counts.back;
    return;
  }
  AddMediaRecord(db, name);
  ++counts.added;
}

void LiveLibrary::FileRemoved(const std::string& key, Counts& counts) {
  const std::optional<TinyDB::Row> row = store_.Db().FindKey(key);
  if (row) RecordRemoved(*row, counts);
}

void LiveLibrary::RecordRemoved(const TinyDB::Row& row, Counts& counts) {
  TinyDB& db = store_.Db();
  const std::string& key = row.values.at(0);
  if (HoldsUserText(db, row)) {
    // What the user typed is never dropped: the record stays, counted missing.
    if (missing_.insert(key).second) ++counts.kept;
    return;
  }
  db.DeleteRow(row.id, key);
  ++counts.deleted;
}

void LiveLibrary::Rescan(const std::string& folder, Counts& counts) {
  // A folder that is not there (a drive gone, a share offline) says nothing of its files:
  // its records are left as they are until it can be read.
  if (!ports_.Files().FolderExists(folder)) {
    trace::Write("live", "cannot read " + folder + " again: it is not there");
    return;
  }
  TinyDB& db = store_.Db();
  for (const MediaType& type : settings_.Live().MediaTypes) {
    if (type.Type.empty() || type.Folder.empty() || !EqualsNoCase(WithBackslash(type.Folder), folder)) continue;
    std::set<std::string> onDisk;
    std::vector<std::string> names = ports_.Files().ListFiles(folder + "*." + type.Type);
    for (const std::string& name : names) onDisk.insert(DatabaseFileName(name));
    std::set<std::string> held;
    // The records of the type read whole in one query, each with its identity: a missing
    // one is kept or deleted as it is, with no search for it by name (which finds the first
    // record of a name held twice), in the batch's one transaction.
    std::vector<std::string_view> fields;
    for (const TinyDB::FieldDef& field : db.Fields()) fields.push_back(field.name);
    for (const TinyDB::Row& row : db.ReadRows(fields, "Filename", "EndsLike", "." + type.Type)) {
      const std::string& key = row.values.at(0);
      held.insert(key);
      if (!onDisk.count(key))
        RecordRemoved(row, counts);
      else if (missing_.erase(key))
        ++counts.back;
    }
    for (const std::string& name : names)
      if (!held.count(DatabaseFileName(name))) {
        AddMediaRecord(db, name);
        held.insert(DatabaseFileName(name));
        ++counts.added;
      }
  }
  ++counts.rescanned;
}

}  // namespace elark
