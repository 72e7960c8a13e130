#pragma once
#include <string>
#include <vector>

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
};

}  // namespace elark
