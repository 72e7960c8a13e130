/*
 * Exercises Win32FileSystem against real files. SetUp makes a fresh folder under the system
 * temporary path, and Write and MakeFolder fill it. Each test then calls the file system object,
 * and TearDown removes the whole tree. Listing, existence, size, rename, delete, short names, log
 * probing, reading and appending, and drive and folder queries are checked. Failures are expected
 * as PlatformError, carrying the Windows error code and a readable one-line description.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "core/shared/basUtils.h"
#include "core/ports/PlatformError.h"
#include "win32/Win32FileSystem.h"
#include "win32/Win32Text.h"

namespace elark::win32 {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// Each test works in a fresh folder below the temporary folder.
class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH + 1] = {};
    ASSERT_NE(GetTempPathW(MAX_PATH + 1, temp), 0u);
    // The counter is shared by every test in the process, so with the process id each test gets
    // its own folder, e.g. EcholarkFs1234_1 and then EcholarkFs1234_2.
    static int serial = 0;
    dir = Narrow(temp) + "EcholarkFs" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++serial);
    // ASSERT in SetUp ends the test if the folder cannot be made, for example when it is left over
    // from an earlier run.
    ASSERT_TRUE(CreateDirectoryW(Widen(dir).c_str(), nullptr));
  }
  void TearDown() override { RemoveTree(Widen(dir)); }

  std::string Path(const std::string& name) const { return dir + "\\" + name; }

  void Write(const std::string& name, const std::string& bytes = "", DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
    // CREATE_ALWAYS replaces any file already there, and the attributes given here are how tests
    // make hidden or system files.
    HANDLE h = CreateFileW(Widen(Path(name)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, attributes, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << name;
    DWORD written = 0;
    // With no bytes, the file is left at zero length.
    if (!bytes.empty()) WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(h);
  }
  void MakeFolder(const std::string& name, DWORD attributes = 0) {
    ASSERT_TRUE(CreateDirectoryW(Widen(Path(name)).c_str(), nullptr)) << name;
    // CreateDirectoryW takes no attributes, so hidden and similar ones are set after the folder
    // exists.
    if (attributes) SetFileAttributesW(Widen(Path(name)).c_str(), attributes);
  }

  static void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW d{};
    HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &d);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        std::wstring name = d.cFileName;
        // Skipping . and .. keeps the recursion from walking into the folder itself or its parent.
        if (name == L"." || name == L"..") continue;
        std::wstring full = folder + L"\\" + name;
        // Clearing attributes first lets DeleteFileW and RemoveDirectoryW act on read-only, hidden
        // or system entries the tests made.
        SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
          RemoveTree(full);
        else
          DeleteFileW(full.c_str());
      } while (FindNextFileW(h, &d));
      FindClose(h);
    }
    // The folder is removed only after its contents.
    RemoveDirectoryW(folder.c_str());
  }

  // A platform description is text, not just the code.
  static void ExpectReadable(const PlatformError& e, DWORD code) {
    EXPECT_EQ(e.Code(), long(code));
    std::string what = e.what();
    EXPECT_FALSE(what.empty());
    // Rejects a bare numeric text such as "Error 2", so the message must be the platform's
    // description.
    EXPECT_NE(what, "Error " + std::to_string(code));
    // The description must be a single line, with no line break left at its end.
    EXPECT_EQ(what.find('\n'), std::string::npos);
  }

  std::string dir;
  Win32FileSystem fs;
};

TEST_F(FileSystemTest, ListsOnlyOrdinaryFilesMatchingThePattern) {
  Write("a.wav");
  Write("B.WAV");
  Write("hidden.wav", "", FILE_ATTRIBUTE_HIDDEN);
  Write("system.wav", "", FILE_ATTRIBUTE_SYSTEM);
  Write("c.mid");
  Write("\xC3\xA9t\xC3\xA9.wav");  // UTF-8 "été.wav"
  MakeFolder("folder.wav");

  // Hidden and system files and the folder named folder.wav are left out, and matching ignores
  // case: *.wav finds B.WAV.
  EXPECT_THAT(fs.ListFiles(Path("*.wav")), UnorderedElementsAre("a.wav", "B.WAV", "\xC3\xA9t\xC3\xA9.wav"));
  EXPECT_THAT(fs.ListFiles(Path("*.MID")), ElementsAre("c.mid"));
  EXPECT_TRUE(fs.ListFiles(Path("*.ogg")).empty());
  // A missing folder lists as empty rather than throwing, unlike SubFolders below.
  EXPECT_TRUE(fs.ListFiles(Path("missing\\*.wav")).empty());
}

TEST_F(FileSystemTest, ExistenceTakesThePathLiterally) {
  Write("player.exe");
  MakeFolder("sub");
  EXPECT_TRUE(fs.FileExists(Path("player.exe")));
  EXPECT_TRUE(fs.FileExists(Path("PLAYER.EXE")));
  // The asterisk is not expanded: no file has that literal name.
  EXPECT_FALSE(fs.FileExists(Path("*.exe")));
  // A folder is not a file, and a file is not a folder.
  EXPECT_FALSE(fs.FileExists(Path("sub")));
  EXPECT_TRUE(fs.FolderExists(Path("sub")));
  EXPECT_FALSE(fs.FolderExists(Path("player.exe")));
  EXPECT_FALSE(fs.FileExists(Path("none.exe")));
}

TEST_F(FileSystemTest, SizeRenameAndDelete) {
  Write("old.wav", std::string(1234, 'x'));
  Write("taken.wav");
  EXPECT_EQ(fs.Size(Path("old.wav")), 1234u);

  fs.Rename(Path("old.wav"), Path("new.wav"));
  EXPECT_FALSE(fs.FileExists(Path("old.wav")));
  EXPECT_EQ(fs.Size(Path("new.wav")), 1234u);

  // Renaming onto an existing file must not replace it.
  try {
    fs.Rename(Path("new.wav"), Path("taken.wav"));
    FAIL() << "rename onto an existing file succeeded";
  } catch (const PlatformError& e) {
    // Either code is accepted, as both mean the target is already there.
    EXPECT_TRUE(e.Code() == ERROR_ALREADY_EXISTS || e.Code() == ERROR_FILE_EXISTS) << e.Code();
    EXPECT_FALSE(std::string(e.what()).empty());
  }
  // taken.wav still has zero bytes, so the rename did not overwrite it.
  EXPECT_EQ(fs.Size(Path("taken.wav")), 0u);

  fs.Delete(Path("new.wav"));
  EXPECT_FALSE(fs.FileExists(Path("new.wav")));
}

TEST_F(FileSystemTest, FailuresCarryThePlatformsDescription) {
  try {
    fs.Delete(Path("missing.wav"));
    FAIL() << "deleting a missing file succeeded";
  } catch (const PlatformError& e) {
    ExpectReadable(e, ERROR_FILE_NOT_FOUND);
  }
  EXPECT_THROW(fs.Size(Path("missing.wav")), PlatformError);
  EXPECT_THROW(fs.Rename(Path("missing.wav"), Path("x.wav")), PlatformError);
  try {
    fs.SubFolders(Path("missing"));
    FAIL() << "listing a missing folder succeeded";
  } catch (const PlatformError& e) {
    ExpectReadable(e, ERROR_PATH_NOT_FOUND);
  }
}

TEST_F(FileSystemTest, ShortNameOfAnExistingFileOnly) {
  Write("A long sound name.wave");
  // ShortPath must give a path that names the same file.
  std::string shortPath = fs.ShortPath(Path("A long sound name.wave"));
  ASSERT_FALSE(shortPath.empty());
  EXPECT_TRUE(fs.FileExists(shortPath)) << shortPath;  // names the same file

  std::string name = ShortFileName(Path("A long sound name.wave"), fs);
  EXPECT_EQ(name, SplitPath(shortPath, true));
  // An 8.3 name is at most 8 + 1 + 3 = 12 characters, with no spaces.
  EXPECT_LE(name.size(), 12u) << name;
  EXPECT_EQ(name.find(' '), std::string::npos) << name;

  // For a missing file, both give an empty string instead of throwing.
  EXPECT_EQ(fs.ShortPath(Path("missing.wav")), "");
  EXPECT_EQ(ShortFileName(Path("missing.wav"), fs), "");
}

TEST_F(FileSystemTest, ProbingTheLogFile) {
  Write("present.log", "NOSOUND nick a.wav\r\n");
  EXPECT_TRUE(fs.CanOpenForRead(Path("present.log")));
  EXPECT_FALSE(fs.CanOpenForRead(Path("absent.log")));

  fs.CreateEmptyFile(Path("absent.log"));
  EXPECT_EQ(fs.Size(Path("absent.log")), 0u);
  // Never truncates a file that is already there.
  EXPECT_THROW(fs.CreateEmptyFile(Path("present.log")), PlatformError);
  // The file keeps its 20 bytes: the 7 of NOSOUND, a space, 4 of nick, a space, 5 of a.wav, and CR
  // LF.
  EXPECT_EQ(fs.Size(Path("present.log")), 20u);
  // Creation fails when the parent folder does not exist.
  EXPECT_THROW(fs.CreateEmptyFile(Path("missing\\x.log")), PlatformError);
}

TEST_F(FileSystemTest, ReadingAppendingAndTakingOverALogMircHolds) {
  // AppendBytes creates the file when absent; each line here is 17 bytes, so the file ends at 34.
  fs.AppendBytes(Path("catch.log"), "NOSOUND a x.wav\r\n");
  fs.AppendBytes(Path("catch.log"), "GETFAIL b y.mp3\r\n");
  // Asking for 100 bytes gives only the 34 there are.
  EXPECT_EQ(fs.ReadBytes(Path("catch.log"), 0, 100), "NOSOUND a x.wav\r\nGETFAIL b y.mp3\r\n");
  // Offset 17 is where the second line starts, and 7 bytes cover its first word.
  EXPECT_EQ(fs.ReadBytes(Path("catch.log"), 17, 7), "GETFAIL");
  // Reading at the very end gives an empty string, not an error.
  EXPECT_EQ(fs.ReadBytes(Path("catch.log"), 34, 10), "");
  EXPECT_THROW(fs.ReadBytes(Path("absent.log"), 0, 10), PlatformError);
  // While a writer holds the log the way mIRC does, it cannot be renamed away.
  HANDLE h = CreateFileW(Widen(Path("catch.log")).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_THROW(fs.Rename(Path("catch.log"), Path("catch.log.wrk")), PlatformError);
  CloseHandle(h);
  fs.Rename(Path("catch.log"), Path("catch.log.wrk"));
  // After the handle is closed, the same rename succeeds and the contents move with it.
  EXPECT_EQ(fs.Size(Path("catch.log.wrk")), 34u);
  // Text of the ANSI code page comes back as UTF-8.
  EXPECT_EQ(fs.AnsiText("caf\xE9"), Narrow(std::wstring(L"caf") + wchar_t(0x00E9)));
}

TEST_F(FileSystemTest, WindowsFolderDrivesAndSubFolders) {
  std::string windows = fs.WindowsFolder();
  ASSERT_FALSE(windows.empty());
  EXPECT_TRUE(fs.FolderExists(windows)) << windows;

  auto drives = fs.Drives();
  ASSERT_FALSE(drives.empty());
  for (const auto& d : drives)
    EXPECT_TRUE(d.size() == 3 && isalpha(static_cast<unsigned char>(d[0])) && d[1] == ':' && d[2] == '\\') << d;
  // The drive of the Windows folder must be listed in upper case, e.g. a folder starting c: is
  // found as C:\.
  EXPECT_NE(std::find(drives.begin(), drives.end(), std::string(1, char(toupper(windows[0]))) + ":\\"), drives.end());

  MakeFolder("one");
  MakeFolder("two");
  MakeFolder("secret", FILE_ATTRIBUTE_HIDDEN);
  Write("file.wav");
  // Files and the hidden folder are left out, and a trailing backslash on the folder gives the
  // same result.
  EXPECT_THAT(fs.SubFolders(dir), UnorderedElementsAre("one", "two"));
  EXPECT_THAT(fs.SubFolders(dir + "\\"), UnorderedElementsAre("one", "two"));
  // An empty existing folder gives an empty list, not an error.
  EXPECT_TRUE(fs.SubFolders(Path("one")).empty());
}

// The folders programs are installed in: each once, without a closing backslash, those of
// 64-bit programs first on a 64-bit Windows.
TEST_F(FileSystemTest, ProgramFolders) {
  const auto folders = fs.ProgramFolders();
  ASSERT_FALSE(folders.empty());
  for (const auto& f : folders) {
    EXPECT_TRUE(fs.FolderExists(f)) << f;
    EXPECT_NE(f.back(), '\\') << f;
    EXPECT_EQ(std::count(folders.begin(), folders.end(), f), 1) << f;
  }
  BOOL wow64 = FALSE;
  // Windows is 64-bit if this process is 64-bit, or if it is 32-bit running under WOW64.
  const bool windows64 = sizeof(void*) == 8 || (IsWow64Process(GetCurrentProcess(), &wow64) && wow64);
  if (windows64) {
    ASSERT_EQ(folders.size(), 2u);
    // The second folder is the one for 32-bit programs.
    EXPECT_NE(folders[1].find("(x86)"), std::string::npos) << folders[1];
  }
}

}  // namespace
}  // namespace elark::win32
