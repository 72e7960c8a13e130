#include "core/database/LiveLibrary.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Trace.h"
#include "core/database/basDatabase.h"
#include "core/ports/FileSystem.h"
#include "core/ui/Form.h"
#include "store/TinyDB.h"
#include "text/Text.h"

namespace elark {

namespace {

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
  types_ = settings_.Live().MediaTypes;
  for (const MediaType& type : types_) {
    // A type without its extension or folder names no files, as when a database is made.
    if (type.Type.empty() || type.Folder.empty()) continue;
    const std::string folder = WithClosingBackslash(type.Folder);
    bool known = false;
    for (const Watched& w : watched_) known = known || EqualsNoCase(w.folder, folder);
    if (!known) watched_.push_back({folder});
  }
  for (Watched& w : watched_) {
    TryWatch(w);
    rescans_.insert(w.folder);
  }
  if (!clock_) clock_ = std::make_unique<Clock>(ports_.Windows(), [this] { Tick(); });
  clock_->Load();
  running_ = true;
}

bool LiveLibrary::Follows(const std::vector<MediaType>& types) const {
  if (!running_ || types.size() != types_.size()) return false;
  for (std::size_t i = 0; i < types.size(); ++i)
    if (!EqualsNoCase(types[i].Type, types_[i].Type) || !EqualsNoCase(types[i].Folder, types_[i].Folder))
      return false;
  return true;
}

void LiveLibrary::Stop() {
  if (clock_ && clock_->Loaded()) clock_->Unload(CloseReason::ProgramClose);
  for (const Watched& w : watched_)
    if (w.id) watch_.Unwatch(w.id);
  watched_.clear();
  waiting_.clear();
  rescans_.clear();
  listing_.clear();
  listed_.clear();
  pending_.clear();
  touched_.clear();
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

bool LiveLibrary::StoreFree() {
  if (!state_.ExclusiveHolder().empty() || state_.InNestedLoop() || state_.ShuttingDown()) return false;
  TinyDB& db = store_.Db();
  if (db.IsOpen()) return true;
  // The database is opened when play mode starts; its records are followed before that too.
  const std::string path = store_.DatabasePath();
  if (!ports_.Files().FileExists(path)) return false;
  try {
    db.Open(path);
    trace::Write("live", "opened " + path);
    openFailedTold_ = false;
  } catch (const std::exception& e) {
    if (!openFailedTold_) trace::Write("live", "cannot open " + path + ": " + e.what());
    openFailedTold_ = true;
  }
  return db.IsOpen();
}

void LiveLibrary::Tick() {
  if (!running_) return;
  ++ticks_;
  if (ticks_ % kRetryTicks == 0)
    for (Watched& w : watched_)
      if (!w.id) TryWatch(w);

  for (FolderChange& c : watch_.TakeChanges()) {
    if (c.kind == FolderChange::Kind::Overflow || c.kind == FolderChange::Kind::Failed) {
      LostTrack(c);
      continue;
    }
    waiting_.push_back(std::move(c));
  }
  if (waiting_.size() > kMaxWaiting) {
    // Too many to keep one by one: their folders are read again instead.
    for (const FolderChange& c : waiting_)
      if (const Watched* w = ByWatch(c.watch)) rescans_.insert(w->folder);
    trace::Write("live", std::to_string(waiting_.size()) + " changes waiting; their folders will be read again");
    waiting_.clear();
  }
  // Folders are listed on the platform's threads at once, whatever holds the store. The
  // names come back as keys, sorted, from there too: a folder of a million files is not
  // sorted on the program's thread.
  for (const std::string& folder : std::exchange(rescans_, {}))
    for (const MediaType& type : types_)
      if (!type.Type.empty() && !type.Folder.empty() && EqualsNoCase(WithClosingBackslash(type.Folder), folder))
        listing_[watch_.List(folder, "*." + type.Type, [](const std::string& name) { return DatabaseFileName(name); })] =
            {folder, type.Type};
  for (FolderListing& l : watch_.TakeListings()) {
    const auto it = listing_.find(l.id);
    if (it == listing_.end()) continue;  // of an earlier Start
    listed_.push_back({it->second, std::move(l)});
    listing_.erase(it);
  }

  if (waiting_.empty()) {
    waitedTicks_ = 0;
    if (listed_.empty() && pending_.empty()) return;
  } else if (++waitedTicks_ < kBatchTicks) {
    return;
  }
  if (!StoreFree()) return;
  waitedTicks_ = 0;
  Apply(std::exchange(waiting_, {}));
}

void LiveLibrary::LostTrack(const FolderChange& change) {
  Watched* w = ByWatch(change.watch);
  if (!w) return;
  rescans_.insert(w->folder);
  if (change.kind == FolderChange::Kind::Failed) {
    watch_.Unwatch(w->id);
    w->id = 0;
    if (!w->reported) trace::Write("live", "the watch of " + w->folder + " ended: " + change.detail);
    w->reported = true;
  } else {
    trace::Write("live", "changes under " + w->folder + " were lost; it will be read again");
  }
}

void LiveLibrary::Apply(const std::vector<FolderChange>& batch) {
  Counts counts;
  counts.seen = static_cast<int>(batch.size());
  TinyDB& db = store_.Db();
  applied_ = {};
  bool saved = false;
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
    for (const Listed& l : std::exchange(listed_, {})) {
      try {
        Compare(l, counts);
      } catch (const std::exception& e) {
        ++counts.failed;
        trace::Write("live", "reading " + l.what.folder + " again failed: " + e.what());
      }
    }
    ApplyPending(counts);
    bulk.Commit();
    saved = true;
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
  // What changes touched counts only against listings made before them.
  if (listing_.empty() && pending_.empty()) touched_.clear();
  if (saved && !applied_.Empty() && OnApplied) OnApplied(std::exchange(applied_, {}));
  applied_ = {};
}

bool LiveLibrary::IsMediaFile(const std::string& path) const {
  const std::string folder = FolderPart(path), name = NamePart(path);
  for (const MediaType& type : types_) {
    if (type.Type.empty() || type.Folder.empty()) continue;
    if (EqualsNoCase(folder, WithClosingBackslash(type.Folder)) && HasExtension(name, type.Type)) return true;
  }
  return false;
}

void LiveLibrary::ApplyOne(const FolderChange& change, Counts& counts) {
  trace::Lazy("live", [&] {
    return std::string("saw ") + KindName(change.kind) + " " +
           (change.kind == FolderChange::Kind::Renamed ? change.oldPath + " -> " : std::string()) + change.path +
           (change.detail.empty() ? std::string() : ": " + change.detail);
  });
  // A listing made before this change must not undo it.
  touched_.insert(DatabaseFileName(NamePart(change.path)));
  if (change.kind == FolderChange::Kind::Renamed) touched_.insert(DatabaseFileName(NamePart(change.oldPath)));
  switch (change.kind) {
    case FolderChange::Kind::Added:
      FileAdded(change.path, counts);
      return;
    case FolderChange::Kind::Removed:
      if (IsMediaFile(change.path)) FileRemoved(DatabaseFileName(NamePart(change.path)), counts);
      return;
    case FolderChange::Kind::Renamed: {
      const bool fromMedia = IsMediaFile(change.oldPath), toMedia = IsMediaFile(change.path);
      if (!fromMedia) {
        if (toMedia) FileAdded(change.path, counts);
        return;
      }
      const std::string from = DatabaseFileName(NamePart(change.oldPath));
      if (!toMedia) {
        FileRemoved(from, counts);
        return;
      }
      const std::string to = DatabaseFileName(NamePart(change.path));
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
      applied_.renamed.emplace_back(from, to);
      ++counts.renamed;
      return;
    }
    case FolderChange::Kind::Overflow:
    case FolderChange::Kind::Failed:
      return;  // taken as they came (LostTrack)
  }
}

void LiveLibrary::FileAdded(const std::string& path, Counts& counts) {
  // Only a file still there when the batch is applied (it may have gone again, or be a folder).
  if (!IsMediaFile(path) || !ports_.Files().FileExists(path)) return;
  const std::string name = NamePart(path);
  TinyDB& db = store_.Db();
  if (db.FindKey(DatabaseFileName(name))) {
    if (missing_.erase(DatabaseFileName(name))) {
      applied_.added.push_back(DatabaseFileName(name));
      ++counts.back;
    }
    return;
  }
  AddMediaRecord(db, name);
  applied_.added.push_back(DatabaseFileName(name));
  ++counts.added;
}

void LiveLibrary::FileRemoved(const std::string& key, Counts& counts) {
  if (const std::optional<TinyDB::Row> row = store_.Db().FindKey(key)) RecordRemoved(*row, counts);
}

void LiveLibrary::RecordRemoved(const TinyDB::Row& row, Counts& counts) {
  TinyDB& db = store_.Db();
  const std::string key = row.values.at(0);  // the key is the first field
  if (HoldsUserText(db, row)) {
    // What the user typed is never dropped: the record stays, counted missing.
    if (missing_.insert(key).second) {
      applied_.gone.push_back(key);
      ++counts.kept;
    }
    return;
  }
  db.DeleteRow(row.id, key);
  applied_.gone.push_back(key);
  ++counts.deleted;
}

void LiveLibrary::Compare(const Listed& l, Counts& counts) {
  const std::string& folder = l.what.folder;
  // A folder that is not there (a drive gone, a share offline) says nothing of its files:
  // its records are left as they are until it can be read.
  if (!l.listing.error.empty()) throw std::runtime_error(l.listing.error);
  if (!l.listing.found) {
    trace::Write("live", "cannot read " + folder + " again: it is not there");
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  const NameList& onDisk = l.listing.names;  // keys, in order, each once
  // The records of the type by key and identity: a name held twice is two records, each
  // judged by what it holds.
  const RecordNames held = ReadRecordNames(store_.Db(), "." + l.what.type);
  const NameList& keys = held.names;
  // Both in order: one walk finds what went and what came. Keys a change touched since the
  // listing was made are the change's.
  std::size_t d = 0, h = 0;
  while (d < onDisk.size() || h < keys.size()) {
    const int order = d == onDisk.size() ? 1 : h == keys.size() ? -1 : onDisk[d].compare(keys[h]);
    if (order < 0) {
      const std::string key(onDisk[d++]);
      if (!touched_.count(key)) pending_.push_back({key, 0});
      continue;
    }
    const std::string key(keys[h]);
    for (; h < keys.size() && keys[h] == key; ++h)
      if (order != 0 && !touched_.count(key)) pending_.push_back({key, held.ids[h]});
    if (order == 0) {
      ++d;
      if (missing_.erase(key)) {
        applied_.added.push_back(key);
        ++counts.back;
      }
    }
  }
  ++counts.rescanned;
  trace::Lazy("live", [&] {
    return "read " + std::to_string(onDisk.size()) + " ." + l.what.type + " files of " + folder + " in " +
           std::to_string(l.listing.milliseconds) + " ms (on the watch's thread), compared with " +
           std::to_string(keys.size()) + " records in " +
           std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count()) +
           " ms";
  });
}

void LiveLibrary::ApplyPending(Counts& counts) {
  TinyDB& db = store_.Db();
  std::size_t done = 0;
  for (; done < pending_.size() && done < kPendingPerBatch; ++done) {
    const Pending& p = pending_[done];
    // A change since the reading has the last word on its key.
    if (touched_.count(p.key)) continue;
    if (p.id == 0) {
      if (db.FindKey(p.key)) continue;
      AddMediaRecord(db, p.key);
      applied_.added.push_back(p.key);
      ++counts.added;
    } else if (const std::optional<TinyDB::Row> row = db.ReadRow(p.id)) {
      RecordRemoved(*row, counts);
    }
  }
  pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(done));
}

}  // namespace elark
