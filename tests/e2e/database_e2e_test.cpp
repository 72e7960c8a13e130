#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "Fixture.h"

namespace e2e {
namespace {

// A one-note standard MIDI file.
void WriteMidi(const std::string& path) {
  const unsigned char bytes[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,  //
                                 'M', 'T', 'r', 'k', 0, 0, 0, 12,                       //
                                 0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00};
  std::ofstream(std::filesystem::path(W(path)), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

class DatabaseE2E : public ProgramE2E {
 protected:
  void SetUp() override {
    ProgramE2E::SetUp();
    database = folder + "\\Elark32.sdb";
  }
  bool DatabaseExists() const { return std::filesystem::exists(std::filesystem::path(W(database))); }
  std::string database;
};

TEST_F(DatabaseE2E, CreateRefuseDeleteAndMaintainFromTheToolbar) {
  // Sound folders: three WAV files, a hidden one, a folder and a text file that
  // must not be added; two MIDI files.
  const std::string wav = folder + "\\wav", mid = folder + "\\midi";
  std::filesystem::create_directories(std::filesystem::path(W(wav + "\\Folder.wav")));
  std::filesystem::create_directories(std::filesystem::path(W(mid)));
  WriteTone(wav + "\\Hello.wav", 800);
  WriteTone(wav + "\\beep.WAV", 400);
  WriteTone(wav + "\\long name sound.wav", 1600);
  WriteTone(wav + "\\secret.wav", 400);
  ASSERT_TRUE(SetFileAttributesW(W(wav + "\\secret.wav").c_str(), FILE_ATTRIBUTE_HIDDEN));
  std::ofstream(std::filesystem::path(W(wav + "\\notes.txt"))) << "not a sound";
  WriteMidi(mid + "\\Tune.mid");
  WriteMidi(mid + "\\other.MID");

  // The settings this scenario needs on top of a first start's defaults.
  MainWindow main = StartConfigured([&] {
    RegWrite("Media Files", "NumFiles", "2");
    RegWrite("Media Files", "0Type", "WAV");
    RegWrite("Media Files", "0Folder", wav + "\\");
    RegWrite("Media Files", "0Player", "");
    RegWrite("Media Files", "1Type", "MID");
    RegWrite("Media Files", "1Folder", mid + "\\");
    RegWrite("Media Files", "1Player", "");
  });
  ASSERT_TRUE(main.form);

  // Maintain without a database.
  ASSERT_TRUE(main.Click(8)) << InputError();
  ExpectBox("The database does not exist.  Use the Create Database icon to prepare a new database before using "
            "this icon.",
            "Error", "OK");

  // Create: the five ordinary sound files, with the toolbar window disabled meanwhile.
  ASSERT_TRUE(main.Click(7)) << InputError();
  ExpectBox("Media files added to new database: 5.", "Echolark", "OK",
            [&] { EXPECT_FALSE(IsWindowEnabled(main.form)); });
  EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(main.form) != FALSE; }, 5000));
  EXPECT_TRUE(DatabaseExists());
  const auto size = std::filesystem::file_size(std::filesystem::path(W(database)));

  // A second create only says the database is there.
  ASSERT_TRUE(main.Click(7)) << InputError();
  ExpectBox("The database already exists.  Please use the Delete Database icon to remove the existing database "
            "first.",
            "Error", "OK");
  EXPECT_EQ(std::filesystem::file_size(std::filesystem::path(W(database))), size);

  // Delete: No keeps it, Yes removes it.
  ASSERT_TRUE(main.Click(9)) << InputError();
  ExpectBox("Delete the existing database (this operation cannot be undone)?", "Echolark", "No");
  EXPECT_TRUE(DatabaseExists());
  ASSERT_TRUE(main.Click(9)) << InputError();
  ExpectBox("Delete the existing database (this operation cannot be undone)?", "Echolark", "Yes");
  EXPECT_TRUE(WaitFor([&] { return !DatabaseExists(); }, 5000));
  EXPECT_FALSE(WaitMessageBox(program.Id(), 500)) << "deleting reported a failure";

  // Nothing left to delete.
  ASSERT_TRUE(main.Click(9)) << InputError();
  ExpectBox("The database does not exist.  Use the Create Database icon to prepare a new database.", "Error", "OK");

  CloseNormally();
}

// Delete Database takes only a sound database; a creation killed half-way leaves no
// database, so the next one simply succeeds.
TEST_F(DatabaseE2E, DeleteSparesOtherFilesAndAKilledCreateLeavesNothingBehind) {
  const std::string letter = folder + "\\letter.txt";
  std::ofstream(std::filesystem::path(W(letter))) << "Dear diary";
  const std::string wav = folder + "\\many";
  std::filesystem::create_directories(std::filesystem::path(W(wav)));
  const int kFiles = 4000;  // enough that the listing and adding take a moment
  for (int i = 0; i < kFiles; ++i) std::ofstream(std::filesystem::path(W(wav + "\\s" + std::to_string(i) + ".wav")));

  MainWindow main = StartConfigured([&] {
    RegWrite("Data Files", "Database", letter);
    RegWriteWavFolder(wav, "");
  });
  ASSERT_TRUE(main.form);
  ASSERT_TRUE(main.Click(9)) << InputError();
  ExpectBox("The file " + letter + " is not a sound database.  It has not been deleted.", "Error", "OK");
  EXPECT_EQ(ReadFile(letter), "Dear diary");
  CloseNormally();

  // Killed while the progress window shows: no database at the path.
  RegWrite("Data Files", "Database", database);
  main = StartAndWaitMain();
  ASSERT_TRUE(main.Click(7)) << InputError();
  auto progressShown = [&] {
    for (HWND h : TopWindows(program.Id()))
      if (TextOf(h) == "Working...") return true;
    return false;
  };
  ASSERT_TRUE(WaitFor(progressShown, 20000, 5));
  program.Kill();
  ASSERT_TRUE(program.WaitExit(10000));
  EXPECT_FALSE(DatabaseExists());

  // The next creation needs no clearing up first.
  main = StartAndWaitMain();
  ASSERT_TRUE(main.Click(7)) << InputError();
  ExpectBox("Media files added to new database: " + std::to_string(kFiles) + ".", "Echolark", "OK");
  EXPECT_TRUE(DatabaseExists());
  CloseNormally();
}

}  // namespace
}  // namespace e2e
