/*
 * Checks that the fake file system behaves the way core relies on the real one to behave. Listing
 * matches a pattern without regard to case and skips hidden files, system files, folders and
 * entries in subfolders. Creating, renaming or deleting throws PlatformError in the cases Windows
 * refuses. Fail arms a chosen message and code for one operation on one path, and that path is
 * matched without regard to case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ports/PlatformError.h"
#include "fakes/FakeFileSystem.h"

namespace elark {
namespace {

// The fake stands in for Windows in every core test, so it must behave as the
// adapter does where core relies on it.
TEST(FakeFileSystem, ListsOrdinaryFilesByPatternIgnoringCase) {
  test::FakeFileSystem fs;
  fs.AddFile("C:\\Snd\\b.wav", 10)
      .AddFile("C:\\Snd\\hidden.wav", {.hidden = true})
      .AddFile("C:\\Snd\\system.wav", {.system = true})
      .AddFolder("C:\\Snd\\folder.wav")
      .AddFile("C:\\Snd\\A.WAV")
      .AddFile("C:\\Snd\\c.mid")
      .AddFile("C:\\Snd\\sub\\d.wav");

  // Case is ignored in both the folder and the pattern, and the names come back in the order they
  // were added, so b.wav comes before A.WAV.
  EXPECT_EQ(fs.ListFiles("c:\\snd\\*.WAV"), (std::vector<std::string>{"b.wav", "A.WAV"}));
  // The ? matches exactly one character, so only one-letter stems qualify, and sub\d.wav is not in
  // this folder.
  EXPECT_EQ(fs.ListFiles("C:\\Snd\\?.*"), (std::vector<std::string>{"b.wav", "A.WAV", "c.mid"}));
  EXPECT_TRUE(fs.ListFiles("C:\\missing\\*.wav").empty());
}

TEST(FakeFileSystem, FailsAsWindowsDoes) {
  test::FakeFileSystem fs;
  fs.AddFile("C:\\a.wav").AddFile("C:\\b.wav");

  // B.WAV differs from the existing b.wav only in case, so the rename collides.
  EXPECT_THROW(fs.Rename("C:\\a.wav", "C:\\B.WAV"), PlatformError);
  EXPECT_THROW(fs.CreateEmptyFile("C:\\a.wav"), PlatformError);
  // The parent folder was never added, so the file cannot be created.
  EXPECT_THROW(fs.CreateEmptyFile("C:\\nofolder\\x.log"), PlatformError);
  EXPECT_THROW(fs.Delete("C:\\nothing.wav"), PlatformError);

  // The armed path is written in a different case from the one deleted at the next step, and it
  // still applies.
  fs.Fail(test::FsOp::Delete, "Access is denied.", "c:\\A.WAV", 5);
  try {
    fs.Delete("C:\\a.wav");
    FAIL() << "no failure";
  } catch (const PlatformError& e) {
    // The armed text and code come back unchanged through what() and Code().
    EXPECT_STREQ(e.what(), "Access is denied.");
    EXPECT_EQ(e.Code(), 5);
  }
  // Only the armed path fails; other deletes still succeed.
  fs.Delete("C:\\b.wav");
  EXPECT_FALSE(fs.FileExists("C:\\b.wav"));
  // The failed delete left a.wav in place, and it is found here under different letter case.
  EXPECT_TRUE(fs.FileExists("C:\\A.wav"));
}

}  // namespace
}  // namespace elark
