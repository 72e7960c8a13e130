#pragma once
#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ports/FolderWatch.h"

namespace elark::win32 {

// Folder watches through ReadDirectoryChangesW: one thread per watch waits on its overlapped
// read and on a stop event, and keeps what it reads under a lock until the program's thread
// takes it.
class Win32FolderWatch : public FolderWatch {
 public:
  Win32FolderWatch();
  ~Win32FolderWatch() override;
  Win32FolderWatch(const Win32FolderWatch&) = delete;
  Win32FolderWatch& operator=(const Win32FolderWatch&) = delete;

  int Watch(const std::string& folder) override;
  void Unwatch(int watch) override;
  std::vector<FolderChange> TakeChanges() override;
  // Each listing runs on a thread of its own, which ends with it.
  int List(const std::string& folder, const std::string& pattern, NameKey key = {}) override;
  std::vector<FolderListing> TakeListings() override;

 private:
  struct One;
  struct Job;
  static DWORD WINAPI Run(void* one);
  static DWORD WINAPI RunListing(void* job);
  void Keep(FolderChange change);
  // Closes the threads of the listings that are done; with wait, waits for all of them.
  void ReapListings(bool wait);

  SRWLOCK lock_ = SRWLOCK_INIT;
  std::vector<FolderChange> changes_;  // under lock_
  std::vector<FolderListing> listings_;  // under lock_
  std::map<int, std::unique_ptr<One>> watches_;
  std::vector<std::unique_ptr<Job>> jobs_;
  int lastId_ = 0;
  int lastListing_ = 0;
};

}  // namespace elark::win32
