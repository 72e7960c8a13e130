/*
 * Exercises Win32FolderWatch with real files. Watch returns an id, and its thread reports changes
 * under the folder and its subfolders; the test collects these on its own thread by polling
 * TakeChanges. List starts a background listing whose result is polled with TakeListings. SetUp
 * makes a fresh temporary folder, and TearDown deletes the files in it and in sub before removing
 * both folders.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/ports/PlatformError.h"
#include "win32/Win32FolderWatch.h"
#include "win32/Win32Text.h"

namespace elark::win32 {
namespace {

// Each test watches a fresh folder below the temporary folder and changes real files in it.
class FolderWatchTest : public ::testing::Test {
 protected:
  Win32FolderWatch watch;
  std::string dir;

  void SetUp() override {
    wchar_t temp[MAX_PATH + 1] = {};
    ASSERT_NE(GetTempPathW(MAX_PATH + 1, temp), 0u);
    // Shared across tests with the process id, so each test watches a folder of its own.
    static int serial = 0;
    dir = Narrow(temp) + "EcholarkWatch" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++serial);
    ASSERT_TRUE(CreateDirectoryW(Widen(dir).c_str(), nullptr));
  }
  void TearDown() override {
    WIN32_FIND_DATAW d{};
    // Only the folder and its sub folder are cleared, since those are the only places the tests
    // write.
    for (const std::wstring sub : {L"", L"\\sub"}) {
      HANDLE h = FindFirstFileW((Widen(dir) + sub + L"\\*").c_str(), &d);
      if (h == INVALID_HANDLE_VALUE) continue;
      do {
        if (!(d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileW((Widen(dir) + sub + L"\\" + d.cFileName).c_str());
      } while (FindNextFileW(h, &d));
      FindClose(h);
    }
    // sub goes first, because RemoveDirectoryW fails on a folder that still holds an entry.
    RemoveDirectoryW((Widen(dir) + L"\\sub").c_str());
    RemoveDirectoryW(Widen(dir).c_str());
  }
  std::string Path(const std::string& name) const { return dir + "\\" + name; }
  void Write(const std::string& name) {
    HANDLE h = CreateFileW(Widen(Path(name)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << name;
    CloseHandle(h);
  }
  // Takes changes until one like want has come (up to ten seconds); all taken so far.
  std::vector<FolderChange> WaitFor(FolderChange::Kind kind, const std::string& path) {
    std::vector<FolderChange> got;
    // 1000 rounds with a 10 ms sleep each give roughly the ten seconds promised.
    for (int i = 0; i < 1000; ++i) {
      // Changes are kept across rounds, so the caller also sees those that came before the awaited
      // one, as the rename check needs.
      for (FolderChange& c : watch.TakeChanges()) got.push_back(std::move(c));
      for (const FolderChange& c : got)
        if (c.kind == kind && c.path == path) return got;
      Sleep(10);
    }
    // ADD_FAILURE does not stop the test, so whatever was collected is still returned.
    ADD_FAILURE() << "no change of kind " << int(kind) << " for " << path << " came";
    return got;
  }
};

TEST_F(FolderWatchTest, CreateRenameAndDeleteArriveOnTheProgramsThread) {
  const int id = watch.Watch(dir);
  Write("one.wav");
  auto got = WaitFor(FolderChange::Kind::Added, Path("one.wav"));
  ASSERT_FALSE(got.empty());
  // Each change carries the id Watch returned.
  EXPECT_EQ(got.back().watch, id);

  ASSERT_TRUE(MoveFileW(Widen(Path("one.wav")).c_str(), Widen(Path("two.wav")).c_str()));
  got = WaitFor(FolderChange::Kind::Renamed, Path("two.wav"));
  bool renamed = false;
  // A rename reports both the new path and oldPath.
  for (const FolderChange& c : got) renamed = renamed || (c.kind == FolderChange::Kind::Renamed && c.oldPath == Path("one.wav"));
  EXPECT_TRUE(renamed);

  ASSERT_TRUE(DeleteFileW(Widen(Path("two.wav")).c_str()));
  WaitFor(FolderChange::Kind::Removed, Path("two.wav"));
}

TEST_F(FolderWatchTest, SubfoldersAreWatchedToo) {
  // A trailing backslash is accepted, and paths still come back as Path builds them.
  watch.Watch(dir + "\\");
  ASSERT_TRUE(CreateDirectoryW(Widen(Path("sub")).c_str(), nullptr));
  WaitFor(FolderChange::Kind::Added, Path("sub"));
  Write("sub\\deep.wav");
  WaitFor(FolderChange::Kind::Added, Path("sub\\deep.wav"));
}

TEST_F(FolderWatchTest, AFolderThatIsNotThereCannotBeWatched) {
  // Watching a missing folder throws at once instead of starting a thread.
  EXPECT_THROW(watch.Watch(Path("absent")), PlatformError);
}

TEST_F(FolderWatchTest, AfterUnwatchNothingMoreComes) {
  const int id = watch.Watch(dir);
  Write("before.wav");
  WaitFor(FolderChange::Kind::Added, Path("before.wav"));
  watch.Unwatch(id);
  Write("after.wav");
  // The watch's thread has ended with Unwatch: nothing is kept for it any more. Half a
  // second is far longer than the change above took to come.
  for (int i = 0; i < 50; ++i) {
    // ASSERT stops at the first change that comes after Unwatch.
    ASSERT_TRUE(watch.TakeChanges().empty());
    Sleep(10);
  }
}

TEST_F(FolderWatchTest, ListingsComeFromTheirThreadsWithTheMatchingFiles) {
  Write("a.wav");
  Write("B.WAV");
  Write("notes.txt");
  // List returns an id at once; the result comes later from its thread.
  const int found = watch.List(dir, "*.wav");
  // A missing folder is reported as found false with no error text.
  const int gone = watch.List(dir + "\\not here", "*.wav");
  // With a key, the thread gives the keys in order.
  const int keyed = watch.List(dir, "*.wav", [](const std::string& name) { return "k" + name.substr(0, 1); });
  std::vector<FolderListing> got;
  // Polls until all three listings have come, or about ten seconds have passed.
  for (int i = 0; i < 1000 && got.size() < 3; ++i) {
    for (FolderListing& l : watch.TakeListings()) got.push_back(std::move(l));
    if (got.size() < 3) Sleep(10);
  }
  ASSERT_EQ(got.size(), 3u) << "the listings did not come within ten seconds";
  for (FolderListing& l : got) {
    if (l.id == found) {
      EXPECT_TRUE(l.found);
      // The plain listing is sorted here, so its order on arrival does not matter.
      l.names.Sort();
      EXPECT_EQ(l.names.Copy(), (std::vector<std::string>{"B.WAV", "a.wav"}));
    } else if (l.id == keyed) {
      EXPECT_EQ(l.names.Copy(), (std::vector<std::string>{"kB", "ka"}));
    } else {
      EXPECT_EQ(l.id, gone);
      EXPECT_FALSE(l.found);
      EXPECT_TRUE(l.names.empty());
      EXPECT_TRUE(l.error.empty()) << l.error;
    }
  }
}

}  // namespace
}  // namespace elark::win32
