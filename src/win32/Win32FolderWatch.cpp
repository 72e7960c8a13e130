#include "win32/Win32FolderWatch.h"

#include <chrono>
#include <utility>

#include "core/ports/PlatformError.h"
#include "win32/Win32FileSystem.h"
#include "win32/Win32Text.h"

namespace elark::win32 {

namespace {
// As much as a read across the network may give at once.
constexpr DWORD kBufferBytes = 64 * 1024;
constexpr DWORD kWhat = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME;

}  // namespace

struct Win32FolderWatch::One {
  // A handle closed with its watch.
  struct Handle {
    HANDLE h = nullptr;
    Handle() = default;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
      if (h && h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
  };
  Win32FolderWatch* owner = nullptr;
  int id = 0;
  std::string folder;  // without its closing backslash
  Handle dir, stop, io, started, thread;
  DWORD startError = ERROR_SUCCESS;  // set by the thread before it signals started
  alignas(DWORD) unsigned char buffer[kBufferBytes];
};

struct Win32FolderWatch::Job {
  Win32FolderWatch* owner = nullptr;
  int id = 0;
  std::string folder, pattern;
  FolderWatch::NameKey key;
  HANDLE thread = nullptr;
};

Win32FolderWatch::Win32FolderWatch() = default;

Win32FolderWatch::~Win32FolderWatch() {
  while (!watches_.empty()) Unwatch(watches_.begin()->first);
  ReapListings(true);
}

int Win32FolderWatch::List(const std::string& folder, const std::string& pattern, NameKey key) {
  ReapListings(false);
  auto job = std::make_unique<Job>();
  job->owner = this;
  job->id = ++lastListing_;
  job->folder = folder;
  job->pattern = pattern;
  job->key = std::move(key);
  job->thread = CreateThread(nullptr, 0, &Win32FolderWatch::RunListing, job.get(), 0, nullptr);
  if (!job->thread) {
    // No thread to spare: the listing is made here, late rather than never.
    RunListing(job.get());
    return job->id;
  }
  jobs_.push_back(std::move(job));
  return lastListing_;
}

DWORD WINAPI Win32FolderWatch::RunListing(void* param) {
  const Job& job = *static_cast<Job*>(param);
  const auto start = std::chrono::steady_clock::now();
  FolderListing listing;
  listing.id = job.id;
  try {
    Win32FileSystem files;  // holds no state: each call is its own
    listing.found = files.FolderExists(job.folder);
    if (listing.found) {
      const std::string base = !job.folder.empty() && job.folder.back() == '\\' ? job.folder : job.folder + '\\';
      // Each name goes into the listing's pool as it is found: a million of them are never
      // held as strings of their own.
      files.VisitFiles(base + job.pattern, [&](std::string_view name) { AddListed(listing.names, name, job.key); });
      if (job.key) KeyListing(listing.names);
    }
  } catch (const std::exception& e) {
    listing.names.clear();
    listing.error = e.what();
  }
  listing.milliseconds = int(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
  AcquireSRWLockExclusive(&job.owner->lock_);
  job.owner->listings_.push_back(std::move(listing));
  ReleaseSRWLockExclusive(&job.owner->lock_);
  return 0;
}

std::vector<FolderListing> Win32FolderWatch::TakeListings() {
  ReapListings(false);
  AcquireSRWLockExclusive(&lock_);
  std::vector<FolderListing> out = std::exchange(listings_, {});
  ReleaseSRWLockExclusive(&lock_);
  return out;
}

void Win32FolderWatch::ReapListings(bool wait) {
  std::erase_if(jobs_, [&](const std::unique_ptr<Job>& job) {
    if (WaitForSingleObject(job->thread, wait ? INFINITE : 0) != WAIT_OBJECT_0) return false;
    CloseHandle(job->thread);
    return true;
  });
}

int Win32FolderWatch::Watch(const std::string& folder) {
  auto one = std::make_unique<One>();
  one->owner = this;
  one->id = ++lastId_;
  one->folder = folder;
  while (one->folder.size() > 3 && one->folder.back() == '\\') one->folder.pop_back();
  one->dir.h = CreateFileW(Widen(one->folder).c_str(), FILE_LIST_DIRECTORY,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
  if (one->dir.h == INVALID_HANDLE_VALUE) {
    const DWORD err = GetLastError();
    throw PlatformError(ErrorDescription(err), long(err));
  }
  one->stop.h = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  one->io.h = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  one->started.h = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!one->stop.h || !one->io.h || !one->started.h) {
    const DWORD err = GetLastError();
    throw PlatformError(ErrorDescription(err), long(err));
  }
  one->thread.h = CreateThread(nullptr, 0, &Win32FolderWatch::Run, one.get(), 0, nullptr);
  if (!one->thread.h) {
    const DWORD err = GetLastError();
    throw PlatformError(ErrorDescription(err), long(err));
  }
  // The first read is made by the thread (an overlapped read belongs to the thread that made
  // it); a folder it cannot read fails here rather than as a change later.
  WaitForSingleObject(one->started.h, INFINITE);
  if (one->startError != ERROR_SUCCESS) {
    WaitForSingleObject(one->thread.h, INFINITE);
    throw PlatformError(ErrorDescription(one->startError), long(one->startError));
  }
  const int id = one->id;
  watches_[id] = std::move(one);
  return id;
}

void Win32FolderWatch::Unwatch(int watch) {
  auto it = watches_.find(watch);
  if (it == watches_.end()) return;
  SetEvent(it->second->stop.h);
  WaitForSingleObject(it->second->thread.h, INFINITE);
  watches_.erase(it);
  AcquireSRWLockExclusive(&lock_);
  std::erase_if(changes_, [&](const FolderChange& c) { return c.watch == watch; });
  ReleaseSRWLockExclusive(&lock_);
}

std::vector<FolderChange> Win32FolderWatch::TakeChanges() {
  AcquireSRWLockExclusive(&lock_);
  std::vector<FolderChange> out = std::exchange(changes_, {});
  ReleaseSRWLockExclusive(&lock_);
  return out;
}

void Win32FolderWatch::Keep(FolderChange change) {
  AcquireSRWLockExclusive(&lock_);
  changes_.push_back(std::move(change));
  ReleaseSRWLockExclusive(&lock_);
}

DWORD WINAPI Win32FolderWatch::Run(void* param) {
  One& one = *static_cast<One*>(param);
  Win32FolderWatch& owner = *one.owner;
  const std::string base = one.folder.back() == '\\' ? one.folder : one.folder + '\\';
  auto change = [&](FolderChange::Kind kind, std::string path = {}, std::string oldPath = {}, std::string detail = {}) {
    FolderChange c;
    c.kind = kind;
    c.watch = one.id;
    c.path = path.empty() ? base : std::move(path);
    c.oldPath = std::move(oldPath);
    c.detail = std::move(detail);
    owner.Keep(std::move(c));
  };
  OVERLAPPED ov{};
  ov.hEvent = one.io.h;
  auto read = [&]() -> DWORD {
    ResetEvent(one.io.h);
    if (ReadDirectoryChangesW(one.dir.h, one.buffer, kBufferBytes, TRUE, kWhat, nullptr, &ov, nullptr))
      return ERROR_SUCCESS;
    return GetLastError();
  };

  one.startError = read();
  SetEvent(one.started.h);
  if (one.startError != ERROR_SUCCESS) return 0;

  std::string renamedFrom;
  for (;;) {
    HANDLE both[2] = {one.stop.h, one.io.h};
    const DWORD woke = WaitForMultipleObjects(2, both, FALSE, INFINITE);
    if (woke != WAIT_OBJECT_0 + 1) {
      // Stopped (or the wait itself failed): the read is cancelled and waited out, so that
      // it never writes into a buffer that is gone.
      CancelIo(one.dir.h);
      DWORD ignored = 0;
      GetOverlappedResult(one.dir.h, &ov, &ignored, TRUE);
      return 0;
    }
    DWORD bytes = 0;
    if (!GetOverlappedResult(one.dir.h, &ov, &bytes, FALSE)) {
      const DWORD err = GetLastError();
      if (err != ERROR_NOTIFY_ENUM_DIR) {
        change(FolderChange::Kind::Failed, {}, {}, ErrorDescription(err));
        return 0;
      }
      bytes = 0;
    }
    if (bytes == 0) {
      // More changed than the buffer held: what lies under the folder must be read again.
      change(FolderChange::Kind::Overflow);
    } else {
      const unsigned char* at = one.buffer;
      for (;;) {
        const auto* info = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(at);
        const std::string path =
            base + Narrow(std::wstring(info->FileName, info->FileNameLength / sizeof(wchar_t)));
        // An old name with no new name after it went out of sight: for the watch it is gone.
        if (!renamedFrom.empty() && info->Action != FILE_ACTION_RENAMED_NEW_NAME)
          change(FolderChange::Kind::Removed, std::exchange(renamedFrom, {}));
        switch (info->Action) {
          case FILE_ACTION_ADDED: change(FolderChange::Kind::Added, path); break;
          case FILE_ACTION_REMOVED: change(FolderChange::Kind::Removed, path); break;
          case FILE_ACTION_RENAMED_OLD_NAME: renamedFrom = path; break;
          case FILE_ACTION_RENAMED_NEW_NAME:
            if (renamedFrom.empty())
              change(FolderChange::Kind::Added, path);
            else
              change(FolderChange::Kind::Renamed, path, std::exchange(renamedFrom, {}));
            break;
          default: break;
        }
        if (!info->NextEntryOffset) break;
        at += info->NextEntryOffset;
      }
    }
    const DWORD err = read();
    if (err != ERROR_SUCCESS) {
      change(FolderChange::Kind::Failed, {}, {}, ErrorDescription(err));
      return 0;
    }
  }
}

}  // namespace elark::win32
