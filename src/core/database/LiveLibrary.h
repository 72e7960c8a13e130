#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/ports/FolderWatch.h"
#include "core/settings/Settings.h"
#include "core/services/Roles.h"
#include "store/TinyDB.h"

namespace elark {

class Timer;

// Keeps the database in step with the media folders while the program runs. Each configured
// media type's folder is watched; what the watch saw is taken on the program's thread by a
// timer and applied in batches, through the store's calls by identity:
// - a new file of the type in its folder gets the record a new database would give it;
// - a renamed file's record follows it, keeping what the user entered;
// - a removed file's record is deleted when it holds nothing the user entered (a category,
//   an artist, a title, a comment); one that does is kept and counted missing until its file
//   comes back (the mark is held here, not in the file);
// - lost changes or a lost watch make the folder read again and compared with its records.
// Files in subfolders are not the type's files (a new database does not hold them either).
// While the maintain window holds the database, any question or modal window is open or the
// store is closed, changes are only collected; they are applied once the store is free. A
// store that is closed while its file is there is opened quietly (a failure is traced once).
// Each Start reads every watched folder once, so what changed while nothing watched (the
// program was not running, the media types were others) is found too.
class LiveLibrary {
 public:
  // A batch is what arrives within this time of its first change.
  static constexpr int kTickMs = 250;
  static constexpr int kBatchTicks = 2;
  // A failed watch is tried again every this many ticks.
  static constexpr int kRetryTicks = 20;
  // Beyond this many changes waiting, they are dropped and their folders read again instead.
  static constexpr std::size_t kMaxWaiting = 4096;
  // What a reading found to add or judge is applied this many records a batch, one batch a
  // tick, so that a large folder read again never holds the program for long.
  static constexpr std::size_t kPendingPerBatch = 500;

  LiveLibrary(PortsRole& ports, SettingsRole& settings, StoreRole& store, StateRole& state, FolderWatch& watch);
  ~LiveLibrary();
  LiveLibrary(const LiveLibrary&) = delete;
  LiveLibrary& operator=(const LiveLibrary&) = delete;

  // Watches the folders of the media types as the live settings name them now (ending the
  // watches of an earlier Start), starts taking their changes and reads each folder once.
  void Start();
  // True while running on the media types the live settings name now.
  bool Follows(const std::vector<MediaType>& types) const;
  // Ends every watch; changes not yet applied are dropped.
  void Stop();
  bool Running() const { return running_; }
  // True when nothing the watch saw or a reading found waits to be applied.
  bool Settled() const {
    return waiting_.empty() && rescans_.empty() && listing_.empty() && listed_.empty() && pending_.empty();
  }

  // Keys of the records kept because their file went while they held what the user entered.
  const std::set<std::string>& Missing() const { return missing_; }
  bool IsMissing(const std::string& key) const { return missing_.count(key) > 0; }

  // What one batch did to the records, by key (the file name as the database holds it).
  struct Applied {
    std::vector<std::string> added;
    std::vector<std::string> gone;  // deleted, or kept missing
    std::vector<std::pair<std::string, std::string>> renamed;  // from, to
    bool Empty() const { return added.empty() && gone.empty() && renamed.empty(); }
  };
  // Told after each batch that changed a record, once the batch is saved.
  std::function<void(const Applied&)> OnApplied;

 private:
  class Clock;
  struct Watched {
    std::string folder;  // with its closing backslash
    int id = 0;          // 0: not watched now
    bool reported = false;  // that it cannot be watched has been traced
  };
  // A folder's files of one type, being listed or listed.
  struct Reading {
    std::string folder;  // with its closing backslash
    std::string type;
  };
  struct Listed {
    Reading what;
    FolderListing listing;
  };
  struct Counts {
    int seen = 0, added = 0, renamed = 0, deleted = 0, kept = 0, back = 0, rescanned = 0, failed = 0;
  };

  void Tick();
  bool StoreFree();
  void TryWatch(Watched& w);
  void Apply(const std::vector<FolderChange>& batch);
  void ApplyOne(const FolderChange& change, Counts& counts);
  // The media types whose files path is (in their folder, of their extension).
  bool IsMediaFile(const std::string& path) const;
  void FileAdded(const std::string& path, Counts& counts);
  void FileRemoved(const std::string& key, Counts& counts);
  // The record itself (its id and every field, in the store's order), kept or deleted by
  // what it holds.
  void RecordRemoved(const TinyDB::Row& row, Counts& counts);
  // Sets a folder's listing against the records of its type: new files added, records of
  // files that went handled as a removal.
  void Compare(const Listed& listed, Counts& counts);
  // Applies the next records a reading found (at most kPendingPerBatch).
  void ApplyPending(Counts& counts);
  // The watch lost changes (overflow) or ended: its folder is read again.
  void LostTrack(const FolderChange& change);
  Watched* ByWatch(int id);

  PortsRole& ports_;
  SettingsRole& settings_;
  StoreRole& store_;
  StateRole& state_;
  FolderWatch& watch_;
  std::unique_ptr<Clock> clock_;
  bool running_ = false;
  std::vector<Watched> watched_;
  std::vector<FolderChange> waiting_;
  std::set<std::string> rescans_;  // folders to list with the next tick
  std::map<int, Reading> listing_;  // by listing id: on the platform's threads now
  std::vector<Listed> listed_;      // listed, to be compared with the next batch
  std::set<std::string> touched_;   // keys changes touched while a listing or its work was out
  // What readings found and is not applied yet: a file to add (id 0) or a record whose file
  // is gone, to judge.
  struct Pending {
    std::string key;
    std::int64_t id = 0;
  };
  std::vector<Pending> pending_;
  int waitedTicks_ = 0;
  int ticks_ = 0;
  std::set<std::string> missing_;
  std::vector<MediaType> types_;  // as Start found them
  Applied applied_;               // the batch being applied
  bool openFailedTold_ = false;
};

}  // namespace elark
