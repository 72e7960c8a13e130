#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

#include "core/ports/PlatformError.h"
#include "store/TinyDB.h"

namespace elark {
namespace {

namespace fs = std::filesystem;

std::string U8(const fs::path& p) {
  auto s = p.u8string();
  return std::string(s.begin(), s.end());
}

fs::path FromU8(const std::string& s) {
  return fs::path(std::u8string(reinterpret_cast<const char8_t*>(s.data()), s.size()));
}

// A fresh folder per test, removed afterwards.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("elark_store_" + std::string(info->name()) + "_" +
            std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "_" +
            std::to_string(counter++));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  std::string PathIn(const std::string& name) const { return U8(dir_ / FromU8(name)); }

  static void DefineSoundRecord(TinyDB& db) {
    db.ResetFields();
    db.AddField("Filename", 0, 250);
    db.AddField("Category", 1);
    db.AddField("Artist", 0, 40);
    db.AddField("Title", 0, 40);
    db.AddField("Comment", 0, 80);
  }

  // A new open database holding one record per name, in that order.
  std::string MakeDb(TinyDB& db, const std::vector<std::string>& names, const std::string& file = "sounds.tdb") {
    std::string path = PathIn(file);
    DefineSoundRecord(db);
    EXPECT_TRUE(db.Create(path)) << db.LastError();
    db.Open(path);
    EXPECT_TRUE(db.IsOpen()) << db.LastError();
    TinyDB::Bulk bulk(db);
    for (const auto& name : names) {
      db.AddNew();
      db.SetField("Filename", name);
      db.SetField("Category", 0);
    }
    bulk.Commit();
    return path;
  }

  // Every record's file name in store order, "*" after a marked one.
  static std::vector<std::string> Walk(TinyDB& db) {
    std::vector<std::string> seen;
    db.MoveFirst();
    if (db.RecordCount() == 0) return seen;
    while (true) {
      seen.push_back(db.GetField("Filename") + (db.IsDeleted() ? "*" : ""));
      if (db.IsLast()) break;
      db.MoveNext();
    }
    return seen;
  }

  static std::vector<std::string> SearchAll(TinyDB& db, const std::string& field, const std::string& op,
                                            const std::string& value) {
    std::vector<std::string> found;
    db.Search(field, op, value);
    while (!db.NoMatch()) {
      found.push_back(db.GetField("Filename"));
      db.SearchNext();
    }
    return found;
  }

  fs::path dir_;
};

using Names = std::vector<std::string>;

std::string NumberedName(const char* stem, int number, const char* extension) {
  std::string name = stem;
  name += std::to_string(number);
  name += extension;
  return name;
}

// --- create, open, fields ---------------------------------------------------

TEST_F(StoreTest, CreateMakesAnEmptyDatabaseWithTheFieldList) {
  TinyDB db;
  DefineSoundRecord(db);
  std::string path = PathIn("new.tdb");
  ASSERT_TRUE(db.Create(path)) << db.LastError();
  EXPECT_FALSE(db.IsOpen());  // Create does not open
  EXPECT_TRUE(fs::is_regular_file(FromU8(path)));
  EXPECT_FALSE(fs::exists(FromU8(TinyDB::RebuildFileFor(path))));

  db.Open(path);
  ASSERT_TRUE(db.IsOpen()) << db.LastError();
  EXPECT_EQ(db.RecordCount(), 0);
  ASSERT_EQ(db.Fields().size(), 5u);
  EXPECT_EQ(db.Fields()[0].name, "Filename");
  EXPECT_EQ(db.Fields()[0].size, 250);
  EXPECT_EQ(db.Fields()[1].name, "Category");
  EXPECT_EQ(db.Fields()[1].type, TinyDB::kNumber);
  EXPECT_EQ(db.Fields()[4].name, "Comment");
  EXPECT_EQ(db.Fields()[4].size, 80);

  // An empty store has no current record; both ends are "reached".
  db.MoveFirst();
  EXPECT_FALSE(db.HasCurrentRecord());
  EXPECT_TRUE(db.IsFirst());
  EXPECT_TRUE(db.IsLast());
  EXPECT_THROW(db.GetField("Filename"), PlatformError);
  db.Close();
  EXPECT_FALSE(db.IsOpen());
}

TEST_F(StoreTest, CreateNeverOverwritesAndReportsWhyItFailed) {
  TinyDB db;
  std::string path = PathIn("x.tdb");
  db.ResetFields();
  EXPECT_FALSE(db.Create(path));
  EXPECT_NE(db.LastError().find("No fields"), std::string::npos) << db.LastError();

  { std::ofstream(FromU8(path)) << "user's own file"; }
  DefineSoundRecord(db);
  EXPECT_FALSE(db.Create(path));
  EXPECT_NE(db.LastError().find("already exists"), std::string::npos) << db.LastError();
  std::ifstream in(FromU8(path));
  std::string content;
  std::getline(in, content);
  EXPECT_EQ(content, "user's own file");

  std::string nowhere = U8(dir_ / "no such folder" / "y.tdb");
  EXPECT_FALSE(db.Create(nowhere));
  EXPECT_FALSE(db.LastError().empty());
  EXPECT_FALSE(fs::exists(FromU8(nowhere)));
}

TEST_F(StoreTest, AddFieldRejectsBadDefinitions) {
  TinyDB db;
  db.AddField("Filename", 0, 250);
  EXPECT_THROW(db.AddField("filename", 0, 10), PlatformError);  // names ignore case
  EXPECT_THROW(db.AddField("", 0, 10), PlatformError);
  EXPECT_THROW(db.AddField("Odd", 2, 10), PlatformError);
  EXPECT_THROW(db.AddField("NoRoom", 0, 0), PlatformError);
  db.AddField("Category", 1);
  EXPECT_EQ(db.DefinedFields().size(), 2u);
  db.ResetFields();
  EXPECT_TRUE(db.DefinedFields().empty());
}

TEST_F(StoreTest, FieldWritesAreStoredAtOnceAndSurviveReopening) {
  TinyDB db;
  std::string path = MakeDb(db, {});
  db.AddNew();
  db.Field("Filename") = "beep.wav";
  db.Field("Category") = "7";  // decimal text
  db.SetField("Artist", std::string("Anna"));
  db.SetField("Title", "Ünïcødé title");
  db.AddNew();
  db.SetField("Filename", "two.mid");
  db.SetField("Category", 30);

  // Another store on the same file sees every write without any close.
  TinyDB other;
  other.Open(path);
  ASSERT_TRUE(other.IsOpen()) << other.LastError();
  ASSERT_EQ(other.RecordCount(), 2);
  other.MoveFirst();
  EXPECT_EQ(other.GetField("Filename"), "beep.wav");
  EXPECT_EQ(other.GetField("category"), "7");  // field names ignore case
  EXPECT_EQ(other.GetNumber("Category"), 7);
  EXPECT_EQ(other.GetField("Artist"), "Anna");
  EXPECT_EQ(other.GetField("Title"), "Ünïcødé title");
  EXPECT_EQ(other.GetField("Comment"), "");  // empty until written
  other.MoveNext();
  EXPECT_EQ(std::string(other.Field("Filename")), "two.mid");
  EXPECT_EQ(other.Field("Category").Number(), 30);
}

TEST_F(StoreTest, NumberFieldTakesNumbersOrTheirDecimalTextOnly) {
  TinyDB db;
  MakeDb(db, {"a.wav"});
  db.MoveFirst();
  db.SetField("Category", " 12 ");
  EXPECT_EQ(db.GetField("Category"), "12");
  db.SetField("Category", -3);
  EXPECT_EQ(db.GetNumber("Category"), -3);
  for (const char* bad : {"", "abc", "1.5", "12x", "0x10", "99999999999999999999"}) {
    EXPECT_THROW(db.SetField("Category", bad), PlatformError) << bad;
  }
  EXPECT_EQ(db.GetNumber("Category"), -3);
  EXPECT_NE(db.LastError().find("Category"), std::string::npos);
}

TEST_F(StoreTest, TextIsCutToTheFieldSizeInCharacters) {
  TinyDB db;
  MakeDb(db, {"a.wav"});
  db.MoveFirst();
  db.SetField("Artist", std::string(45, 'x'));
  EXPECT_EQ(db.GetField("Artist"), std::string(40, 'x'));
  std::string wide;
  for (int i = 0; i < 45; ++i) wide += "é";  // two bytes each
  db.SetField("Artist", wide);
  EXPECT_EQ(db.GetField("Artist"), wide.substr(0, 80));
  db.SetField("Comment", 42);  // a number into a text field is its decimal text
  EXPECT_EQ(db.GetField("Comment"), "42");
  EXPECT_THROW(db.GetNumber("Artist"), PlatformError);
}

// --- order and walking ----------------------------------------------------------

TEST_F(StoreTest, RecordsStayInInsertionOrderWithTheirNumbers) {
  TinyDB db;
  MakeDb(db, {"zeta.wav", "alpha.wav", "mid.wav"});
  EXPECT_EQ(db.RecordCount(), 3);
  EXPECT_EQ(db.RecordNumber(), 2);  // AddNew made the last one current
  EXPECT_EQ(Walk(db), (Names{"zeta.wav", "alpha.wav", "mid.wav"}));

  db.MoveFirst();
  EXPECT_EQ(db.RecordNumber(), 0);
  EXPECT_TRUE(db.IsFirst());
  EXPECT_FALSE(db.IsLast());
  db.MovePrevious();  // stays on the first
  EXPECT_EQ(db.RecordNumber(), 0);
  db.MoveNext();
  EXPECT_EQ(db.RecordNumber(), 1);
  EXPECT_FALSE(db.IsFirst());
  EXPECT_FALSE(db.IsLast());
  db.MoveNext();
  EXPECT_TRUE(db.IsLast());
  db.MoveNext();  // stays on the last
  EXPECT_EQ(db.RecordNumber(), 2);
  EXPECT_EQ(db.GetField("Filename"), "mid.wav");
  db.MovePrevious();
  EXPECT_EQ(db.GetField("Filename"), "alpha.wav");

  db.Close();
  TinyDB again;
  again.Open(PathIn("sounds.tdb"));
  EXPECT_EQ(again.RecordNumber(), 0);  // Open makes the first record current
  EXPECT_EQ(Walk(again), (Names{"zeta.wav", "alpha.wav", "mid.wav"}));
}

TEST_F(StoreTest, OneRecordIsBothFirstAndLast) {
  TinyDB db;
  MakeDb(db, {"only.wav"});
  db.MoveFirst();
  EXPECT_TRUE(db.IsFirst());
  EXPECT_TRUE(db.IsLast());
  EXPECT_EQ(Walk(db), (Names{"only.wav"}));
}

// --- search --------------------------------------------------------------------------

struct SearchCase {
  const char* field;
  const char* op;
  const char* value;
  Names expected;
};

TEST_F(StoreTest, SearchOperatorsFollowTheirCaseAndWildcardRules) {
  TinyDB db;
  MakeDb(db, {"beep.wav", "Beep.wav", "song.mid", "100%.wav", "a_b.wav", "axb.wav", "bwav", "été.wav", "music.WAV"});
  const std::vector<SearchCase> cases = {
      {"Filename", "=", "beep.wav", {"beep.wav"}},  // exact: case counts
      {"Filename", "=", "BEEP.WAV", {}},
      {"Filename", "=", "beep", {}},  // the whole field
      {"Filename", "EndsLike", "WAV", {"beep.wav", "Beep.wav", "100%.wav", "a_b.wav", "axb.wav", "bwav", "été.wav",
                                      "music.WAV"}},
      {"Filename", "EndsLike", ".MID", {"song.mid"}},
      {"Filename", "EndsLike", "beep", {}},
      {"Filename", "HasLike", "EEP", {"beep.wav", "Beep.wav"}},
      {"Filename", "HasLike", "%", {"100%.wav"}},  // no wildcards
      {"Filename", "EndsLike", "%.wav", {"100%.wav"}},
      {"Filename", "HasLike", "_", {"a_b.wav"}},
      {"Filename", "HasLike", "a_b", {"a_b.wav"}},
      {"Filename", "=", "a_b.wav", {"a_b.wav"}},
      {"Filename", "HasLike", "*", {}},
      {"Filename", "HasLike", "ÉTÉ", {"été.wav"}},  // beyond ASCII too
      {"Filename", "HasLike", "'; DROP TABLE records; --", {}},
      {"filename", "hasLike", "song", {"song.mid"}},  // names of fields and operators ignore case
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SearchAll(db, c.field, c.op, c.value), c.expected) << c.op << " " << c.value;
  }
  EXPECT_EQ(db.RecordCount(), 9);
}

TEST_F(StoreTest, EmptyValueIsFoundInEveryField) {
  TinyDB db;
  MakeDb(db, {"a.wav", "b.mid"});
  EXPECT_EQ(SearchAll(db, "Filename", "HasLike", ""), (Names{"a.wav", "b.mid"}));
  EXPECT_EQ(SearchAll(db, "Filename", "EndsLike", ""), (Names{"a.wav", "b.mid"}));
  EXPECT_EQ(SearchAll(db, "Artist", "=", ""), (Names{"a.wav", "b.mid"}));
}

TEST_F(StoreTest, SearchFindsTheFirstMatchAndSearchNextGoesOnFromTheCurrentRecord) {
  TinyDB db;
  MakeDb(db, {"one.wav", "two.mid", "three.wav", "four.wav"});
  db.Search("Filename", "EndsLike", "wav");
  ASSERT_FALSE(db.NoMatch());
  EXPECT_EQ(db.RecordNumber(), 0);
  db.SearchNext();
  EXPECT_EQ(db.RecordNumber(), 2);
  db.SearchNext();
  EXPECT_EQ(db.RecordNumber(), 3);
  db.SearchNext();
  EXPECT_TRUE(db.NoMatch());
  // Nothing is current after a failed step, so nothing can be touched by mistake.
  EXPECT_FALSE(db.HasCurrentRecord());
  EXPECT_THROW(db.Delete(), PlatformError);
  EXPECT_THROW(db.SetField("Title", "x"), PlatformError);
  EXPECT_NE(db.LastError().find("no current record"), std::string::npos) << db.LastError();
  db.SearchNext();  // stays without match
  EXPECT_TRUE(db.NoMatch());

  db.Search("Filename", "=", "three.wav");
  EXPECT_FALSE(db.NoMatch());
  EXPECT_EQ(db.GetField("Filename"), "three.wav");
  db.Search("Filename", "=", "missing.wav");
  EXPECT_TRUE(db.NoMatch());

  // Searches on the number field compare numbers.
  db.MoveFirst();
  db.MoveNext();
  db.SetField("Category", 3);
  EXPECT_EQ(SearchAll(db, "Category", "=", "3"), (Names{"two.mid"}));
}

TEST_F(StoreTest, SearchNextWithoutASearchIsAnError) {
  TinyDB db;
  MakeDb(db, {"a.wav"});
  EXPECT_THROW(db.SearchNext(), PlatformError);
  EXPECT_THROW(db.Search("Nope", "=", "a"), PlatformError);
  EXPECT_THROW(db.Search("Filename", "LIKE", "a"), PlatformError);
  EXPECT_NE(db.LastError().find("LIKE"), std::string::npos);
}

// --- marks ---------------------------------------------------------------------------------

TEST_F(StoreTest, DeleteMarksAndWalksStillReachMarkedRecords) {
  TinyDB db;
  std::string path = MakeDb(db, {"a.wav", "b.wav", "c.wav"});
  db.Search("Filename", "=", "b.wav");
  db.Delete();
  EXPECT_TRUE(db.IsDeleted());
  EXPECT_EQ(db.GetField("Filename"), "b.wav");  // still current and readable
  db.Delete();                                  // a second mark changes nothing
  EXPECT_EQ(db.RecordCount(), 3);
  EXPECT_EQ(Walk(db), (Names{"a.wav", "b.wav*", "c.wav"}));

  // Searches skip marked records.
  EXPECT_EQ(SearchAll(db, "Filename", "EndsLike", ".wav"), (Names{"a.wav", "c.wav"}));
  db.Search("Filename", "=", "b.wav");
  EXPECT_TRUE(db.NoMatch());

  // Marks are in the file.
  db.Close();
  db.Open(path);
  EXPECT_EQ(Walk(db), (Names{"a.wav", "b.wav*", "c.wav"}));
}

TEST_F(StoreTest, DeletingOneOfTwoEqualNamesThenTheOtherFindsEachOnce) {
  TinyDB db;
  MakeDb(db, {"dup.wav", "x.wav", "dup.wav"});
  db.Search("Filename", "=", "dup.wav");
  EXPECT_EQ(db.RecordNumber(), 0);
  db.Delete();
  db.Search("Filename", "=", "dup.wav");
  EXPECT_EQ(db.RecordNumber(), 2);
  db.Delete();
  EXPECT_EQ(Walk(db), (Names{"dup.wav*", "x.wav", "dup.wav*"}));
}

// --- rebuild -----------------------------------------------------------------------------------

TEST_F(StoreTest, RebuildDropsMarksOrdersByKeyAndIsOpenAfterwards) {
  TinyDB db;
  std::string path = MakeDb(db, {"m.wav", "b.wav", "z.mid", "a.wav", "b.wav", "k.wav"});
  db.Search("Filename", "=", "z.mid");
  db.SetField("Artist", "kept with its record");
  db.Search("Filename", "=", "k.wav");
  db.Delete();
  db.MoveFirst();
  db.SetField("Comment", "first b");  // m.wav
  db.Search("Filename", "=", "b.wav");
  db.SetField("Comment", "first b");
  db.SearchNext();
  db.SetField("Comment", "second b");

  std::vector<std::pair<std::string, bool>> calls;
  db.SetProgressHook([&](const TinyDB::ProgressDisplay& d, bool working) {
    calls.emplace_back(d.text, working);
    EXPECT_EQ(d.first, 3000);
    EXPECT_EQ(d.second, 1000);
  });
  db.SetProgressDisplay(3000, 1000, "Updating database...", true);
  EXPECT_EQ(db.Progress().text, "Updating database...");

  db.Close();  // the maintain window closes the store before the rebuild
  db.Rebuild(path, "Filename");
  ASSERT_TRUE(db.IsOpen()) << db.LastError();
  EXPECT_EQ(db.RecordNumber(), 0);
  EXPECT_EQ(Walk(db), (Names{"a.wav", "b.wav", "b.wav", "m.wav", "z.mid"}));
  db.MoveFirst();
  db.MoveNext();
  EXPECT_EQ(db.GetField("Comment"), "first b");  // equal keys keep their order
  db.MoveNext();
  EXPECT_EQ(db.GetField("Comment"), "second b");
  db.Search("Filename", "=", "z.mid");
  EXPECT_EQ(db.GetField("Artist"), "kept with its record");
  EXPECT_FALSE(fs::exists(FromU8(TinyDB::RebuildFileFor(path))));

  EXPECT_EQ(calls, (std::vector<std::pair<std::string, bool>>{{"Updating database...", true},
                                                              {"Updating database...", false}}));
  EXPECT_FALSE(db.Progress().show);  // the display served that one rebuild

  // New records after a rebuild go to the end again.
  db.AddNew();
  db.SetField("Filename", "0.wav");
  EXPECT_EQ(Walk(db).back(), "0.wav");
}

TEST_F(StoreTest, RebuildOfTheOpenStoreAndByANumberKey) {
  TinyDB db;
  std::string path = MakeDb(db, {"a.wav", "b.wav", "c.wav"});
  db.MoveFirst();
  db.SetField("Category", 20);
  db.MoveNext();
  db.SetField("Category", 3);
  db.MoveNext();
  db.SetField("Category", 10);
  db.Rebuild(path, "Category");  // 3, 10, 20: numeric order, not text order
  EXPECT_EQ(Walk(db), (Names{"b.wav", "c.wav", "a.wav"}));
}

TEST_F(StoreTest, RebuildStoppedBeforeTheReplaceLeavesTheOldFileWhole) {
  TinyDB db;
  std::string path = MakeDb(db, {"c.wav", "a.wav", "b.wav"});
  db.Search("Filename", "=", "a.wav");
  db.Delete();
  db.Close();
  auto before = fs::file_size(FromU8(path));

  bool reached = false;
  db.SetBeforeReplaceHook([&](const std::string& newFile) {
    reached = true;
    EXPECT_TRUE(fs::exists(FromU8(newFile)));  // the new file was complete here
    throw PlatformError("stopped for the test");
  });
  EXPECT_THROW(db.Rebuild(path, "Filename"), PlatformError);
  EXPECT_TRUE(reached);
  EXPECT_EQ(db.LastError(), "stopped for the test");
  EXPECT_FALSE(fs::exists(FromU8(TinyDB::RebuildFileFor(path))));
  EXPECT_EQ(fs::file_size(FromU8(path)), before);

  // The store is back on the old file, marks and order as they were.
  ASSERT_TRUE(db.IsOpen());
  EXPECT_EQ(Walk(db), (Names{"c.wav", "a.wav*", "b.wav"}));
  TinyDB other;
  other.Open(path);
  EXPECT_EQ(Walk(other), (Names{"c.wav", "a.wav*", "b.wav"}));
}

TEST_F(StoreTest, RebuildIgnoresAStaleFileLeftByAnEarlierCrash) {
  TinyDB db;
  std::string path = MakeDb(db, {"b.wav", "a.wav"});
  db.Close();
  { std::ofstream(FromU8(TinyDB::RebuildFileFor(path)), std::ios::binary) << "half a file from a crash"; }
  { std::ofstream(FromU8(TinyDB::RebuildFileFor(path) + "-journal"), std::ios::binary) << "junk"; }
  db.Open(path);  // the leftover does not bother Open
  EXPECT_EQ(Walk(db), (Names{"b.wav", "a.wav"}));
  db.Rebuild(path, "Filename");
  EXPECT_EQ(Walk(db), (Names{"a.wav", "b.wav"}));
  EXPECT_FALSE(fs::exists(FromU8(TinyDB::RebuildFileFor(path))));
  EXPECT_FALSE(fs::exists(FromU8(TinyDB::RebuildFileFor(path) + "-journal")));
}

#if GTEST_HAS_DEATH_TEST && !defined(_WIN32)
// A real kill: the child process dies with the new file written and not yet
// renamed. The old database must open whole, and the next rebuild must work.
TEST_F(StoreTest, KilledRebuildLeavesTheOldDatabaseWhole) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child works on this test's folder
  TinyDB db;
  std::string path = MakeDb(db, {"c.wav", "a.wav", "b.wav"});
  db.Search("Filename", "=", "c.wav");
  db.Delete();
  db.Close();
  EXPECT_EXIT(
      {
        TinyDB child;
        child.SetBeforeReplaceHook([](const std::string&) { std::_Exit(7); });
        child.Rebuild(path, "Filename");
      },
      ::testing::ExitedWithCode(7), "");
  EXPECT_TRUE(fs::exists(FromU8(TinyDB::RebuildFileFor(path))));  // the kill came after the new file was written
  db.Open(path);
  ASSERT_TRUE(db.IsOpen()) << db.LastError();
  EXPECT_EQ(Walk(db), (Names{"c.wav*", "a.wav", "b.wav"}));
  db.Rebuild(path, "Filename");
  EXPECT_EQ(Walk(db), (Names{"a.wav", "b.wav"}));
}
#endif

TEST_F(StoreTest, RebuildWhileAnotherStoreHoldsTheFile) {
  TinyDB db;
  std::string path = MakeDb(db, {"b.wav", "a.wav"});
  db.Close();
  TinyDB holder;
  holder.Open(path);
  ASSERT_TRUE(holder.IsOpen());
#ifdef _WIN32
  // Windows refuses to replace a file that is open: the rebuild fails
  // readably and the old file stays, open again.
  EXPECT_THROW(db.Rebuild(path, "Filename"), PlatformError);
  EXPECT_NE(db.LastError().find("Unable to replace"), std::string::npos) << db.LastError();
  ASSERT_TRUE(db.IsOpen());
  EXPECT_EQ(Walk(db), (Names{"b.wav", "a.wav"}));
  holder.Close();
  db.Rebuild(path, "Filename");
#else
  db.Rebuild(path, "Filename");
#endif
  EXPECT_EQ(Walk(db), (Names{"a.wav", "b.wav"}));
}

TEST_F(StoreTest, RebuildFailsReadablyAndKeepsTheFile) {
  TinyDB db;
  std::string path = MakeDb(db, {"a.wav"});
  EXPECT_THROW(db.Rebuild(path, "NoSuchField"), PlatformError);
  EXPECT_NE(db.LastError().find("NoSuchField"), std::string::npos);
  ASSERT_TRUE(db.IsOpen());  // reopened on the old file
  EXPECT_EQ(Walk(db), (Names{"a.wav"}));

  db.Close();
  EXPECT_THROW(db.Rebuild(PathIn("missing.tdb"), "Filename"), PlatformError);
  EXPECT_NE(db.LastError().find("does not exist"), std::string::npos);
  EXPECT_FALSE(db.IsOpen());
}

// --- failures ----------------------------------------------------------------------------------

TEST_F(StoreTest, OpenOfAMissingFileLeavesTheStoreClosedWithoutThrowing) {
  TinyDB db;
  std::string path = PathIn("nothing-here.tdb");
  EXPECT_NO_THROW(db.Open(path));
  EXPECT_FALSE(db.IsOpen());
  EXPECT_NE(db.LastError().find("does not exist"), std::string::npos) << db.LastError();
  EXPECT_FALSE(fs::exists(FromU8(path)));  // and made no file
}

TEST_F(StoreTest, OpenOfAFileThatIsNotASoundDatabaseThrowsReadably) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"garbage.tdb", std::string("This is not a database at all, just some text that is long enough. ") +
                          std::string(2000, 'x')},
      {"empty.tdb", ""},
  };
  for (const auto& c : cases) {
    std::string path = PathIn(c.name);
    { std::ofstream(FromU8(path), std::ios::binary) << c.bytes; }
    TinyDB db;
    try {
      db.Open(path);
      ADD_FAILURE() << c.name << " opened";
    } catch (const PlatformError& e) {
      EXPECT_NE(std::string(e.what()).find("is not a sound database"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
    }
    EXPECT_FALSE(db.IsOpen());
    EXPECT_FALSE(db.LastError().empty());
  }

  // A folder is not a database either.
  TinyDB db;
  EXPECT_THROW(db.Open(U8(dir_)), PlatformError);
  EXPECT_FALSE(db.IsOpen());
}

TEST_F(StoreTest, AnOpenStoreStaysOpenWhenAnotherOpenFails) {
  TinyDB db;
  std::string path = MakeDb(db, {"a.wav"});
  db.Open(PathIn("missing.tdb"));  // replaces the open file, or fails and leaves it closed
  EXPECT_FALSE(db.IsOpen());
  db.Open(path);
  EXPECT_TRUE(db.IsOpen());
}

TEST_F(StoreTest, OperationsOnAClosedStoreThrowReadably) {
  TinyDB db;
  EXPECT_FALSE(db.IsOpen());
  EXPECT_NO_THROW(db.Close());
  EXPECT_THROW(db.AddNew(), PlatformError);
  EXPECT_EQ(db.LastError(), "The database is not open.");
  EXPECT_THROW(db.GetField("Filename"), PlatformError);
  EXPECT_THROW(db.SetField("Filename", "x"), PlatformError);
  EXPECT_THROW(db.RecordCount(), PlatformError);
  EXPECT_THROW(db.RecordNumber(), PlatformError);
  EXPECT_THROW(db.Search("Filename", "=", "x"), PlatformError);
  EXPECT_THROW(db.MoveFirst(), PlatformError);
  EXPECT_THROW(db.MoveNext(), PlatformError);
  EXPECT_THROW(db.IsLast(), PlatformError);
  EXPECT_THROW(db.Delete(), PlatformError);
  EXPECT_THROW(db.IsDeleted(), PlatformError);
  EXPECT_THROW(db.BeginBulk(), PlatformError);
  db.Tag = "UPDATE";  // Tag and the progress display need no file
  db.SetProgressDisplay(3000, 1000, "Updating database...", true);
  EXPECT_EQ(db.Tag, "UPDATE");
}

TEST_F(StoreTest, UnknownFieldNamesAreReported) {
  TinyDB db;
  MakeDb(db, {"a.wav"});
  db.MoveFirst();
  try {
    db.GetField("Length");
    ADD_FAILURE();
  } catch (const PlatformError& e) {
    EXPECT_STREQ(e.what(), "The database has no field named \"Length\".");
  }
  EXPECT_THROW(db.SetField("Length", 3), PlatformError);
}

// --- bulk ---------------------------------------------------------------------------------------

TEST_F(StoreTest, ABulkKeepsWhatWasWrittenBeforeAFailure) {
  TinyDB db;
  std::string path = MakeDb(db, {});
  try {
    TinyDB::Bulk bulk(db);
    for (int i = 0; i < 5; ++i) {
      db.AddNew();
      db.SetField("Filename", NumberedName("f", i, ".wav"));
    }
    db.SetField("Category", "not a number");  // the failure ends the scope
    ADD_FAILURE();
  } catch (const PlatformError&) {
  }
  EXPECT_FALSE(db.InBulk());
  TinyDB other;
  other.Open(path);
  EXPECT_EQ(other.RecordCount(), 5);
}

TEST_F(StoreTest, BulksNestAndCloseCommitsAnOpenOne) {
  TinyDB db;
  std::string path = MakeDb(db, {});
  db.BeginBulk();
  {
    TinyDB::Bulk inner(db);
    db.AddNew();
    db.SetField("Filename", "one.wav");
  }
  EXPECT_TRUE(db.InBulk());
  db.AddNew();
  db.SetField("Filename", "two.wav");
  db.Close();  // commits
  EXPECT_FALSE(db.InBulk());
  EXPECT_THROW(db.CommitBulk(), PlatformError);
  db.Open(path);
  EXPECT_EQ(Walk(db), (Names{"one.wav", "two.wav"}));
}

TEST_F(StoreTest, LargeDatabaseIsMadeWalkedAndSearched) {
  const int count = 100000;
  TinyDB db;
  std::string path = PathIn("large.tdb");
  DefineSoundRecord(db);
  ASSERT_TRUE(db.Create(path));
  db.Open(path);
  {
    TinyDB::Bulk bulk(db);
    for (int i = 0; i < count; ++i) {
      db.AddNew();
      db.SetField("Filename", NumberedName("sound", count - i, i % 2 ? ".wav" : ".mid"));
      db.SetField("Category", i % 31);
    }
  }
  db.Close();
  db.Open(path);
  ASSERT_EQ(db.RecordCount(), count);
  long long categories = 0;
  int walked = 0;
  db.MoveFirst();
  while (true) {
    categories += db.GetNumber("Category");
    ++walked;
    if (db.IsLast()) break;
    db.MoveNext();
  }
  EXPECT_EQ(walked, count);
  EXPECT_GT(categories, 0);
  db.Search("Filename", "=", "sound1.wav");
  EXPECT_EQ(db.RecordNumber(), count - 1);
  EXPECT_EQ(SearchAll(db, "Filename", "EndsLike", "MID").size(), static_cast<std::size_t>(count / 2));
  db.MoveLast();
  db.Delete();
  db.Rebuild(path, "Filename");
  EXPECT_EQ(db.RecordCount(), count - 1);
  db.MoveFirst();
  EXPECT_EQ(db.GetField("Filename"), "sound10.mid");  // text order
}

TEST_F(StoreTest, ReadsAndSearchesSeeEveryWriteAtOnce) {
  // Enough records that walks and searches cross the store's read-ahead.
  Names names;
  for (int i = 0; i < 1000; ++i) names.push_back(NumberedName("n", i, i % 3 ? ".wav" : ".mid"));
  TinyDB db;
  MakeDb(db, names);

  // Backwards from the end, every record reads its own values.
  db.MoveLast();
  for (int i = 999;; --i) {
    ASSERT_EQ(db.GetField("Filename"), names[i]);
    ASSERT_EQ(db.RecordNumber(), i);
    if (db.IsFirst()) break;
    db.MovePrevious();
  }

  // A write shows at once, and after moving away and back.
  db.MoveFirst();
  for (int i = 0; i < 600; ++i) db.MoveNext();
  db.SetField("Title", "six hundred");
  EXPECT_EQ(db.GetField("Title"), "six hundred");
  db.MoveFirst();
  EXPECT_EQ(db.GetField("Title"), "");
  db.Search("Filename", "=", "n600.mid");
  EXPECT_EQ(db.GetField("Title"), "six hundred");

  // Changes made while a search goes on: a record that stops matching, a
  // marked record and a new record at the end.
  int seen = 0;
  bool changed = false;
  std::vector<std::string> found;
  db.Search("Filename", "EndsLike", ".MID");
  while (!db.NoMatch()) {
    found.push_back(db.GetField("Filename"));
    if (++seen == 20 && !changed) {
      changed = true;
      // Walks only: another Search would become the search that goes on.
      long long here = db.RecordNumber();
      auto moveTo = [&](long long n) {
        db.MoveFirst();
        while (db.RecordNumber() != n) db.MoveNext();
      };
      moveTo(999);
      db.SetField("Filename", "n999.wav");  // no longer a match
      moveTo(996);
      db.Delete();  // marked: skipped
      db.AddNew();
      db.SetField("Filename", "late.mid");  // appended: found
      moveTo(here);
    }
    db.SearchNext();
  }
  EXPECT_EQ(found.size(), 334u - 2u + 1u);
  EXPECT_EQ(found.back(), "late.mid");
  EXPECT_EQ(std::count(found.begin(), found.end(), "n999.mid"), 0);
  EXPECT_EQ(std::count(found.begin(), found.end(), "n996.mid"), 0);
}

// --- paths ---------------------------------------------------------------------------------------

TEST_F(StoreTest, WorksInAFolderWithSpacesAndNonAsciiLetters) {
  fs::path folder = dir_ / FromU8("Mes Sönds ♪");
  fs::create_directories(folder);
  std::string path = U8(folder / "sounds.tdb");
#ifdef _WIN32
  // Windows paths as the program holds them: backslashes throughout.
  for (char& ch : path) {
    if (ch == '/') ch = '\\';
  }
  EXPECT_NE(path.find('\\'), std::string::npos);
#endif
  TinyDB db;
  DefineSoundRecord(db);
  ASSERT_TRUE(db.Create(path)) << db.LastError();
  db.Open(path);
  ASSERT_TRUE(db.IsOpen()) << db.LastError();
  db.AddNew();
  db.SetField("Filename", "b.wav");
  db.AddNew();
  db.SetField("Filename", "a.wav");
  db.Close();
  db.Rebuild(path, "Filename");  // renames over the existing file
  ASSERT_TRUE(db.IsOpen()) << db.LastError();
  EXPECT_EQ(Walk(db), (Names{"a.wav", "b.wav"}));
  db.Close();
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder)) left.push_back(U8(entry.path().filename()));
  EXPECT_EQ(left, (Names{"sounds.tdb"}));
}

#ifndef _WIN32
// A full disk, as far as a test can make one: the file may not grow past its
// size. Writes fail readably, and the file keeps what was stored before.
TEST_F(StoreTest, AFullDiskFailsReadablyAndTheFileStaysWhole) {
  TinyDB db;
  std::string path = MakeDb(db, {"kept.wav"});
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit tight = old;
  tight.rlim_cur = static_cast<rlim_t>(fs::file_size(FromU8(path)) + 4096);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
  bool failed = false;
  std::string message;
  try {
    TinyDB::Bulk bulk(db);
    for (int i = 0; i < 5000; ++i) {
      db.AddNew();
      db.SetField("Comment", std::string(80, 'x'));
    }
    bulk.Commit();
  } catch (const PlatformError& e) {
    failed = true;
    message = e.what();
  }
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(failed);
  EXPECT_FALSE(message.empty());
  db.Close();
  db.Open(path);
  ASSERT_TRUE(db.IsOpen()) << db.LastError();
  db.MoveFirst();
  EXPECT_EQ(db.GetField("Filename"), "kept.wav");
  EXPECT_EQ(db.RecordCount(), 1);
}
#endif

}  // namespace
}  // namespace elark
