#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "core/database/basDatabase.h"
#include "fakes/AppFixture.h"

namespace elark {
namespace {

// Sees whether the maintain window was asked for.
class DbApp : public Application {
 public:
  using Application::Application;
  int maintainShown = 0;
  bool maintainThrows = false;
  void ShowMaintainWindow() override {
    ++maintainShown;
    if (maintainThrows) throw PlatformError("Object was unloaded.");
  }
};

// Notes the progress text at each folder listing, and can list a made-up folder of
// any size without holding its entries.
class SpyFileSystem : public test::FakeFileSystem {
 public:
  std::function<std::string()> progressNow;
  std::vector<std::string> progressAtListing;
  std::map<std::string, int> generated;  // pattern -> number of names

  std::vector<std::string> ListFiles(const std::string& pattern) override {
    if (progressNow) progressAtListing.push_back(progressNow());
    auto it = generated.find(pattern);
    if (it == generated.end()) return FakeFileSystem::ListFiles(pattern);
    std::vector<std::string> names;
    names.reserve(size_t(it->second));
    for (int i = 0; i < it->second; ++i) names.push_back("Sound" + std::to_string(i) + ".WAV");
    return names;
  }
};

class DatabaseLifecycleTest : public test::AppFixtureT<DbApp> {
 protected:
  SpyFileSystem fs;
  std::string dbPath;

  void SetUp() override {
    AppFixtureT::SetUp();
    app = std::make_unique<DbApp>(Platform{store, dialogs, windows, dde, fs, shell, random, "C:\\Echolark"});
    Start();
    dbPath = (tempDir / "new.sdb").string();
    app->settings.Database = dbPath;
    app->settings.MediaTypes = {{"WAV", "C:\\snd\\", ""}, {"MID", "C:\\midi\\", ""}, {"MP3", "C:\\empty\\", ""}};
    fs.progressNow = [this] {
      return app->progress->Loaded() ? app->progress->lblProgress->Caption() : std::string("<closed>");
    };
  }

  // Every record's file name and category, in store order, read from the file itself.
  std::vector<std::string> StoredRecords() {
    app->CloseDatabase();
    TinyDB db;
    db.Open(dbPath);
    std::vector<std::string> out;
    for (db.MoveFirst(); db.HasCurrentRecord(); db.MoveNext()) {
      out.push_back(db.Field("Filename").Text() + ":" + db.Field("Category").Text() + ":" + db.Field("Artist").Text() +
                    db.Field("Title").Text() + db.Field("Comment").Text());
      if (db.IsLast()) break;
    }
    return out;
  }

  void ExpectOnlyMessage(const std::string& text, MsgIcon icon, const std::string& title) {
    ASSERT_EQ(dialogs.messages.size(), 1u) << ::testing::PrintToString(dialogs.Texts());
    EXPECT_EQ(dialogs.messages[0].text, text);
    EXPECT_EQ(dialogs.messages[0].icon, icon);
    EXPECT_EQ(dialogs.messages[0].title, title);
  }

  void MakeRealDatabase() {
    TinyDB db;
    db.AddField("Filename", 0, 250);
    db.AddField("Category", 1);
    ASSERT_TRUE(db.Create(dbPath));
    fs.AddFile(dbPath);
  }
};

TEST_F(DatabaseLifecycleTest, CreateAddsOrdinaryFilesOfEveryTypeInListingOrder) {
  fs.AddFile("C:\\snd\\Beep.WAV")
      .AddFile("C:\\snd\\hidden.wav", {.hidden = true})
      .AddFile("C:\\snd\\system.wav", {.system = true})
      .AddFolder("C:\\snd\\folder.wav")
      .AddFile("C:\\snd\\deeper\\inner.wav")
      .AddFile("C:\\snd\\readme.txt")
      .AddFile("C:\\snd\\ALARM.wav")
      .AddFile("C:\\midi\\Tune.MID")
      .AddFolder("C:\\empty");
  bool mainEnabledAtMessage = true;
  std::string progressAtMessage;
  dialogs.onMessage = [&](const MessageRequest&) {
    mainEnabledAtMessage = app->main->Enabled();
    progressAtMessage = fs.progressNow();
  };

  app->Dispatch("DCREATE");

  ExpectOnlyMessage("Media files added to new database: 3.", MsgIcon::Information, "Echolark");
  EXPECT_FALSE(mainEnabledAtMessage);
  EXPECT_EQ(progressAtMessage, "<closed>");
  EXPECT_TRUE(app->main->Enabled());
  EXPECT_EQ(fs.progressAtListing, (std::vector<std::string>{"Creating database", "Please wait, adding WAV records",
                                                            "Please wait, adding MID records"}));
  EXPECT_TRUE(app->tdbMain.IsOpen());
  EXPECT_EQ(StoredRecords(), (std::vector<std::string>{"beep.wav:0:", "alarm.wav:0:", "tune.mid:0:"}));
}

TEST_F(DatabaseLifecycleTest, NoMediaTypesMakesAnEmptyDatabase) {
  app->settings.MediaTypes.clear();
  app->Dispatch("DCREATE");
  ExpectOnlyMessage("Media files added to new database: 0.", MsgIcon::Information, "Echolark");
  EXPECT_TRUE(std::filesystem::exists(dbPath));
  EXPECT_TRUE(StoredRecords().empty());
}

TEST_F(DatabaseLifecycleTest, CreateNeverOverwritesAnExistingDatabase) {
  fs.AddFile(dbPath);  // known to the file system only: nothing may be written at the path
  app->Dispatch("DCREATE");
  ExpectOnlyMessage(
      "The database already exists.  Please use the Delete Database icon to remove the existing database first.",
      MsgIcon::Stop, "Error");
  EXPECT_FALSE(std::filesystem::exists(dbPath));
  EXPECT_FALSE(app->tdbMain.IsOpen());
}

TEST_F(DatabaseLifecycleTest, StoreThatCannotMakeTheFileIsReportedAsNoOutput) {
  app->settings.Database = (tempDir / "missing-folder" / "x.sdb").string();
  app->Dispatch("DCREATE");
  ExpectOnlyMessage("Unable to open the database for output.", MsgIcon::Exclamation, "Echolark");
  EXPECT_FALSE(app->progress->Loaded());
  EXPECT_TRUE(app->main->Enabled());
}

TEST_F(DatabaseLifecycleTest, FailurePartWayKeepsTheRecordsAddedSoFar) {
  fs.AddFile("C:\\snd\\one.wav").AddFile("C:\\snd\\two.wav").AddFile("C:\\midi\\three.mid");
  fs.Fail(test::FsOp::ListFiles, "The device is not ready.", "C:\\midi\\*.MID");

  app->Dispatch("DCREATE");

  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[0].text, "Unable to add records to the database.\nThe device is not ready.");
  EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Stop);
  EXPECT_EQ(dialogs.messages[0].title, "Error");
  EXPECT_EQ(dialogs.messages[1].text, "Database creation failed.");
  EXPECT_EQ(dialogs.messages[1].icon, MsgIcon::Stop);
  EXPECT_EQ(dialogs.messages[1].title, "Echolark");
  EXPECT_FALSE(app->progress->Loaded());
  EXPECT_TRUE(app->main->Enabled());
  EXPECT_EQ(StoredRecords(), (std::vector<std::string>{"one.wav:0:", "two.wav:0:"}));
  // The file stays, so a second attempt only says it exists.
  fs.AddFile(dbPath);
  dialogs.messages.clear();
  app->Dispatch("DCREATE");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_NE(dialogs.messages[0].text.find("already exists"), std::string::npos);
}

// More files than a 16-bit count holds are all added and counted truly.
TEST_F(DatabaseLifecycleTest, CollectionBeyondSixteenBitsIsAddedWhole) {
  fs.generated["C:\\snd\\*.WAV"] = 33000;
  fs.AddFile("C:\\midi\\last.mid");
  app->Dispatch("DCREATE");
  ExpectOnlyMessage("Media files added to new database: 33001.", MsgIcon::Information, "Echolark");
  EXPECT_EQ(app->tdbMain.RecordCount(), 33001);
  app->tdbMain.Search("Filename", "=", "sound32999.wav");
  EXPECT_FALSE(app->tdbMain.NoMatch());
  app->tdbMain.Search("Filename", "=", "last.mid");
  EXPECT_FALSE(app->tdbMain.NoMatch());
}

TEST(DatabaseFileName, LowersLettersAndKeepsTheRest) {
  EXPECT_EQ(DatabaseFileName("Beep-01 (Loud).WAV"), "beep-01 (loud).wav");
  EXPECT_EQ(DatabaseFileName("\xC3\x89T\xC3\x89.MID"), "\xC3\xA9t\xC3\xA9.mid");  // ÉTÉ
  EXPECT_EQ(DatabaseFileName("A\xFF" "B"), "a\xFF" "b");                           // not UTF-8: bytes kept
}

TEST_F(DatabaseLifecycleTest, DeleteAsksThenClosesAndDeletes) {
  MakeRealDatabase();
  ASSERT_TRUE(app->OpenDatabase());

  dialogs.answers = {MsgAnswer::No};
  app->Dispatch("DDELETE");
  ExpectOnlyMessage("Delete the existing database (this operation cannot be undone)?", MsgIcon::Question, "Echolark");
  EXPECT_EQ(dialogs.messages[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(dialogs.messages[0].defaultButton, 2);
  EXPECT_TRUE(fs.FileExists(dbPath));
  EXPECT_TRUE(app->tdbMain.IsOpen());

  dialogs.messages.clear();
  dialogs.answers = {MsgAnswer::Yes};
  app->Dispatch("DDELETE");
  EXPECT_EQ(dialogs.messages.size(), 1u);
  EXPECT_FALSE(fs.FileExists(dbPath));
  EXPECT_FALSE(app->tdbMain.IsOpen());
}

TEST_F(DatabaseLifecycleTest, DeleteReportsMissingDatabaseAndFailedDelete) {
  app->Dispatch("DDELETE");
  ExpectOnlyMessage(
      "The database does not exist.  Use the Create Database icon to prepare a new database.", MsgIcon::Stop,
      "Error");

  fs.AddFile(dbPath);
  fs.Fail(test::FsOp::Delete, "Access is denied.");
  dialogs.messages.clear();
  dialogs.answers = {MsgAnswer::Yes};
  app->Dispatch("DDELETE");
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[1].text, "Unable to delete the database.\nAccess is denied.");
  EXPECT_EQ(dialogs.messages[1].icon, MsgIcon::Exclamation);
  EXPECT_EQ(dialogs.messages[1].title, "Echolark");
  EXPECT_TRUE(fs.FileExists(dbPath));
}

TEST_F(DatabaseLifecycleTest, MaintainNeedsADatabase) {
  app->Dispatch("DMAINTAIN");
  ExpectOnlyMessage(
      "The database does not exist.  Use the Create Database icon to prepare a new database before using this icon.",
      MsgIcon::Stop, "Error");
  EXPECT_EQ(app->maintainShown, 0);
}

TEST_F(DatabaseLifecycleTest, MaintainWarnsWhileMircRunsThenOpensTheWindow) {
  MakeRealDatabase();
  windows.topLevelClasses.insert("mIRC");
  app->maintainThrows = true;  // a window that unloads itself is no failure here
  app->Dispatch("DMAINTAIN");
  ExpectOnlyMessage("Please ensure you leave all IRC channels before proceeding.", MsgIcon::Exclamation, "Echolark");
  EXPECT_TRUE(app->tdbMain.IsOpen());
  EXPECT_EQ(app->maintainShown, 1);
}

TEST_F(DatabaseLifecycleTest, MaintainStopsWhenTheDatabaseWillNotOpen) {
  fs.AddFile(dbPath);  // listed, but no file the store can open
  app->Dispatch("DMAINTAIN");
  ExpectOnlyMessage("The attempt to open the database failed.", MsgIcon::Stop, "Error");
  EXPECT_EQ(app->maintainShown, 0);
}

}  // namespace
}  // namespace elark
