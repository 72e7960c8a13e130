#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/ports/NameList.h"

namespace elark {

// One change the platform saw under a watched folder. Paths are full Windows paths in
// UTF-8, as FileSystem speaks them.
struct FolderChange {
  enum class Kind {
    Added,     // path appeared (a file or a folder)
    Removed,   // path went away
    Renamed,   // oldPath became path
    Overflow,  // changes were lost: what lies under the watched folder must be read again
    Failed,    // the watch is gone (the folder was removed, the drive went away); detail says why
  };
  Kind kind = Kind::Added;
  int watch = 0;        // the id Watch gave
  std::string path;     // Added, Removed, Renamed (the new path); the watched folder otherwise
  std::string oldPath;  // Renamed only
  std::string detail;   // Failed: the platform's description
};

// The files of one folder, listed on a platform thread (FolderWatch::List).
struct FolderListing {
  int id = 0;                      // the id List gave
  bool found = false;              // the folder was there
  NameList names;                  // the files' names, without their folder
  std::string error;               // a failure other than a folder not there; names are empty then
  int milliseconds = 0;            // how long the listing took
};

// Adds one listed name to a listing's names: its key when there is a key function. Once
// every name is in, KeyListing sorts the keys.
inline void AddListed(NameList& names, std::string_view name,
                      const std::function<std::string(const std::string&)>& key) {
  if (key) names.push_back(key(std::string(name)));
  else names.push_back(name);
}
// Sorts a listing's keys in byte order, each once: what List does with a key.
inline void KeyListing(NameList& keys) { keys.Sort(true); }

// Watches folders and their subfolders for files and folders appearing, going and being
// renamed. The platform notices changes on a thread of its own and keeps them; the program
// takes them on its own thread with TakeChanges, so nothing the program owns is touched from
// another thread.
class FolderWatch {
 public:
  virtual ~FolderWatch() = default;

  // Starts watching folder (without or with a closing backslash) and everything under it;
  // the id names the watch in its changes. Throws PlatformError when the folder cannot be
  // watched (it does not exist, access is denied).
  virtual int Watch(const std::string& folder) = 0;
  // Stops a watch; its changes not yet taken are dropped. Unknown ids are ignored.
  virtual void Unwatch(int watch) = 0;
  // The changes of every watch seen since the last call, oldest first; never blocks. A
  // watch that failed stays known (Unwatch it) but reports nothing more.
  virtual std::vector<FolderChange> TakeChanges() = 0;

  // Lists the files of folder whose names match pattern ("*.WAV"), as FileSystem::ListFiles
  // does, on a thread of the platform's: a folder of any size never holds the program's
  // thread. The listing comes back through TakeListings under the id this returns. With
  // key, the names come back as their keys, in byte order, each once (AddListed and
  // KeyListing), made on that thread too: key must touch nothing the program's thread owns.
  using NameKey = std::function<std::string(const std::string& name)>;
  virtual int List(const std::string& folder, const std::string& pattern, NameKey key = {}) = 0;
  // The listings finished since the last call; never blocks.
  virtual std::vector<FolderListing> TakeListings() = 0;
};

}  // namespace elark
