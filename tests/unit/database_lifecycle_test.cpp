/*
 * Tests the create, delete and maintain database commands that DatabaseController registers in a
 * CommandTable, run the way their toolbar buttons run them. The fixture swaps in SpyFileSystem,
 * which records each listing pattern and the progress caption at that moment and can make up large
 * folders. It points the live database path at a temp file and sets up three media types, the last
 * of whose folder holds none of its files. Tests check the dialog texts and icons, the progress
 * window, whether the main window is enabled, and the records stored. To read the stored records,
 * the controller's database is closed and the file is reopened with TinyDB. The file also checks
 * how relative paths are resolved and how DatabaseFileName lowers names.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "core/database/DatabaseController.h"
#include "core/database/basDatabase.h"
#include "core/services/frmProgress.h"
#include "fakes/AppFixture.h"

namespace elark {
namespace {

// Notes the progress text at each folder listing, and can list a made-up folder of
// any size without holding its entries.
class SpyFileSystem : public test::FakeFileSystem {
 public:
  // Set by the fixture to return the progress label's caption, or "<closed>" when the progress
  // window is not loaded.
  std::function<std::string()> progressNow;
  std::vector<std::string> progressAtListing;
  std::map<std::string, int> generated;  // pattern -> number of names

  std::vector<std::string> patterns;  // every folder listed, in order

  // The pattern is recorded before anything else, so patterns also lists folders that are made up
  // or whose listing fails.
  std::vector<std::string> ListFiles(const std::string& pattern) override {
    patterns.push_back(pattern);
    if (progressNow) progressAtListing.push_back(progressNow());
    auto it = generated.find(pattern);
    // Patterns that are not made up fall through to the fake's own files and failures.
    if (it == generated.end()) return FakeFileSystem::ListFiles(pattern);
    std::vector<std::string> names;
    names.reserve(size_t(it->second));
    // Names run from Sound0.WAV upward, so a count of 33000 ends at Sound32999.WAV.
    for (int i = 0; i < it->second; ++i) names.push_back("Sound" + std::to_string(i) + ".WAV");
    return names;
  }
};

class DatabaseLifecycleTest : public test::ServicesFixture {
 protected:
  SpyFileSystem fs;
  std::unique_ptr<DatabaseController> database;
  CommandTable commands;
  std::unique_ptr<Form> mainWindow;
  std::string dbPath;

  void SetUp() override {
    ServicesFixture::SetUp();
    // The spy replaces the fixture's file system before defaults are loaded and before the
    // controller is built.
    UseFileSystem(fs);
    LoadDefaults();
    mainWindow = std::make_unique<Form>(windows, "frmMain");
    services->AttachMainWindow(mainWindow.get(), nullptr);
    database = std::make_unique<DatabaseController>(*services, *services, *services, *services, *services, *services);
    // Press looks commands up in this table, so registration must come before any test presses a
    // key.
    database->RegisterCommands(commands);
    // Only the path is set here: no file exists at it until a test or a command creates one.
    dbPath = (tempDir / "new.sdb").string();
    services->Live().Database = dbPath;
    services->Live().MediaTypes = {{"WAV", "C:\\snd\\", ""}, {"MID", "C:\\midi\\", ""}, {"MP3", "C:\\empty\\", ""}};
    fs.progressNow = [this] {
      return services->Progress().Loaded() ? services->Progress().lblProgress->Caption() : std::string("<closed>");
    };
  }
  void TearDown() override {
    database.reset();
    ServicesFixture::TearDown();
  }

  // What a press of the key's toolbar button runs.
  void Press(const std::string& key) {
    // The ASSERT ends Press early for an unknown key. Otherwise the handler runs directly, with no
    // event wrapper around it.
    const Command* row = commands.FindKey(key);
    ASSERT_NE(row, nullptr) << key;
    EXPECT_TRUE(row->leavesPlayMode) << key;
    row->handler();
  }

  // Every record's file name and category, in store order, read from the file itself.
  std::vector<std::string> StoredRecords() {
    // The controller's copy is closed first so the file is read from disk rather than through an
    // open handle.
    database->CloseDatabase();
    TinyDB db;
    db.Open(dbPath);
    std::vector<std::string> out;
    for (db.MoveFirst(); db.HasCurrentRecord(); db.MoveNext()) {
      // Each entry is "file:category:" followed by artist, title and comment joined with no
      // separator, so "alarm.wav:0:" means category 0 with all three empty.
      out.push_back(db.Field("Filename").Text() + ":" + db.Field("Category").Text() + ":" + db.Field("Artist").Text() +
                    db.Field("Title").Text() + db.Field("Comment").Text());
      // The loop stops once the last record has been added, rather than relying on MoveNext to run
      // past the end.
      if (db.IsLast()) break;
    }
    return out;
  }

  // This is the single-folder form of the message. The multi-folder form, one line per folder,
  // appears in EveryFolderWithoutItsFilesIsNamedOnce.
  static constexpr const char* kNoMp3 =
      "No .MP3 files are in C:\\empty\\. Choose the folder that holds them in Configure, Media Files.";

  void ExpectOnlyMessage(const std::string& text, MsgIcon icon, const std::string& title) {
    // On failure, every message text is printed, not just the count.
    ASSERT_EQ(dialogs.messages.size(), 1u) << ::testing::PrintToString(dialogs.Texts());
    EXPECT_EQ(dialogs.messages[0].text, text);
    EXPECT_EQ(dialogs.messages[0].icon, icon);
    EXPECT_EQ(dialogs.messages[0].title, title);
  }

  // TinyDB writes the real file. The path is then added to the fake file system separately,
  // because the spy lists only what it is told about.
  void MakeRealDatabase() {
    TinyDB db;
    db.AddField("Filename", 0, 250);
    db.AddField("Category", 1);
    ASSERT_TRUE(db.Create(dbPath));
    fs.AddFile(dbPath);
  }
};

// Each type's files go in in name order, as NTFS lists them, whatever order the folder lists
// them in here.
TEST_F(DatabaseLifecycleTest, CreateAddsOrdinaryFilesOfEveryTypeInNameOrder) {
  // Only Beep.WAV and ALARM.wav count for WAV. The hidden and system files, the folder named like
  // a WAV, the file in the subfolder and the .txt file are all left out. Names are stored in lower
  // case, sorted by name within each type, with types in configured order: alarm, beep, then tune,
  // making the count of 3.
  fs.AddFile("C:\\snd\\Beep.WAV")
      .AddFile("C:\\snd\\hidden.wav", {.hidden = true})
      .AddFile("C:\\snd\\system.wav", {.system = true})
      .AddFolder("C:\\snd\\folder.wav")
      .AddFile("C:\\snd\\deeper\\inner.wav")
      .AddFile("C:\\snd\\readme.txt")
      .AddFile("C:\\snd\\ALARM.wav")
      .AddFile("C:\\midi\\Tune.MID")
      .AddFolder("C:\\empty");
  // This starts as true, so the check fails if no message is ever shown.
  bool mainEnabledAtMessage = true;
  std::string progressAtMessage;
  dialogs.onMessage = [&](const MessageRequest&) {
    mainEnabledAtMessage = mainWindow->Enabled();
    progressAtMessage = fs.progressNow();
  };

  Press("DCREATE");

  // The count first; then, once, the type whose folder held none of its files.
  ASSERT_EQ(dialogs.Texts(), (std::vector<std::string>{"Media files added to new database: 3.", kNoMp3}));
  for (const MessageRequest& m : dialogs.messages) {
    EXPECT_EQ(m.icon, MsgIcon::Information);
    EXPECT_EQ(m.title, "Echolark");
    EXPECT_EQ(m.buttons, MsgButtons::OK);
  }
  // During the messages the main window is disabled and the progress window is already closed.
  // Afterwards the main window is enabled again.
  EXPECT_FALSE(mainEnabledAtMessage);
  EXPECT_EQ(progressAtMessage, "<closed>");
  EXPECT_TRUE(mainWindow->Enabled());
  // One caption is recorded per listing, in listing order.
  EXPECT_EQ(fs.progressAtListing, (std::vector<std::string>{"Creating database", "Please wait, adding WAV records",
                                                            "Please wait, adding MID records"}));
  EXPECT_TRUE(services->Db().IsOpen());
  EXPECT_EQ(StoredRecords(), (std::vector<std::string>{"alarm.wav:0:", "beep.wav:0:", "tune.mid:0:"}));
}

TEST_F(DatabaseLifecycleTest, NoMediaTypesMakesAnEmptyDatabase) {
  // With no media types nothing is listed, yet the database file is still created and the count
  // reads 0.
  services->Live().MediaTypes.clear();
  Press("DCREATE");
  ExpectOnlyMessage("Media files added to new database: 0.", MsgIcon::Information, "Echolark");
  EXPECT_TRUE(std::filesystem::exists(dbPath));
  EXPECT_TRUE(StoredRecords().empty());
}

// Several folders without files of their type (also one that does not exist) are named in
// one message after the count, each type and folder once.
TEST_F(DatabaseLifecycleTest, EveryFolderWithoutItsFilesIsNamedOnce) {
  // The duplicate WAV entries, "C:\snd\" and "C:\snd", name the same folder and are reported once
  // with a trailing backslash. C:\midi without a backslash still finds one.mid. tune.mid in the
  // WAV folder is not a WAV, so the count is 1.
  fs.AddFile("C:\\snd\\tune.mid").AddFile("C:\\midi\\one.mid");
  services->Live().MediaTypes = {{"WAV", "C:\\snd\\", ""},
                                 {"MID", "C:\\midi", ""},
                                 {"MP3", "C:\\gone\\", ""},
                                 {"WAV", "C:\\snd", ""}};
  Press("DCREATE");
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"Media files added to new database: 1.",
                                                       "No .WAV files are in C:\\snd\\.\n"
                                                       "No .MP3 files are in C:\\gone\\.\n"
                                                       "Choose the folders that hold them in Configure, Media Files."}));
}

TEST_F(DatabaseLifecycleTest, CreateNeverOverwritesAnExistingDatabase) {
  // The path exists only in the fake. The real check below shows that no file was written.
  fs.AddFile(dbPath);  // known to the file system only: nothing may be written at the path
  Press("DCREATE");
  ExpectOnlyMessage(
      "The database already exists.  Please use the Delete Database icon to remove the existing database first.",
      MsgIcon::Stop, "Error");
  EXPECT_FALSE(std::filesystem::exists(dbPath));
  EXPECT_FALSE(services->Db().IsOpen());
}

TEST_F(DatabaseLifecycleTest, StoreThatCannotMakeTheFileIsReportedAsNoOutput) {
  // The folder in this path is never created, so the store cannot make the file.
  services->Live().Database = (tempDir / "missing-folder" / "x.sdb").string();
  Press("DCREATE");
  ExpectOnlyMessage("Unable to open the database for output.", MsgIcon::Exclamation, "Echolark");
  // The progress window is closed and the main window is enabled again, even on this early
  // failure.
  EXPECT_FALSE(services->Progress().Loaded());
  EXPECT_TRUE(mainWindow->Enabled());
}

// A creation that fails part-way says so and leaves no database: the next one starts clean.
TEST_F(DatabaseLifecycleTest, FailedCreationLeavesNoDatabaseAndTheNextSucceeds) {
  fs.AddFile("C:\\snd\\one.wav").AddFile("C:\\snd\\two.wav").AddFile("C:\\midi\\three.mid");
  // The failure is limited to the MID listing, so the WAV files have already been added when
  // creation breaks off.
  fs.Fail(test::FsOp::ListFiles, "The device is not ready.", "C:\\midi\\*.MID");

  Press("DCREATE");

  ASSERT_EQ(dialogs.messages.size(), 2u);
  // The file-system error text is appended on a new line below the fixed text.
  EXPECT_EQ(dialogs.messages[0].text, "Unable to add records to the database.\nThe device is not ready.");
  EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Stop);
  EXPECT_EQ(dialogs.messages[0].title, "Error");
  EXPECT_EQ(dialogs.messages[1].text, "Database creation failed.");
  EXPECT_EQ(dialogs.messages[1].icon, MsgIcon::Stop);
  EXPECT_EQ(dialogs.messages[1].title, "Echolark");
  EXPECT_FALSE(services->Progress().Loaded());
  EXPECT_TRUE(mainWindow->Enabled());
  EXPECT_FALSE(services->Db().IsOpen());
  EXPECT_FALSE(std::filesystem::exists(dbPath));
  // Neither the database nor a file at dbPath plus ".elark-new" is left behind.
  EXPECT_FALSE(std::filesystem::exists(dbPath + ".elark-new"));

  fs.ClearFailures();
  dialogs.messages.clear();
  Press("DCREATE");
  // Once the failure is cleared, the retry finds no leftovers and adds the same three files, WAV
  // before MID.
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"Media files added to new database: 3.", kNoMp3}));
  EXPECT_EQ(StoredRecords(), (std::vector<std::string>{"one.wav:0:", "two.wav:0:", "three.mid:0:"}));
}

// More files than a 16-bit count holds are all added and counted truly.
TEST_F(DatabaseLifecycleTest, CollectionBeyondSixteenBitsIsAddedWhole) {
  // 33000 made-up WAV names plus one MID make 33001, above the 32767 largest signed 16-bit value.
  fs.generated["C:\\snd\\*.WAV"] = 33000;
  fs.AddFile("C:\\midi\\last.mid");
  Press("DCREATE");
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"Media files added to new database: 33001.", kNoMp3}));
  EXPECT_EQ(services->Db().RecordCount(), 33001);
  // Searches use the lowered stored form of the made-up name Sound32999.WAV.
  services->Db().Search("Filename", "=", "sound32999.wav");
  EXPECT_FALSE(services->Db().NoMatch());
  services->Db().Search("Filename", "=", "last.mid");
  EXPECT_FALSE(services->Db().NoMatch());
}

// A type without extension or folder adds nothing (it would list the current folder);
// a folder without its final backslash is still that folder.
TEST_F(DatabaseLifecycleTest, IncompleteMediaTypesAddNothingAndFoldersNeedNoBackslash) {
  fs.AddFile("C:\\snd\\one.wav").AddFile("C:\\midi\\tune.mid").AddFile("other.wav");
  // The first entry has no extension and the second no folder, so neither is listed, and other.wav
  // in the current folder is never added. Neither skipped type is named in a message either.
  services->Live().MediaTypes = {{"", "C:\\snd\\", ""}, {"WAV", "", ""}, {"MID", "C:\\midi", ""}};
  Press("DCREATE");
  ExpectOnlyMessage("Media files added to new database: 1.", MsgIcon::Information, "Echolark");
  EXPECT_EQ(fs.patterns, std::vector<std::string>{"C:\\midi\\*.MID"});
  EXPECT_EQ(StoredRecords(), std::vector<std::string>{"tune.mid:0:"});
}

TEST_F(DatabaseLifecycleTest, RelativeDatabasePathIsTakenFromTheProgramFolder) {
  struct Case { const char* given; const char* used; };
  // Bare and subfolder names are resolved under the program folder C:\Echolark\. Drive paths, UNC
  // paths and paths starting with a single backslash are kept as given.
  for (const Case& c : {Case{"rel.sdb", "C:\\Echolark\\rel.sdb"}, Case{"data\\x.sdb", "C:\\Echolark\\data\\x.sdb"},
                        Case{"D:\\x.sdb", "D:\\x.sdb"}, Case{"\\\\server\\share\\x.sdb", "\\\\server\\share\\x.sdb"},
                        Case{"\\x.sdb", "\\x.sdb"}}) {
    services->Live().Database = c.given;
    EXPECT_EQ(services->DatabasePath(), c.used) << c.given;
  }
  services->Live().LogFile = "Elark32.cat";
  // The log file path follows the same rule as the database path.
  EXPECT_EQ(services->LogFilePath(), "C:\\Echolark\\Elark32.cat");

  // The file looked for is the one in the program's folder.
  services->Live().Database = "rel.sdb";
  // The file exists at the resolved path in the fake only, with no database behind it, so delete
  // refuses it and names it by the full path.
  fs.AddFile("C:\\Echolark\\rel.sdb");
  Press("DDELETE");
  ExpectOnlyMessage("The file C:\\Echolark\\rel.sdb is not a sound database.  It has not been deleted.",
                    MsgIcon::Stop, "Error");
}

TEST(DatabaseFileName, LowersLettersAndKeepsTheRest) {
  // ASCII letters are lowered and every other character is kept.
  EXPECT_EQ(DatabaseFileName("Beep-01 (Loud).WAV"), "beep-01 (loud).wav");
  EXPECT_EQ(DatabaseFileName("\xC3\x89T\xC3\x89.MID"), "\xC3\xA9t\xC3\xA9.mid");  // ÉTÉ
  // A byte that is not valid UTF-8 is passed through unchanged, while the ASCII letters around it
  // are still lowered.
  EXPECT_EQ(DatabaseFileName("A\xFF" "B"), "a\xFF" "b");                           // not UTF-8: bytes kept
}

TEST_F(DatabaseLifecycleTest, DeleteAsksThenClosesAndDeletes) {
  MakeRealDatabase();
  ASSERT_TRUE(database->OpenDatabase());

  // Answering No leaves both the file and the open database as they were.
  dialogs.answers = {MsgAnswer::No};
  Press("DDELETE");
  ExpectOnlyMessage("Delete the existing database (this operation cannot be undone)?", MsgIcon::Question, "Echolark");
  EXPECT_EQ(dialogs.messages[0].buttons, MsgButtons::YesNo);
  // The default button is the second one, No, in a Yes/No box.
  EXPECT_EQ(dialogs.messages[0].defaultButton, 2);
  EXPECT_TRUE(fs.FileExists(dbPath));
  EXPECT_TRUE(services->Db().IsOpen());

  dialogs.messages.clear();
  dialogs.answers = {MsgAnswer::Yes};
  Press("DDELETE");
  // The question is the only message, and the database is closed before its file is deleted.
  EXPECT_EQ(dialogs.messages.size(), 1u);
  EXPECT_FALSE(fs.FileExists(dbPath));
  EXPECT_FALSE(services->Db().IsOpen());
}

TEST_F(DatabaseLifecycleTest, DeleteReportsMissingDatabaseAndFailedDelete) {
  // With no file at the path, delete stops before asking anything.
  Press("DDELETE");
  ExpectOnlyMessage(
      "The database does not exist.  Use the Create Database icon to prepare a new database.", MsgIcon::Stop,
      "Error");

  MakeRealDatabase();
  // Every delete fails from here on, so after Yes the question is followed by the error, and the
  // file stays.
  fs.Fail(test::FsOp::Delete, "Access is denied.");
  dialogs.messages.clear();
  dialogs.answers = {MsgAnswer::Yes};
  Press("DDELETE");
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[1].text, "Unable to delete the database.\nAccess is denied.");
  EXPECT_EQ(dialogs.messages[1].icon, MsgIcon::Exclamation);
  EXPECT_EQ(dialogs.messages[1].title, "Echolark");
  EXPECT_TRUE(fs.FileExists(dbPath));
}

// The path may name any of the user's files: only a sound database is deleted, and with
// it the database's own leftovers.
TEST_F(DatabaseLifecycleTest, DeleteTakesOnlyASoundDatabaseAndItsLeftovers) {
  { std::FILE* f = std::fopen(dbPath.c_str(), "wb"); std::fputs("Dear diary, today I wrote a letter.", f); std::fclose(f); }
  // The file written just above holds plain text, so delete must refuse it even after a Yes.
  fs.AddFile(dbPath);
  dialogs.answers = {MsgAnswer::Yes};
  Press("DDELETE");
  ExpectOnlyMessage("The file " + dbPath + " is not a sound database.  It has not been deleted.", MsgIcon::Stop,
                    "Error");
  EXPECT_TRUE(fs.FileExists(dbPath));
  EXPECT_TRUE(std::filesystem::exists(dbPath));

  std::filesystem::remove(dbPath);
  MakeRealDatabase();
  // The "-journal" and ".elark-new" files count as the database's leftovers and are deleted with
  // it. The ".bak" file does not.
  fs.AddFile(dbPath + "-journal").AddFile(dbPath + ".elark-new").AddFile(dbPath + ".bak");
  dialogs.messages.clear();
  dialogs.answers = {MsgAnswer::Yes};
  Press("DDELETE");
  EXPECT_EQ(dialogs.messages.size(), 1u);  // the question only
  EXPECT_FALSE(fs.FileExists(dbPath));
  EXPECT_FALSE(fs.FileExists(dbPath + "-journal"));
  EXPECT_FALSE(fs.FileExists(dbPath + ".elark-new"));
  EXPECT_TRUE(fs.FileExists(dbPath + ".bak"));  // not the database's: left alone
}

TEST_F(DatabaseLifecycleTest, MaintainNeedsADatabase) {
  // With no database file, maintain stops before opening anything.
  Press("DMAINTAIN");
  ExpectOnlyMessage(
      "The database does not exist.  Use the Create Database icon to prepare a new database before using this icon.",
      MsgIcon::Stop, "Error");
  EXPECT_FALSE(services->Db().IsOpen());
}

TEST_F(DatabaseLifecycleTest, MaintainWarnsWhileMircRunsThenOpensTheDatabase) {
  MakeRealDatabase();
  // The folders exist but hold no files, so all three types are named.
  for (const char* folder : {"C:\\snd", "C:\\midi", "C:\\empty"}) fs.AddFolder(folder);
  // The main window is shown first so that maintain hiding it can be observed.
  mainWindow->Show();
  // A top-level window of class "mIRC" is present, and that is what triggers the warning.
  windows.topLevelClasses.insert("mIRC");
  Press("DMAINTAIN");
  // The warning first; the scan then finds the three folders without their files.
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"Please ensure you leave all IRC channels before proceeding.",
                                                       "No .WAV files are in C:\\snd\\.\n"
                                                       "No .MID files are in C:\\midi\\.\n"
                                                       "No .MP3 files are in C:\\empty\\.\n"
                                                       "Choose the folders that hold them in Configure, Media Files."}));
  EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Exclamation);
  EXPECT_TRUE(services->Db().IsOpen());
  // The maintain window opens anyway, and the main window steps aside for it.
  ASSERT_NE(database->Maintenance(), nullptr);
  EXPECT_TRUE(database->Maintenance()->Visible());
  EXPECT_FALSE(mainWindow->Visible());
}

TEST_F(DatabaseLifecycleTest, MaintainStopsWhenTheDatabaseWillNotOpen) {
  // The path is listed, but nothing is there that the store can open, so maintain reports the
  // failed open and leaves the database closed.
  fs.AddFile(dbPath);  // listed, but no file the store can open
  Press("DMAINTAIN");
  ExpectOnlyMessage("The attempt to open the database failed.", MsgIcon::Stop, "Error");
  EXPECT_FALSE(services->Db().IsOpen());
}

}  // namespace
}  // namespace elark
