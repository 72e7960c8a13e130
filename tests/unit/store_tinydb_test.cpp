/*
 * Exercises TinyDB, a record store kept in an SQLite file, through its public operations: creation
 * from a field list, opening, field writes, walking, searching, marking, bulk work, rebuilding by
 * a key, atomic creation and access to rows by id. The StoreTest fixture gives each test a fresh
 * temporary folder. MakeDb, Walk and SearchAll build and read databases through the store itself.
 * Query opens a separate read-only SQLite connection to check the file from outside. Many tests
 * open a second TinyDB on the same path to show that writes reach the file at once, and death
 * tests end a child process partway through a rebuild, bulk or creation to check what is left on
 * disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

#include <sqlite3.h>

#include "store/StoreError.h"
#include "store/TinyDB.h"

namespace elark {
namespace {

namespace fs = std::filesystem;

// Copies the path's UTF-8 bytes into a plain std::string, the form the store takes paths in, so
// folder names with non-ASCII letters stay exact.
std::string U8(const fs::path& p) {
  auto s = p.u8string();
  return std::string(s.begin(), s.end());
}

// Goes back from UTF-8 bytes to a path. It goes through std::u8string because a path built from a
// plain std::string would decode the bytes in the platform's narrow encoding rather than as UTF-8.
fs::path FromU8(const std::string& s) {
  return fs::path(std::u8string(reinterpret_cast<const char8_t*>(s.data()), s.size()));
}

// A fresh folder per test, removed afterwards.
class StoreTest : public ::testing::Test {
 protected:
  // The folder name joins the test name, a steady-clock tick count and a counter shared by all
  // fixture instances, so tests with equal names and repeated runs get different folders.
  void SetUp() override {
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("elark_store_" + std::string(info->name()) + "_" +
            std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "_" +
            std::to_string(counter++));
    // create_directories throws on failure, so a test without a usable folder stops in SetUp
    // rather than later with a confusing store error.
    fs::create_directories(dir_);
  }
  // Uses the error_code overload so that a file still held open cannot make teardown throw;
  // anything that cannot be removed is simply left.
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  std::string PathIn(const std::string& name) const { return U8(dir_ / FromU8(name)); }

  // Type 0 is a text field with a size and type 1 is a number field, as the checks on Category's
  // type and on the sizes show. ResetFields comes first so a second call on the same store does
  // not hit the duplicate-name rule.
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
    // The field list must be defined before Create. Create leaves the store closed, so Open
    // follows. EXPECT is used instead of ASSERT because ASSERT can only return from functions that
    // return void.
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
    // Commits before returning, so a second store opened on the path sees every record; Category
    // is written as 0 so number searches have a value to compare.
    bulk.Commit();
    return path;
  }

  // Every record's file name in store order, "*" after a marked one.
  static std::vector<std::string> Walk(TinyDB& db) {
    // RecordCount is checked after MoveFirst because an empty store has no current record and
    // GetField would throw. The loop stops on IsLast because MoveNext on the last record stays
    // there and would never end the walk.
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

  // Search puts the store on the first unmarked match and replaces any search already going on.
  // SearchNext goes on from the current record until NoMatch turns true. An example is an EndsLike
  // search for "wav" over {one.wav, two.mid, three.wav}, which yields one.wav and three.wav.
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

// The first column of every row a query gives, read with a connection of its
// own (read-only, so that the check itself cannot change the file).
Names Query(const std::string& path, const std::string& sql) {
  // On open or prepare failure the result is an empty list rather than an error, so a check
  // against a missing index or table simply sees nothing. sqlite3_finalize and sqlite3_close
  // accept a null handle. open_v2 can hand back a handle even when it fails, which is why close
  // runs outside the if.
  sqlite3* db = nullptr;
  Names rows;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK) {
      while (sqlite3_step(s) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(s, 0);
        // A NULL column becomes an empty string, so the row count still matches what the query
        // returned.
        rows.push_back(text ? reinterpret_cast<const char*>(text) : "");
      }
    }
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return rows;
}

// The columns the key index covers, as SQLite reports them.
Names KeyIndexColumns(const std::string& path) {
  return Query(path, "SELECT name FROM pragma_index_info('records_key')");
}

// Reads in binary mode so the bytes compare exactly, with no line-ending translation, when a test
// checks that a file was left untouched.
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A name of exactly length characters ending in ".wav".
std::string LongName(std::size_t length, char fill) { return std::string(length - 4, fill) + ".wav"; }

// Builds stem, number and extension, for example ("sound", 7, ".wav") gives "sound7.wav".
std::string NumberedName(const char* stem, int number, const char* extension) {
  std::string name = stem;
  name += std::to_string(number);
  name += extension;
  return name;
}

// --- create, open, fields ---------------------------------------------------

TEST_F(StoreTest, CreateMakesAnEmptyDatabaseWithTheFieldList) {
  // A fresh Create checks the round trip of the field definitions, including sizes and the number
  // type, and the state of an empty store. That store has no current record, both ends count as
  // reached, and a field read throws.
  TinyDB db;
  DefineSoundRecord(db);
  std::string path = PathIn("new.tdb");
  ASSERT_TRUE(db.Create(path)) << db.LastError();
  EXPECT_FALSE(db.IsOpen());  // Create does not open
  EXPECT_TRUE(fs::is_regular_file(FromU8(path)));
  // RebuildFileFor names the side file used by rebuilds and creations. Its absence shows that
  // Create writes the database straight at the target.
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
  EXPECT_THROW(db.GetField("Filename"), StoreError);
  db.Close();
  EXPECT_FALSE(db.IsOpen());
}

// Three failures are checked in turn: no fields defined, a file already at the target, and a
// missing parent folder. Each leaves a readable LastError, and none touches or makes a file.
TEST_F(StoreTest, CreateNeverOverwritesAndReportsWhyItFailed) {
  TinyDB db;
  std::string path = PathIn("x.tdb");
  db.ResetFields();
  EXPECT_FALSE(db.Create(path));
  EXPECT_NE(db.LastError().find("No fields"), std::string::npos) << db.LastError();

  { std::ofstream(FromU8(path)) << "user's own file"; }
  // The fields are defined again so that the next Create fails only because the file exists, not
  // because the list is empty.
  DefineSoundRecord(db);
  EXPECT_FALSE(db.Create(path));
  EXPECT_NE(db.LastError().find("already exists"), std::string::npos) << db.LastError();
  std::ifstream in(FromU8(path));
  std::string content;
  std::getline(in, content);
  EXPECT_EQ(content, "user's own file");

  // The parent folder does not exist, and Create is expected not to make it.
  std::string nowhere = U8(dir_ / "no such folder" / "y.tdb");
  EXPECT_FALSE(db.Create(nowhere));
  EXPECT_FALSE(db.LastError().empty());
  EXPECT_FALSE(fs::exists(FromU8(nowhere)));
}

// A rejected definition is not added, which is why the count is 2 after four throws. The duplicate
// is caught case-insensitively, and an empty name, type 2 and a text size of 0 are all refused.
TEST_F(StoreTest, AddFieldRejectsBadDefinitions) {
  TinyDB db;
  db.AddField("Filename", 0, 250);
  EXPECT_THROW(db.AddField("filename", 0, 10), StoreError);  // names ignore case
  EXPECT_THROW(db.AddField("", 0, 10), StoreError);
  EXPECT_THROW(db.AddField("Odd", 2, 10), StoreError);
  EXPECT_THROW(db.AddField("NoRoom", 0, 0), StoreError);
  db.AddField("Category", 1);
  EXPECT_EQ(db.DefinedFields().size(), 2u);
  db.ResetFields();
  EXPECT_TRUE(db.DefinedFields().empty());
}

// Writes go through the Field proxy's assignment and through several SetField overloads, outside
// any bulk. The second store reading them before any Close or Commit shows that each write reaches
// the file on its own.
TEST_F(StoreTest, FieldWritesAreStoredAtOnceAndSurviveReopening) {
  TinyDB db;
  std::string path = MakeDb(db, {});
  db.AddNew();
  db.Field("Filename") = "beep.wav";
  db.Field("Category") = "7";  // decimal text
  db.SetField("Artist", std::string("Anna"));
  // Non-ASCII text is stored as UTF-8 and read back unchanged.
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

// Surrounding spaces are trimmed, as " 12 " reads back "12". Each rejected value leaves the field
// as it was, still -3 after the loop, and LastError names the field. The last bad value has 20
// digits, which exceeds the largest signed 64-bit number of 19 digits.
TEST_F(StoreTest, NumberFieldTakesNumbersOrTheirDecimalTextOnly) {
  TinyDB db;
  MakeDb(db, {"a.wav"});
  db.MoveFirst();
  db.SetField("Category", " 12 ");
  EXPECT_EQ(db.GetField("Category"), "12");
  db.SetField("Category", -3);
  EXPECT_EQ(db.GetNumber("Category"), -3);
  for (const char* bad : {"", "abc", "1.5", "12x", "0x10", "99999999999999999999"}) {
    EXPECT_THROW(db.SetField("Category", bad), StoreError) << bad;
  }
  EXPECT_EQ(db.GetNumber("Category"), -3);
  EXPECT_NE(db.LastError().find("Category"), std::string::npos);
}

// Sizes count characters, not bytes. For example, 45 "é" are cut to 40 characters, which is 80
// bytes in UTF-8, hence substr(0, 80). A number written to a text field becomes its decimal text,
// while GetNumber on a text field throws.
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
  EXPECT_THROW(db.GetNumber("Artist"), StoreError);
}

// --- order and walking ----------------------------------------------------------

TEST_F(StoreTest, RecordsStayInInsertionOrderWithTheirNumbers) {
  // Record numbers start at 0 and follow insertion order, not name order. MovePrevious on the
  // first record and MoveNext on the last leave the store where it is, and a fresh Open starts on
  // record 0.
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

// With a single record both ends are true at once, and Walk reads it exactly once.
TEST_F(StoreTest, OneRecordIsBothFirstAndLast) {
  TinyDB db;
  MakeDb(db, {"only.wav"});
  db.MoveFirst();
  EXPECT_TRUE(db.IsFirst());
  EXPECT_TRUE(db.IsLast());
  EXPECT_EQ(Walk(db), (Names{"only.wav"}));
}

// --- search --------------------------------------------------------------------------

struct StoreSearchCase {
  // One search to run, with the Filename values expected back in store order.
  const char* field;
  const char* op;
  const char* value;
  Names expected;
};

// "=" compares the whole field and is case-sensitive. EndsLike and HasLike are suffix and
// substring tests that ignore case, including beyond ASCII. %, _ and * match only themselves. For
// example, "bwav" ends in "WAV" although it has no dot. Text that looks like SQL is only a value,
// and the closing count shows that no search changed the records.
TEST_F(StoreTest, SearchOperatorsFollowTheirCaseAndWildcardRules) {
  TinyDB db;
  MakeDb(db, {"beep.wav", "Beep.wav", "song.mid", "100%.wav", "a_b.wav", "axb.wav", "bwav", "été.wav", "music.WAV"});
  const std::vector<StoreSearchCase> cases = {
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
  // SearchAll restarts the search for each case, so the cases do not affect each other.
  for (const auto& c : cases) {
    EXPECT_EQ(SearchAll(db, c.field, c.op, c.value), c.expected) << c.op << " " << c.value;
  }
  EXPECT_EQ(db.RecordCount(), 9);
}

// An empty value matches every record for HasLike and EndsLike. It also matches "=" on a text
// field that was never written, since such fields read as "".
TEST_F(StoreTest, EmptyValueIsFoundInEveryField) {
  TinyDB db;
  MakeDb(db, {"a.wav", "b.mid"});
  EXPECT_EQ(SearchAll(db, "Filename", "HasLike", ""), (Names{"a.wav", "b.mid"}));
  EXPECT_EQ(SearchAll(db, "Filename", "EndsLike", ""), (Names{"a.wav", "b.mid"}));
  EXPECT_EQ(SearchAll(db, "Artist", "=", ""), (Names{"a.wav", "b.mid"}));
}

// Search stops on the first match in store order, record 0. Each SearchNext continues from the
// current record, giving 2 and then 3, and skips two.mid.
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
  EXPECT_THROW(db.Delete(), StoreError);
  EXPECT_THROW(db.SetField("Title", "x"), StoreError);
  // The last failing call sets LastError, and its message names the missing current record.
  EXPECT_NE(db.LastError().find("no current record"), std::string::npos) << db.LastError();
  db.SearchNext();  // stays without match
  EXPECT_TRUE(db.NoMatch());

  // A new Search after a failed one starts over from the beginning rather than staying in the
  // no-match state.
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

// SearchNext needs a Search first. An unknown field and an unknown operator also throw, and
// LastError quotes the operator that was refused.
TEST_F(StoreTest, SearchNextWithoutASearchIsAnError) {
  TinyDB db;
  MakeDb(db, {"a.wav"});
  EXPECT_THROW(db.SearchNext(), StoreError);
  EXPECT_THROW(db.Search("Nope", "=", "a"), StoreError);
  EXPECT_THROW(db.Search("Filename", "LIKE", "a"), StoreError);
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

// After the first dup.wav is marked, the same "=" search skips it and lands on record 2. This
// shows searches never return a marked record even when its key is equal.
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
  // Setup for the rebuild: k.wav is marked, z.mid carries an Artist, and the two b.wav records get
  // different Comments so their order after the rebuild can be told apart. The rebuild keys on
  // Filename, drops k.wav, sorts the rest as text and keeps equal keys in their old order.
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

  // Records each call's text and working flag. The numbers given to SetProgressDisplay must reach
  // the hook unchanged.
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
  // The rebuild leaves the store open on the new file with record 0 current, even though it was
  // called on a closed store.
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

  // The hook is called exactly twice, once as the work starts and once as it ends.
  EXPECT_EQ(calls, (std::vector<std::pair<std::string, bool>>{{"Updating database...", true},
                                                              {"Updating database...", false}}));
  EXPECT_FALSE(db.Progress().show);  // the display served that one rebuild

  // New records after a rebuild go to the end again.
  db.AddNew();
  db.SetField("Filename", "0.wav");
  EXPECT_EQ(Walk(db).back(), "0.wav");
}

// The store is still open when Rebuild is called. Ordering by the number field gives 3, 10, 20, so
// b, c, a. As text the values would sort as "10", "20", "3", which would give c, a, b.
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

// The before-replace hook runs once the new file is fully written and before it takes the old
// file's place. Throwing there aborts the rebuild. The error reaches the caller and LastError, the
// side file is removed, the old file keeps its size, and the store reopens on it with its mark.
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
    throw StoreError("stopped for the test");
  });
  EXPECT_THROW(db.Rebuild(path, "Filename"), StoreError);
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

// A leftover side file and its "-journal" do not affect Open. The next Rebuild writes over them
// and removes both.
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
  // The "fast" style forks without running the test binary again, so the child shares this
  // fixture's folder and path. _Exit skips destructors and exit handlers, so nothing cleans up, as
  // if the process were killed.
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
  // Despite the orphaned side file, the old database opens whole with its mark, and the next
  // rebuild replaces the leftover and completes.
  db.Open(path);
  ASSERT_TRUE(db.IsOpen()) << db.LastError();
  EXPECT_EQ(Walk(db), (Names{"c.wav*", "a.wav", "b.wav"}));
  db.Rebuild(path, "Filename");
  EXPECT_EQ(Walk(db), (Names{"a.wav", "b.wav"}));
}
#endif

// A second store holds the file open during the rebuild. Outside Windows, renaming over an open
// file is allowed, so the rebuild simply succeeds. On Windows it fails first and succeeds once the
// holder closes.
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
  EXPECT_THROW(db.Rebuild(path, "Filename"), StoreError);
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

// An unknown key field is refused after the store was closed for the rebuild, and the store is
// reopened on the untouched file. A missing file is refused outright and leaves the store closed.
TEST_F(StoreTest, RebuildFailsReadablyAndKeepsTheFile) {
  TinyDB db;
  std::string path = MakeDb(db, {"a.wav"});
  EXPECT_THROW(db.Rebuild(path, "NoSuchField"), StoreError);
  EXPECT_NE(db.LastError().find("NoSuchField"), std::string::npos);
  ASSERT_TRUE(db.IsOpen());  // reopened on the old file
  EXPECT_EQ(Walk(db), (Names{"a.wav"}));

  db.Close();
  EXPECT_THROW(db.Rebuild(PathIn("missing.tdb"), "Filename"), StoreError);
  EXPECT_NE(db.LastError().find("does not exist"), std::string::npos);
  EXPECT_FALSE(db.IsOpen());
}

// --- failures ----------------------------------------------------------------------------------

TEST_F(StoreTest, OpenOfAMissingFileLeavesTheStoreClosedWithoutThrowing) {
  // A missing file is the one Open failure reported only through LastError. A file that exists but
  // is not a database throws, as the next test shows.
  TinyDB db;
  std::string path = PathIn("nothing-here.tdb");
  EXPECT_NO_THROW(db.Open(path));
  EXPECT_FALSE(db.IsOpen());
  EXPECT_NE(db.LastError().find("does not exist"), std::string::npos) << db.LastError();
  EXPECT_FALSE(fs::exists(FromU8(path)));  // and made no file
}

// Both a text file and a zero-length file make Open throw a StoreError. Its message says the file
// is not a sound database and contains the file name, and the store stays closed with LastError
// set.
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
    } catch (const StoreError& e) {
      EXPECT_NE(std::string(e.what()).find("is not a sound database"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
    }
    EXPECT_FALSE(db.IsOpen());
    EXPECT_FALSE(db.LastError().empty());
  }

  // A folder is not a database either.
  TinyDB db;
  EXPECT_THROW(db.Open(U8(dir_)), StoreError);
  EXPECT_FALSE(db.IsOpen());
}

// Opening a missing path after a successful open leaves the store closed, not on the earlier file,
// and a later Open of the good path works again.
TEST_F(StoreTest, AnOpenStoreStaysOpenWhenAnotherOpenFails) {
  TinyDB db;
  std::string path = MakeDb(db, {"a.wav"});
  db.Open(PathIn("missing.tdb"));  // replaces the open file, or fails and leaves it closed
  EXPECT_FALSE(db.IsOpen());
  db.Open(path);
  EXPECT_TRUE(db.IsOpen());
}

// Close on a store that was never opened does nothing. Every record operation throws, and
// LastError holds the fixed message, while the progress display can still be set.
TEST_F(StoreTest, OperationsOnAClosedStoreThrowReadably) {
  TinyDB db;
  EXPECT_FALSE(db.IsOpen());
  EXPECT_NO_THROW(db.Close());
  EXPECT_THROW(db.AddNew(), StoreError);
  EXPECT_EQ(db.LastError(), "The database is not open.");
  EXPECT_THROW(db.GetField("Filename"), StoreError);
  EXPECT_THROW(db.SetField("Filename", "x"), StoreError);
  EXPECT_THROW(db.RecordCount(), StoreError);
  EXPECT_THROW(db.RecordNumber(), StoreError);
  EXPECT_THROW(db.Search("Filename", "=", "x"), StoreError);
  EXPECT_THROW(db.MoveFirst(), StoreError);
  EXPECT_THROW(db.MoveNext(), StoreError);
  EXPECT_THROW(db.IsLast(), StoreError);
  EXPECT_THROW(db.Delete(), StoreError);
  EXPECT_THROW(db.IsDeleted(), StoreError);
  EXPECT_THROW(db.BeginBulk(), StoreError);
  db.SetProgressDisplay(3000, 1000, "Updating database...", true);  // the progress display needs no file
  EXPECT_FALSE(db.IsOpen());
}

// The message quotes the unknown field name exactly. SetField with a number value is refused in
// the same way.
TEST_F(StoreTest, UnknownFieldNamesAreReported) {
  TinyDB db;
  MakeDb(db, {"a.wav"});
  db.MoveFirst();
  try {
    db.GetField("Length");
    ADD_FAILURE();
  } catch (const StoreError& e) {
    EXPECT_STREQ(e.what(), "The database has no field named \"Length\".");
  }
  EXPECT_THROW(db.SetField("Length", 3), StoreError);
}

// --- bulk ---------------------------------------------------------------------------------------

TEST_F(StoreTest, ABulkKeepsWhatWasWrittenBeforeAFailure) {
  // The failing SetField on the fifth record throws out of the Bulk's scope. The five records
  // added before it are still in the file, as another store sees, and the store is no longer in
  // bulk mode.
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
  } catch (const StoreError&) {
  }
  EXPECT_FALSE(db.InBulk());
  TinyDB other;
  other.Open(path);
  EXPECT_EQ(other.RecordCount(), 5);
}

// An inner Bulk inside a BeginBulk ends without ending the outer bulk. Close commits the outer
// one, after which CommitBulk has nothing to commit and throws.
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
  EXPECT_THROW(db.CommitBulk(), StoreError);
  db.Open(path);
  EXPECT_EQ(Walk(db), (Names{"one.wav", "two.wav"}));
  EXPECT_EQ(KeyIndexColumns(path), Names{"c0"});  // a bulk that filled an empty store made it on commit
}

// Builds 100000 records in one Bulk, which commits when its scope ends. Names run from sound100000
// down to sound1, and odd i gets ".wav", so sound1.wav is record 99999. Even i gives 50000 ".mid"
// names.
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
  // sound1.wav, the last record, is marked, so the rebuild keeps 99999 records. Among the rest,
  // "sound10.mid" sorts first: "." comes before every digit, so it sorts ahead of "sound100…", and
  // sound1.wav is gone.
  db.MoveLast();
  db.Delete();
  db.Rebuild(path, "Filename");
  EXPECT_EQ(db.RecordCount(), count - 1);
  db.MoveFirst();
  EXPECT_EQ(db.GetField("Filename"), "sound10.mid");  // text order
}

// The 1000 names are n0 to n999, and every third one, from n0 to n999, ends in ".mid", which makes
// 334 of them.
TEST_F(StoreTest, ReadsAndSearchesSeeEveryWriteAtOnce) {
  // Enough records that walks and searches cross the store's read-ahead.
  Names names;
  for (int i = 0; i < 1000; ++i) names.push_back(NumberedName("n", i, i % 3 ? ".wav" : ".mid"));
  TinyDB db;
  MakeDb(db, names);

  // Backwards from the end, every record reads its own values.
  db.MoveLast();
  // Reading backwards checks that every record shows its own values when the walk runs against the
  // direction a read-ahead would fill.
  for (int i = 999;; --i) {
    ASSERT_EQ(db.GetField("Filename"), names[i]);
    ASSERT_EQ(db.RecordNumber(), i);
    if (db.IsFirst()) break;
    db.MovePrevious();
  }

  // A write shows at once, and after moving away and back.
  db.MoveFirst();
  // Record 600 is n600.mid, since 600 is a multiple of 3, which is why the later "=" search finds
  // it.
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
      // Walks from the first record with MoveNext, about a thousand steps at most, so the running
      // search is not replaced.
      auto moveTo = [&](long long n) {
        db.MoveFirst();
        while (db.RecordNumber() != n) db.MoveNext();
      };
      // The change comes after 20 matches, around n57.mid, so n999 and n996 still lie ahead of the
      // search. That makes 334 − 2 + 1 = 333 found, with late.mid last because it was appended.
      moveTo(999);
      db.SetField("Filename", "n999.wav");  // no longer a match
      moveTo(996);
      db.Delete();  // marked: skipped
      db.AddNew();
      db.SetField("Filename", "late.mid");  // appended: found
      // Puts the store back where the search stood, so SearchNext continues from there and not
      // from record 996.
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
  // The rebuild must work in a folder whose name has spaces and non-ASCII letters, given as UTF-8.
  // Afterwards only sounds.tdb is left, with no side file or journal beside it.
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
  // RLIMIT_FSIZE caps how large the process may make a file, here the database's size plus 4096
  // bytes. SIGXFSZ is ignored so that a write past the cap fails with an error rather than ending
  // the process.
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
    // Five thousand records with 80-character comments go well past the cap, so some write or the
    // commit must fail.
    for (int i = 0; i < 5000; ++i) {
      db.AddNew();
      db.SetField("Comment", std::string(80, 'x'));
    }
    bulk.Commit();
  } catch (const StoreError& e) {
    failed = true;
    message = e.what();
  }
  // The limit and the signal handler are restored before any check, since they apply to the whole
  // process and later tests write files too.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(failed);
  EXPECT_FALSE(message.empty());
  // After reopening, only the record stored before the cap exists. None of the bulk's records
  // survived the failure.
  db.Close();
  db.Open(path);
  ASSERT_TRUE(db.IsOpen()) << db.LastError();
  db.MoveFirst();
  EXPECT_EQ(db.GetField("Filename"), "kept.wav");
  EXPECT_EQ(db.RecordCount(), 1);
}
#endif

// --- whole records and several fields at once ---------------------------------------------

TEST_F(StoreTest, AddNewWithValuesWritesTheWholeRecordAtOnce) {
  // AddNew with values writes a whole record at once. Names ignore case, as with "artist". Fields
  // not given read as empty, numbers become text in text fields, the text "12" becomes a number,
  // and a long title is cut to 40.
  TinyDB db;
  std::string path = MakeDb(db, {"first.wav"});
  db.AddNew({{"Filename", "bell.wav"}, {"Category", 7}, {"artist", std::string("Anna")}, {"Comment", 42}});
  EXPECT_EQ(db.RecordNumber(), 1);
  EXPECT_EQ(db.GetField("Filename"), "bell.wav");
  EXPECT_EQ(db.GetNumber("Category"), 7);
  EXPECT_EQ(db.GetField("Artist"), "Anna");
  EXPECT_EQ(db.GetField("Title"), "");   // not given: empty
  EXPECT_EQ(db.GetField("Comment"), "42");
  db.AddNew({{"Filename", "horn.mid"}, {"Category", "12"}, {"Title", std::string(50, 't')}});
  EXPECT_EQ(db.GetField("Title"), std::string(40, 't'));  // cut like any write

  TinyDB other;
  other.Open(path);
  EXPECT_EQ(Walk(other), (Names{"first.wav", "bell.wav", "horn.mid"}));
  other.Search("Filename", "=", "bell.wav");
  EXPECT_EQ(other.GetField("Artist"), "Anna");
  EXPECT_EQ(other.GetNumber("Category"), 7);
  other.Search("Filename", "=", "horn.mid");
  EXPECT_EQ(other.GetNumber("Category"), 12);
}

// Each case mixes good values with a bad one. The call must throw, name the problem in LastError,
// and write none of the values. A second store checks this, still seeing one record with Artist,
// Title and Category unchanged.
TEST_F(StoreTest, ABadValueWritesNothing) {
  TinyDB db;
  std::string path = MakeDb(db, {"a.wav"});
  struct Case {
    const char* name;
    std::function<void()> write;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"number field given text", [&] { db.AddNew({{"Filename", "x.wav"}, {"Category", "seven"}}); }, "Category"},
      {"field given twice", [&] { db.AddNew({{"Filename", "x.wav"}, {"filename", "y.wav"}}); }, "given twice"},
      {"unknown field", [&] { db.AddNew({{"Filename", "x.wav"}, {"Length", 3}}); }, "Length"},
      {"save with a bad number", [&] { db.SetFields({{"Artist", "new"}, {"Category", "1.5"}}); }, "Category"},
      {"save of an unknown field", [&] { db.SetFields({{"Title", "new"}, {"Year", "1999"}}); }, "Year"},
  };
  // Each case starts on record 0, so SetFields aims at the one existing record and AddNew at a new
  // one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    db.MoveFirst();
    EXPECT_THROW(c.write(), StoreError);
    EXPECT_NE(db.LastError().find(c.error), std::string::npos) << db.LastError();
    TinyDB other;
    other.Open(path);
    ASSERT_EQ(other.RecordCount(), 1);
    EXPECT_EQ(other.GetField("Artist"), "");
    EXPECT_EQ(other.GetField("Title"), "");
    EXPECT_EQ(other.GetNumber("Category"), 0);
  }
  EXPECT_EQ(db.RecordCount(), 1);
}

// SetFields writes several fields of the current record, whether reached by a walk (record 300) or
// a search (s500.wav). An empty list changes nothing. A second store reads the saved values from
// the file, and with no current record SetFields throws.
TEST_F(StoreTest, SetFieldsSavesSeveralFieldsOfTheCurrentRecord) {
  Names names;
  for (int i = 0; i < 600; ++i) names.push_back(NumberedName("s", i, ".wav"));
  TinyDB db;
  std::string path = MakeDb(db, names);

  // Reached by a walk, and by a search: both ways show the saved values at once.
  db.MoveFirst();
  for (int i = 0; i < 300; ++i) db.MoveNext();
  db.SetFields({{"Artist", "Ann"}, {"Title", "Bells"}, {"Comment", "ring"}});
  EXPECT_EQ(db.GetField("Title"), "Bells");
  db.Search("Filename", "=", "s500.wav");
  db.SetFields({{"Comment", "c"}, {"Artist", "Bo"}, {"Category", 3}});
  EXPECT_EQ(db.GetField("Artist"), "Bo");
  EXPECT_EQ(db.GetField("Comment"), "c");
  db.SetFields({});  // nothing to write
  EXPECT_EQ(db.GetField("Artist"), "Bo");

  TinyDB other;
  other.Open(path);
  other.Search("Filename", "=", "s300.wav");
  EXPECT_EQ(other.GetField("Artist") + "|" + other.GetField("Title") + "|" + other.GetField("Comment"), "Ann|Bells|ring");
  other.Search("Filename", "=", "s500.wav");
  EXPECT_EQ(other.GetField("Artist") + "|" + other.GetField("Comment"), "Bo|c");
  EXPECT_EQ(other.GetNumber("Category"), 3);

  db.Search("Filename", "=", "missing.wav");
  EXPECT_THROW(db.SetFields({{"Artist", "x"}}), StoreError);  // no current record
}

// --- long file names ----------------------------------------------------------------------------

// A database as this store made them before: the key 250 wide, no index.
std::string MakeOldFormatDb(const std::string& path) {
  // Writes the older layout by hand with SQLite: the meta and fields tables, and a records table
  // whose columns c0 to c4 follow the field positions 0 to 4. There is no records_key index, and
  // the table holds one record, old.wav.
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  const char* sql =
      "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
      "CREATE TABLE fields(pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL, size INTEGER NOT NULL);"
      "PRAGMA application_id=1162629707;"
      "INSERT INTO meta VALUES('format', 'Echolark sound records'), ('version', '1');"
      "INSERT INTO fields VALUES(0, 'Filename', 0, 250), (1, 'Category', 1, 0), (2, 'Artist', 0, 40),"
      " (3, 'Title', 0, 40), (4, 'Comment', 0, 80);"
      "CREATE TABLE records(id INTEGER PRIMARY KEY, deleted INTEGER NOT NULL DEFAULT 0,"
      " c0 TEXT NOT NULL DEFAULT '', c1 INTEGER NOT NULL DEFAULT 0, c2 TEXT NOT NULL DEFAULT '',"
      " c3 TEXT NOT NULL DEFAULT '', c4 TEXT NOT NULL DEFAULT '');"
      "INSERT INTO records(c0) VALUES('old.wav');";
  // EXPECT rather than ASSERT because the helper returns a value; the SQLite message explains a
  // failed script.
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
  return path;
}

TEST_F(StoreTest, LongFileNamesAreStoredWholeInNewAndOldDatabases) {
  // Filename is declared 250 wide, and each name here is longer. The 254 and 255 character names,
  // and two that first differ at character 250, must all be stored whole and found separately.
  const std::string n254 = LongName(254, 'a');
  const std::string n255a = LongName(255, 'b');
  std::string n255b = n255a;
  n255b[250] = 'c';  // differs from n255a only after character 250
  // 251 "é" plus ".wav" make 255 characters but 506 bytes, so byte length and character length
  // differ.
  std::string wide;  // 255 characters, most of them two bytes in UTF-8
  for (int i = 0; i < 251; ++i) wide += "é";
  wide += ".wav";

  struct Case {
    const char* name;
    std::function<std::string(TinyDB&)> open;
  };
  const std::vector<Case> cases = {
      {"new database", [&](TinyDB& db) { return MakeDb(db, {"old.wav"}, "new.tdb"); }},
      {"database made with the 250 width and no index",
       [&](TinyDB& db) {
         std::string path = MakeOldFormatDb(PathIn("old.tdb"));
         db.Open(path);
         return path;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TinyDB db;
    std::string path = c.open(db);
    ASSERT_TRUE(db.IsOpen()) << db.LastError();
    // An old-layout file gains the key index when the store opens it.
    EXPECT_EQ(KeyIndexColumns(path), Names{"c0"});  // an older file gets the index when opened
    db.AddNew({{"Filename", n254}});
    db.AddNew({{"Filename", n255a}});
    db.AddNew();
    db.SetField("Filename", n255b);
    db.AddNew({{"Filename", wide}});
    // Each exact search finds its own name once. n255a and n255b would match each other if only
    // their first 250 characters were compared.
    for (const std::string& name : {n254, n255a, n255b, wide}) {
      EXPECT_EQ(SearchAll(db, "Filename", "=", name), Names{name}) << name.size();
    }
    EXPECT_EQ(SearchAll(db, "Filename", "EndsLike", ".wav"), (Names{"old.wav", n254, n255a, n255b, wide}));
    db.Close();
    db.Rebuild(path, "Filename");
    // wide sorts last because "é" starts with a UTF-8 byte above every ASCII letter. Meanwhile the
    // field list still declares 250, though longer names were stored.
    EXPECT_EQ(Walk(db), (Names{n254, n255a, n255b, "old.wav", wide}));
    EXPECT_EQ(KeyIndexColumns(path), Names{"c0"});
    EXPECT_EQ(db.Fields()[0].size, 250);  // the declared width stays as it was
  }
}

// --- the key index -------------------------------------------------------------------------------

TEST_F(StoreTest, TheKeyIndexIsInEveryFileTheStoreMakes) {
  // The key index over c0 must be present after each path that makes or rewrites a file: Create
  // with a bulk, a bulk on a non-empty store, a rebuild keyed on another field, and a Creation.
  TinyDB db;
  std::string created = MakeDb(db, {"b.wav", "a.wav"});  // Create, Open, one bulk
  EXPECT_EQ(KeyIndexColumns(created), Names{"c0"});
  {
    TinyDB::Bulk bulk(db);  // on a store that has records: the index stays
    db.AddNew({{"Filename", "c.wav"}});
    EXPECT_EQ(SearchAll(db, "Filename", "=", "c.wav"), Names{"c.wav"});
  }
  EXPECT_EQ(KeyIndexColumns(created), Names{"c0"});
  db.Close();
  db.Rebuild(created, "Category");  // whatever the rebuild orders by
  EXPECT_EQ(KeyIndexColumns(created), Names{"c0"});
  EXPECT_EQ(SearchAll(db, "Filename", "=", "a.wav"), Names{"a.wav"});

  std::string made = PathIn("made.tdb");
  {
    TinyDB::Creation creation(db, made);
    db.AddNew({{"Filename", "x.wav"}});
    // During a Creation the exact search works before the index exists. After Commit the index is
    // present, and SQLite's integrity_check reports the file as sound.
    EXPECT_EQ(SearchAll(db, "Filename", "=", "x.wav"), Names{"x.wav"});  // found before the index is made
    creation.Commit();
  }
  EXPECT_EQ(KeyIndexColumns(made), Names{"c0"});
  EXPECT_EQ(Query(made, "PRAGMA integrity_check"), Names{"ok"});
}

// --- reads of many records ------------------------------------------------------------------------

TEST_F(StoreTest, CollectReadsOneFieldOfEveryMatchInStoreOrder) {
  // gone.wav is marked after getting Category 3, so no Collect may return it. That is why the set
  // {5, 3} yields only horn.mid and song.mp3.
  TinyDB db;
  MakeDb(db, {"zed.WAV", "bell.wav", "horn.mid", "gone.wav", "song.mp3", "bell.wav", "échø.wav"});
  // Finds the record by exact name and writes the given fields to it.
  auto set = [&](const std::string& name, std::initializer_list<TinyDB::NamedValue> values) {
    db.Search("Filename", "=", name);
    db.SetFields(values);
  };
  set("horn.mid", {{"Category", 3}, {"Artist", "Bell Ringers"}, {"Title", "Horn"}});
  set("song.mp3", {{"Category", 5}, {"Comment", "like a BELL"}});
  set("gone.wav", {{"Category", 3}});
  db.Search("Filename", "=", "gone.wav");
  db.Delete();

  struct Case {
    const char* name;
    std::function<Names()> read;
    Names expected;
  };
  // The set lists 5 before 3, yet the results come back in store order, horn.mid before song.mp3.
  const long long threeAndFive[] = {5, 3};
  const long long none[] = {30};
  const std::vector<Case> cases = {
      {"EndsLike ignores case", [&] { return db.Collect("Filename", "Filename", "EndsLike", ".wav"); },
       {"zed.WAV", "bell.wav", "bell.wav", "échø.wav"}},
      {"HasLike beyond ASCII", [&] { return db.Collect("Filename", "Filename", "HasLike", "ÉCH"); }, {"échø.wav"}},
      {"= is exact and keeps duplicates", [&] { return db.Collect("Filename", "Filename", "=", "bell.wav"); },
       {"bell.wav", "bell.wav"}},
      {"no wildcards", [&] { return db.Collect("Filename", "Filename", "HasLike", "%"); }, {}},
      {"another field read", [&] { return db.Collect("Artist", "Filename", "=", "horn.mid"); }, {"Bell Ringers"}},
      {"any of several fields, each record once",
       [&] { return db.CollectAny("Filename", {"Artist", "Comment", "Filename", "Title"}, "HasLike", "bell"); },
       {"bell.wav", "horn.mid", "song.mp3", "bell.wav"}},
      {"numbers in a set", [&] { return db.CollectIn("Filename", "Category", threeAndFive); },
       {"horn.mid", "song.mp3"}},
      {"numbers nobody has", [&] { return db.CollectIn("Filename", "Category", none); }, {}},
      {"empty set", [&] { return db.CollectIn("Filename", "Category", std::span<const long long>()); }, {}},
  };
  // The first argument of Collect is the field read, and the second is the field matched.
  // CollectAny lists a record once even when several fields match, for example bell.wav, horn.mid
  // (Artist), song.mp3 (Comment) and bell.wav.
  for (const auto& c : cases) {
    EXPECT_EQ(c.read(), c.expected) << c.name;
  }
  // Unknown read fields, unknown match fields and unknown operators all throw.
  EXPECT_THROW(db.Collect("Filename", "Year", "=", "1"), StoreError);
  EXPECT_THROW(db.Collect("Year", "Filename", "=", "a"), StoreError);
  EXPECT_THROW(db.CollectIn("Year", "Category", threeAndFive), StoreError);
  EXPECT_THROW(db.Collect("Filename", "Filename", "LIKE", "a"), StoreError);
}

// A Collect during a running search must not move the current record, and the following SearchNext
// calls go on from c.wav as if nothing ran in between.
TEST_F(StoreTest, CollectLeavesTheCurrentRecordAndASearchAsTheyWere) {
  TinyDB db;
  MakeDb(db, {"a.wav", "b.mid", "c.wav", "d.wav"});
  db.Search("Filename", "EndsLike", "wav");
  db.SearchNext();
  EXPECT_EQ(db.GetField("Filename"), "c.wav");
  EXPECT_EQ(db.Collect("Filename", "Filename", "EndsLike", "mid"), Names{"b.mid"});
  EXPECT_EQ(db.GetField("Filename"), "c.wav");
  db.SearchNext();
  EXPECT_EQ(db.GetField("Filename"), "d.wav");
  db.SearchNext();
  EXPECT_TRUE(db.NoMatch());

  TinyDB closed;
  EXPECT_THROW(closed.Collect("Filename", "Filename", "=", "a.wav"), StoreError);
}

// --- recognising a sound database ----------------------------------------------------------------------

TEST_F(StoreTest, IsSoundDatabaseOnlyForFilesTheStoreMadeAndNeverChangesThem) {
  // Builds files that should and should not be recognised: the store's own file, the old layout,
  // plain text, an empty file, a bare SQLite header, SQLite files with another schema, a missing
  // path and a folder.
  TinyDB db;
  std::string ours = MakeDb(db, {"a.wav"});
  std::string old = MakeOldFormatDb(PathIn("old.tdb"));
  std::string document = PathIn("notes.txt");
  { std::ofstream(FromU8(document), std::ios::binary) << "Shopping list\\r\\n"; }
  std::string empty = PathIn("empty.tdb");
  { std::ofstream(FromU8(empty), std::ios::binary); }
  std::string header = PathIn("header-only.tdb");
  { std::ofstream(FromU8(header), std::ios::binary) << std::string("SQLite format 3\0", 16) << std::string(84, '\0'); }
  std::string foreign = PathIn("foreign.sqlite");
  std::string lookalike = PathIn("lookalike.sqlite");
  for (const auto& [file, sql] : {std::pair{foreign, "CREATE TABLE records(id INTEGER PRIMARY KEY, c0 TEXT);"},
                                  std::pair{lookalike, "CREATE TABLE meta(key TEXT, value TEXT);"
                                                       "INSERT INTO meta VALUES('format', 'Other records');"}}) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
  }

  const std::vector<std::pair<std::string, bool>> cases = {
      {ours, true},       {old, true},        {document, false},           {empty, false},
      {header, false},    {foreign, false},   {lookalike, false},          {PathIn("missing.tdb"), false},
      {U8(dir_), false},
  };
  // For each file, its bytes and modification time are recorded before the check. A recognised
  // file, a refused one and a missing path must all be left as they were, with no "-journal"
  // created.
  for (const auto& [path, expected] : cases) {
    std::error_code ec;
    const bool file = fs::is_regular_file(FromU8(path), ec);
    const std::string before = file ? ReadBytes(FromU8(path)) : "";
    const auto when = file ? fs::last_write_time(FromU8(path)) : fs::file_time_type{};
    EXPECT_EQ(TinyDB::IsSoundDatabase(path), expected) << path;
    if (file) {
      EXPECT_EQ(ReadBytes(FromU8(path)), before) << path;
      EXPECT_EQ(fs::last_write_time(FromU8(path)), when) << path;
    }
    EXPECT_FALSE(fs::exists(FromU8(path + "-journal"))) << path;
  }
  EXPECT_FALSE(fs::exists(FromU8(PathIn("missing.tdb"))));
  // While the store has it open too.
  EXPECT_TRUE(db.IsOpen());
  // Recognition also works while this store holds the same file open.
  EXPECT_TRUE(TinyDB::IsSoundDatabase(ours));
}

#if GTEST_HAS_DEATH_TEST && !defined(_WIN32)
// A process killed in the middle of bulk work leaves a journal that the next
// open rolls back. The check reads the file as it lies and rolls nothing back.
TEST_F(StoreTest, IsSoundDatabaseLeavesAJournalLeftByACrashAlone) {
  GTEST_FLAG_SET(death_test_style, "fast");
  TinyDB db;
  std::string path = MakeDb(db, {"kept.wav"});
  db.Close();
  // The child writes 20000 records in an uncommitted bulk and exits without committing. This
  // leaves a journal beside the file that a normal open would roll back.
  EXPECT_EXIT(
      {
        TinyDB child;
        child.SetTuning({64, 256});  // a small cache spills changed pages into the file
        child.Open(path);
        child.BeginBulk();
        for (int i = 0; i < 20000; ++i) child.AddNew({{"Filename", NumberedName("lost", i, ".wav")}});
        std::_Exit(7);
      },
      ::testing::ExitedWithCode(7), "");
  // Both files are copied before the check so that any rollback or write by IsSoundDatabase would
  // show as a difference.
  const fs::path journal = FromU8(path + "-journal");
  ASSERT_TRUE(fs::exists(journal));
  const std::string file = ReadBytes(FromU8(path)), journalBytes = ReadBytes(journal);
  EXPECT_TRUE(TinyDB::IsSoundDatabase(path));
  EXPECT_EQ(ReadBytes(FromU8(path)), file);
  EXPECT_EQ(ReadBytes(journal), journalBytes);

  db.Open(path);  // rolls the unfinished work back
  EXPECT_EQ(Walk(db), Names{"kept.wav"});
  EXPECT_FALSE(fs::exists(journal));
}
#endif

// --- atomic creation ------------------------------------------------------------------------------------

TEST_F(StoreTest, CreationPutsTheDatabaseInPlaceOnlyWhenCommitted) {
  // A Creation opens the store on the side file at once. The target appears only at Commit, which
  // moves the file into place, leaves the store open on the target path and removes the side file.
  const std::string path = PathIn("sounds.tdb");
  const fs::path beside = FromU8(TinyDB::RebuildFileFor(path));
  TinyDB db;
  DefineSoundRecord(db);
  {
    TinyDB::Creation creation(db, path);
    EXPECT_TRUE(db.IsOpen());
    db.AddNew({{"Filename", "a.wav"}, {"Category", 0}});
    db.AddNew({{"Filename", "b.wav"}, {"Category", 0}});
    EXPECT_FALSE(fs::exists(FromU8(path)));  // nothing at the target while the work goes on
    EXPECT_TRUE(fs::exists(beside));
    creation.Commit();
  }
  ASSERT_TRUE(db.IsOpen());
  EXPECT_EQ(db.Path(), path);
  EXPECT_EQ(Walk(db), (Names{"a.wav", "b.wav"}));
  EXPECT_EQ(SearchAll(db, "Filename", "=", "b.wav"), Names{"b.wav"});
  EXPECT_FALSE(fs::exists(beside));
  EXPECT_TRUE(TinyDB::IsSoundDatabase(path));
  // After the commit, writes go to the final file, which another store reads back with all three
  // records.
  db.AddNew({{"Filename", "c.wav"}});  // an ordinary store on the final file now
  TinyDB other;
  other.Open(path);
  EXPECT_EQ(Walk(other), (Names{"a.wav", "b.wav", "c.wav"}));
}

// A Creation that ends without Commit, whether its scope simply closes or an exception leaves it,
// closes the store and removes the side file, leaving nothing at the target.
TEST_F(StoreTest, AnAbandonedOrFailedCreationLeavesNothing) {
  const std::string path = PathIn("sounds.tdb");
  const fs::path beside = FromU8(TinyDB::RebuildFileFor(path));
  TinyDB db;
  DefineSoundRecord(db);
  {
    TinyDB::Creation creation(db, path);
    db.AddNew({{"Filename", "a.wav"}});
  }  // no Commit
  EXPECT_FALSE(db.IsOpen());
  EXPECT_FALSE(fs::exists(FromU8(path)));
  EXPECT_FALSE(fs::exists(beside));

  try {
    TinyDB::Creation creation(db, path);
    db.AddNew({{"Filename", "a.wav"}});
    db.AddNew({{"Filename", "b.wav"}, {"Category", "not a number"}});
    creation.Commit();
    ADD_FAILURE() << "the bad value was taken";
  } catch (const StoreError&) {
  }
  EXPECT_FALSE(db.IsOpen());
  EXPECT_FALSE(fs::exists(FromU8(path)));
  EXPECT_FALSE(fs::exists(beside));

  // A file at the target is never replaced; a creation still works after all that.
  { std::ofstream(FromU8(path), std::ios::binary) << "the user's file"; }
  // An existing file at the target is refused before anything is written, and its content stays as
  // it was.
  EXPECT_THROW(TinyDB::Creation(db, path), StoreError);
  EXPECT_NE(db.LastError().find("already exists"), std::string::npos) << db.LastError();
  EXPECT_EQ(ReadBytes(FromU8(path)), "the user's file");
  fs::remove(FromU8(path));
  db.ResetFields();
  // The refusal without fields leaves nothing behind, so the next Creation on the same path
  // succeeds.
  EXPECT_THROW(TinyDB::Creation(db, path), StoreError);  // no fields
  DefineSoundRecord(db);
  {
    TinyDB::Creation creation(db, path);
    creation.Commit();
  }
  EXPECT_TRUE(db.IsOpen());
  EXPECT_EQ(db.RecordCount(), 0);
}

#if GTEST_HAS_DEATH_TEST && !defined(_WIN32)
TEST_F(StoreTest, AKilledCreationLeavesNoFileAtTheTarget) {
  GTEST_FLAG_SET(death_test_style, "fast");
  const std::string path = PathIn("sounds.tdb");
  // Stage 0 dies with the bulk still open. Stage 1 dies after the bulk committed but before
  // Creation::Commit. In both cases nothing may appear at the target.
  for (int stage = 0; stage < 2; ++stage) {
    SCOPED_TRACE(stage);
    EXPECT_EXIT(
        {
          TinyDB child;
          DefineSoundRecord(child);
          TinyDB::Creation creation(child, path);
          for (int i = 0; i < 3000; ++i) child.AddNew({{"Filename", NumberedName("f", i, ".wav")}});
          if (stage == 1) child.CommitBulk();  // all written, not yet in place
          std::_Exit(7);
        },
        ::testing::ExitedWithCode(7), "");
    EXPECT_FALSE(fs::exists(FromU8(path)));
  }
  TinyDB db;
  DefineSoundRecord(db);
  // The side file from the killed child is replaced; after Commit it is gone and the target holds
  // only the new record.
  TinyDB::Creation creation(db, path);  // the file left beside is no obstacle
  db.AddNew({{"Filename", "new.wav"}});
  creation.Commit();
  EXPECT_EQ(Walk(db), Names{"new.wav"});
  EXPECT_FALSE(fs::exists(FromU8(TinyDB::RebuildFileFor(path))));
}
#endif

}  // namespace
}  // namespace elark

namespace elark {
namespace {

// A record held by its id is read and written wherever the current record and a search
// are; an id that no longer names its record (marked, or another key after a rebuild)
// writes nothing.
TEST_F(StoreTest, RecordsByIdLeaveTheCurrentRecordAndSearchesAlone) {
  // FindKey compares exactly and returns the first unmarked record with that name. Its id matches
  // the one the "=" search stops on, and values follow the field order, so values[0] is Filename
  // and values[4] is Comment.
  TinyDB db;
  const std::string path = MakeDb(db, {"a.wav", "b.wav", "c.wav", "b.wav"});
  const std::optional<TinyDB::Row> b = db.FindKey("b.wav");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->values[0], "b.wav");
  EXPECT_FALSE(db.FindKey("B.WAV"));  // exact, as the store keeps names

  // A search going on and a walker standing on c.wav stay where they are.
  db.Search("Filename", "=", "b.wav");
  ASSERT_FALSE(db.NoMatch());
  const std::int64_t firstB = db.CurrentId();
  EXPECT_EQ(firstB, b->id);
  // UpdateRow takes the key as well as the id, and writes only while that id still holds that key.
  // The write also shows at once in the record the search is standing on.
  db.UpdateRow(b->id, "b.wav", {{"Comment", "mine"}, {"Category", 3}});
  EXPECT_EQ(db.GetField("Comment"), "mine");  // what the search handed out is in step
  db.SearchNext();
  ASSERT_FALSE(db.NoMatch());
  EXPECT_NE(db.CurrentId(), firstB);
  EXPECT_EQ(db.GetField("Comment"), "");  // the second b.wav is another record

  // MoveToId makes that record current, here record 2. ReadRow reads another record without moving
  // the store, and an unknown id returns false and leaves the position alone.
  ASSERT_TRUE(db.MoveToId(db.FindKey("c.wav")->id));
  EXPECT_EQ(db.RecordNumber(), 2);
  EXPECT_EQ(db.ReadRow(b->id)->values[4], "mine");
  EXPECT_EQ(db.RecordNumber(), 2);
  EXPECT_EQ(db.GetField("Filename"), "c.wav");
  EXPECT_FALSE(db.MoveToId(9999));
  EXPECT_EQ(db.RecordNumber(), 2);

  // A stale identity writes nothing.
  EXPECT_THROW(db.UpdateRow(b->id, "a.wav", {{"Comment", "x"}}), StoreError);
  // Delete marks the current record, c.wav. Its id then gives no row to ReadRow, and UpdateRow
  // refuses it even with the right key.
  db.Delete();  // marks c.wav
  const std::int64_t c = db.CurrentId();
  EXPECT_FALSE(db.ReadRow(c));
  EXPECT_THROW(db.UpdateRow(c, "c.wav", {{"Comment", "x"}}), StoreError);
  db.Close();
  db.Open(path);
  EXPECT_EQ(db.FindKey("b.wav")->values[4], "mine");
  EXPECT_EQ(db.FindKey("a.wav")->values[4], "");
}

// ReadRows returns the id and the named fields of each unmarked match in store order, numbers as
// decimal text. Of the four ".wav" matches, the last is the second b.wav.
TEST_F(StoreTest, DeleteRowMarksExactlyThatRecordAndMovesNothing) {
  TinyDB db;
  const std::string path = MakeDb(db, {"a.wav", "b.wav", "c.wav", "b.wav", "d.mid"});
  const std::vector<TinyDB::Row> wavs = db.ReadRows({"Filename", "Category"}, "Filename", "EndsLike", "WAV");
  ASSERT_EQ(wavs.size(), 4u);
  EXPECT_EQ(wavs[3].values, (Names{"b.wav", "0"}));
  const std::int64_t secondB = wavs[3].id;

  // A search going on stands on the first b.wav; the second one goes.
  db.Search("Filename", "=", "b.wav");
  const std::int64_t firstB = db.CurrentId();
  // DeleteRow marks exactly the record with that id and key. The search's current record stays
  // where it was and unmarked, and FindKey now returns only the first b.wav.
  db.DeleteRow(secondB, "b.wav");
  EXPECT_EQ(db.CurrentId(), firstB);
  EXPECT_FALSE(db.IsDeleted());
  EXPECT_EQ(db.FindKey("b.wav")->id, firstB);
  db.SearchNext();
  EXPECT_TRUE(db.NoMatch());  // the marked one is skipped

  // Nothing is marked for an identity that no longer holds: another name, a marked
  // record, an id the file never had.
  struct Stale { std::int64_t id; const char* key; };
  // Each identity fails in its own way: the id names a record with another key, the record is
  // already marked, or the file never had that id. Each must throw and mark nothing.
  const Stale stale[] = {{firstB, "a.wav"}, {secondB, "b.wav"}, {9999, "b.wav"}};
  for (const Stale& c : stale) EXPECT_THROW(db.DeleteRow(c.id, c.key), StoreError) << c.id << " " << c.key;
  EXPECT_EQ(db.ReadRows({"Filename"}).size(), 4u);

  db.Close();
  db.Open(path);
  std::vector<std::string> live;
  for (const TinyDB::Row& r : db.ReadRows({"Filename"})) live.push_back(r.values[0]);
  EXPECT_EQ(live, (Names{"a.wav", "b.wav", "c.wav", "d.mid"}));
  // FirstRow returns the first unmarked record. After a.wav is marked it moves on to b.wav, while
  // RecordNumber stays 0: DeleteRow does not move the store's own position.
  EXPECT_EQ(db.FirstRow()->values[0], "a.wav");
  db.DeleteRow(db.FirstRow()->id, "a.wav");
  EXPECT_EQ(db.FirstRow()->values[0], "b.wav");
  EXPECT_EQ(db.RecordNumber(), 0);  // the store's own current record stayed put

  TinyDB closed;
  EXPECT_THROW(closed.DeleteRow(1, "a.wav"), StoreError);
  EXPECT_THROW(closed.ReadRows({"Filename"}), StoreError);
}

}  // namespace
}  // namespace elark
