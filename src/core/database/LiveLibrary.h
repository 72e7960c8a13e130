#pragma once
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/ports/FolderWatch.h"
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
// store is closed, changes are only collected; they are applied once the store is free.
class LiveLibrary {
 public:
  // A batch is what arrives within this time of its first change.
  static constexpr int kTickMs = 250;
  static constexpr int kBatchTicks = 2;
  // A failed watch is tried again every this many ticks.
  static constexpr int kRetryTicks = 20;
  // Beyond this many changes waiting, they are dropped and their folders read again instead.
  static constexpr std::size_t kMaxWaiting = 4096;

  LiveLibrary(PortsRole& ports, SettingsRole& settings, StoreRole& store, StateRole& state, FolderWatch& watch);
  ~LiveLibrary();
  LiveLibrary(const LiveLibrary&) = delete;
  LiveLibrary& operator=(const LiveLibrary&) = delete;

  // Watches the folders of the media types as the live settings name them now (ending the
  // watches of an earlier Start) and starts taking their changes.
  void Start();
  // Ends every watch; changes not yet applied are dropped.
  void Stop();
  bool Running() const { return running_; }

  // Keys of the records kept because their file went while they held what the user entered.
  const std::set<std::string>& Missing() const { return missing_; }
  bool IsMissing(const std::string& key) const { return missing_.count(key) > 0; }

 private:
  class Clock;
  struct Watched {
    std::string folder;  // with its closing backslash
    int id = 0;          // 0: not watched now
    bool reported = false;  // that it cannot be watched has been traced
  };
  struct Counts {
    int seen = 0, added = 0, renamed = 0, deleted = 0, kept = 0, back = 0, rescanned = 0, failed = 0;
  };

  void Tick();
  bool StoreFree() const;
  void TryWatch(Watched& w);
  void Apply(const std::vector<FolderChange>& batch);
  void ApplyOne(const FolderChange& change, Counts& counts);
  // The media types whose files path is (in their folder, of their extension).
  bool IsMediaFile(const std::string& path) const;
  void FileAdded(const std::string& path, Counts& counts);
  void FileRemoved(const std::string& key, Counts& counts);
  // The record itself (its id and every field, in the store's order): a name held twice is
  // two records, each kept or deleted by what it holds.
  void RecordRemoved(const TinyDB::Row& row, Counts& counts);
  void Rescan(const std::string& folder, Counts& counts);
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
  std::set<std::string> rescans_;  // folders to read again with the next batch
  int waitedTicks_ = 0;
  int ticks_ = 0;
  std::set<std::string> missing_;
};

}  // namespace elark
