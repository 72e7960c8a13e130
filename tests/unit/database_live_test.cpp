/*
 * Tests the live library against a small sound database and a fake folder watch. Each test changes
 * files in the fake file system, reports the change through the watch, advances the fake clock,
 * then checks the stored records, the keys the library lists as missing, and the trace lines. The
 * fixture makes three records that differ only in what a user entered, so the tests can tell a
 * record that is deleted when its file goes from one that is kept as missing. A table of cases
 * runs under three store states: idle, held by the maintain window, and with a question open. In
 * each state the changes are expected to wait and then land in exactly one batch.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "core/Trace.h"
#include "core/database/LiveLibrary.h"
#include "fakes/AppFixture.h"
#include "fakes/FakeFolderWatch.h"
#include "store/TinyDB.h"

namespace elark {
namespace {

// Every path the tests report starts with this. SetUp gives the WAV type the same folder without
// its closing backslash and the MID type with it.
const std::string kLiveFolder = "C:\\Sounds\\";

// Keeps every trace line so a test can count how many lines mention a given text.
class LiveTraceLines : public TraceSink {
 public:
  std::vector<std::string> lines;
  void Write(const std::string& line) override { lines.push_back(line); }
  // Counts lines that contain part anywhere, not lines equal to it, so a line holding part twice
  // still counts once.
  int Count(const std::string& part) const {
    int n = 0;
    for (const std::string& l : lines) n += l.find(part) != std::string::npos;
    return n;
  }
};

// A database of three sounds in C:\Sounds: one as a new database makes it, one with a title
// and one with only a category; the live library over it, watching on a fake.
class LiveLibraryTest : public test::ServicesFixture {
 protected:
  test::FakeFolderWatch watch;
  LiveTraceLines trace;
  // Built only after the database is open and the three files exist, and reset in TearDown before
  // the store is closed.
  std::unique_ptr<LiveLibrary> live;

  void SetUp() override {
    ServicesFixture::SetUp();
    trace::SetSink(&trace);
    // Both types point at one folder, written once with and once without the closing backslash.
    services->Live().MediaTypes = {{"WAV", "C:\\Sounds", ""}, {"MID", "C:\\Sounds\\", ""}};
    const std::string path = (tempDir / "sounds.sdb").string();
    TinyDB& db = services->Db();
    // Keys are lower-case file names. plain.wav has only defaults, typed.wav has a Title, and
    // filed.wav has a non-zero Category; only plain.wav is expected to be deleted when its file
    // goes.
    DefineSoundFields(db);
    ASSERT_TRUE(db.Create(path)) << db.LastError();
    db.Open(path);
    db.AddNew({{"Filename", "plain.wav"}, {"Category", 0}});
    db.AddNew({{"Filename", "typed.wav"}, {"Category", 0}, {"Title", "Hello"}});
    db.AddNew({{"Filename", "filed.wav"}, {"Category", 3}});
    // All three files exist before Start, so the folders match the database and every case starts
    // from kLiveBefore.
    for (const char* name : {"plain.wav", "typed.wav", "filed.wav"}) files.AddFile(kLiveFolder + name);
    watch.files = &files;
    // The same services object fills four constructor parameters; the watch is the fake.
    live = std::make_unique<LiveLibrary>(*services, *services, *services, *services, watch);
    live->Start();
  }
  void TearDown() override {
    // The library goes first, while the trace sink and the store it may touch still exist.
    live.reset();
    trace::SetSink(nullptr);
    CloseStore();
    ServicesFixture::TearDown();
  }

  // Every live record: key -> "category|artist|title|comment".
  std::map<std::string, std::string> Records() {
    std::map<std::string, std::string> out;
    // values[0] is the key and the other four columns are joined with bars, so empty fields leave
    // bars side by side, as in "0||Hello|".
    for (const TinyDB::Row& r : services->Db().ReadRows({"Filename", "Category", "Artist", "Title", "Comment"}))
      out[r.values[0]] = r.values[1] + "|" + r.values[2] + "|" + r.values[3] + "|" + r.values[4];
    return out;
  }
  void Saw(FolderChange::Kind kind, const std::string& path, const std::string& oldPath = {}) {
    // Only a Failed change carries an error text; every other kind carries an empty one.
    watch.Saw(kLiveFolder, {kind, 0, path, oldPath, kind == FolderChange::Kind::Failed ? "gone" : ""});
  }
};

// The records right after SetUp, as Records prints them; a case that changes nothing expects
// exactly this.
const std::map<std::string, std::string> kLiveBefore = {
    {"plain.wav", "0|||"}, {"typed.wav", "0||Hello|"}, {"filed.wav", "3|||"}};

// One row of the table. change acts on the fixture and the fake file system, after is the Records
// result expected at the end, and missing lists the keys of live->Missing() in their iteration
// order.
struct LiveCase {
  const char* name;
  std::function<void(LiveLibraryTest&, test::FakeFileSystem&)> change;
  std::map<std::string, std::string> after;
  std::vector<std::string> missing;
};

// Names the case in a failure instead of its bytes.
void PrintTo(const LiveCase& c, std::ostream* os) { *os << c.name; }

using LK = FolderChange::Kind;

// Returns a copy of m with put set, overwriting existing keys, and then drop erased, so a key in
// both ends up absent. For example, LiveWith(kLiveBefore, {{"final.wav","0||Hello|"}},
// {"typed.wav"}) leaves plain, filed and final.
std::map<std::string, std::string> LiveWith(std::map<std::string, std::string> m,
                                        std::initializer_list<std::pair<const char*, const char*>> put,
                                        std::initializer_list<const char*> drop = {}) {
  for (auto [k, v] : put) m[k] = v;
  for (const char* k : drop) m.erase(k);
  return m;
}

enum class StoreState { Idle, HeldByMaintain, QuestionOpen };

class LiveLibraryTable : public LiveLibraryTest,
                         public ::testing::WithParamInterface<std::tuple<LiveCase, StoreState>> {
 public:
  // Public so the case lambdas, which get a LiveLibraryTest&, can report changes through a
  // downcast; Saw itself is protected.
  void SawChange(LK kind, const std::string& path, const std::string& oldPath = {}) { Saw(kind, path, oldPath); }
};

const LiveCase kLiveCases[] = {
    {"Add",
     [](LiveLibraryTest& t, test::FakeFileSystem& fs) {
       // The name has mixed case; the record is expected under the lower-cased key "new song.wav".
       fs.AddFile(kLiveFolder + "New Song.WAV");
       static_cast<LiveLibraryTable&>(t).SawChange(LK::Added, kLiveFolder + "New Song.WAV");
     },
     LiveWith(kLiveBefore, {{"new song.wav", "0|||"}}),
     {}},
    {"AddOutsideTheTypes",
     [](LiveLibraryTest& t, test::FakeFileSystem& fs) {
       // A file in a subfolder and a file of no configured type; neither is expected to add a
       // record.
       fs.AddFile(kLiveFolder + "sub\\deep.wav");
       fs.AddFile(kLiveFolder + "notes.txt");
       static_cast<LiveLibraryTable&>(t).SawChange(LK::Added, kLiveFolder + "sub\\deep.wav");
       static_cast<LiveLibraryTable&>(t).SawChange(LK::Added, kLiveFolder + "notes.txt");
     },
     kLiveBefore,
     {}},
    {"RemovePlain",
     [](LiveLibraryTest& t, test::FakeFileSystem& fs) {
       fs.Delete(kLiveFolder + "plain.wav");
       static_cast<LiveLibraryTable&>(t).SawChange(LK::Removed, kLiveFolder + "plain.wav");
     },
     LiveWith(kLiveBefore, {}, {"plain.wav"}),
     {}},
    {"RemoveWithTitle",
     [](LiveLibraryTest& t, test::FakeFileSystem& fs) {
       // typed.wav has a Title, so its record stays and is only listed as missing.
       fs.Delete(kLiveFolder + "typed.wav");
       static_cast<LiveLibraryTable&>(t).SawChange(LK::Removed, kLiveFolder + "typed.wav");
     },
     kLiveBefore,
     {"typed.wav"}},
    {"RemoveWithCategory",
     [](LiveLibraryTest& t, test::FakeFileSystem& fs) {
       // A non-zero Category alone is enough to keep the record and list it as missing.
       fs.Delete(kLiveFolder + "filed.wav");
       static_cast<LiveLibraryTable&>(t).SawChange(LK::Removed, kLiveFolder + "filed.wav");
     },
     kLiveBefore,
     {"filed.wav"}},
    {"RenameTwiceKeepsText",
     [](LiveLibraryTest& t, test::FakeFileSystem& fs) {
       // Two renames before the batch runs: the record goes from typed to Greeting to Final, keeps
       // its title, and no greeting.wav record is left behind.
       fs.Rename(kLiveFolder + "typed.wav", kLiveFolder + "Greeting.wav");
       static_cast<LiveLibraryTable&>(t).SawChange(LK::Renamed, kLiveFolder + "Greeting.wav", kLiveFolder + "typed.wav");
       fs.Rename(kLiveFolder + "Greeting.wav", kLiveFolder + "Final.wav");
       static_cast<LiveLibraryTable&>(t).SawChange(LK::Renamed, kLiveFolder + "Final.wav", kLiveFolder + "Greeting.wav");
     },
     LiveWith(kLiveBefore, {{"final.wav", "0||Hello|"}}, {"typed.wav"}),
     {}},
    {"RenameOutOfTheType",
     [](LiveLibraryTest& t, test::FakeFileSystem& fs) {
       // A rename to an extension of no media type is expected to act like a removal of plain.wav.
       fs.Rename(kLiveFolder + "plain.wav", kLiveFolder + "plain.bak");
       static_cast<LiveLibraryTable&>(t).SawChange(LK::Renamed, kLiveFolder + "plain.bak", kLiveFolder + "plain.wav");
     },
     LiveWith(kLiveBefore, {}, {"plain.wav"}),
     {}},
    {"Overflow",
     [](LiveLibraryTest& t, test::FakeFileSystem& fs) {
       // Only an overflow is reported, with no single changes. The expected result is what reading
       // the folder again gives: plain deleted, typed missing, and Other.mid added under the MID
       // type.
       fs.Delete(kLiveFolder + "plain.wav");
       fs.Delete(kLiveFolder + "typed.wav");
       fs.AddFile(kLiveFolder + "Other.mid");
       static_cast<LiveLibraryTable&>(t).SawChange(LK::Overflow, kLiveFolder);
     },
     LiveWith(kLiveBefore, {{"other.mid", "0|||"}}, {"plain.wav"}),
     {"typed.wav"}},
    {"WatchFailed",
     [](LiveLibraryTest& t, test::FakeFileSystem& fs) {
       // The folder still exists, so after the failure its contents are expected to be read:
       // late.wav is added and filed.wav is kept as missing.
       fs.Delete(kLiveFolder + "filed.wav");
       fs.AddFile(kLiveFolder + "late.wav");
       static_cast<LiveLibraryTable&>(t).SawChange(LK::Failed, kLiveFolder);
     },
     LiveWith(kLiveBefore, {{"late.wav", "0|||"}}),
     {"filed.wav"}},
};

std::string LiveCaseName(const ::testing::TestParamInfo<std::tuple<LiveCase, StoreState>>& info) {
  // Indexed by the enum's value, so this list must keep StoreState's order.
  static const char* const states[] = {"Idle", "HeldByMaintain", "QuestionOpen"};
  return std::string(std::get<0>(info.param).name) + "_" + states[int(std::get<1>(info.param))];
}

TEST_P(LiveLibraryTable, StoreHoldsAfterwards) {
  const auto& [c, state] = GetParam();
  // In the blocked states the clock runs 2000 ms after the change, long enough that a batch would
  // have landed had the hold not stopped it.
  auto changeAndWait = [&] {
    c.change(*this, files);
    windows.Advance(2000);
  };
  if (state == StoreState::Idle) {
    c.change(*this, files);
  } else if (state == StoreState::HeldByMaintain) {
    // The hold lasts only to the end of this block, so it is released before the Advance(500)
    // below.
    StateRole::Exclusive held(*services, "Maintain Database");
    changeAndWait();
    EXPECT_EQ(Records(), kLiveBefore) << "applied while the maintain window held the store";
  } else {
    std::map<std::string, std::string> during;
    // Runs inside FakeDialogs::Message, so the change and the snapshot happen while the question
    // is still open.
    dialogs.onMessage = [&](const MessageRequest&) {
      changeAndWait();
      during = Records();
    };
    // With an empty script the fake answers Yes, and the question counts as closed once Message
    // returns.
    services->Message("Delete it?", MsgIcon::Question, "", MsgButtons::YesNo);
    EXPECT_EQ(during, kLiveBefore) << "applied while a question was open";
  }
  // Once nothing holds the store, 500 ms is expected to apply everything that was kept back.
  windows.Advance(500);
  EXPECT_EQ(Records(), c.after);
  EXPECT_EQ(std::vector<std::string>(live->Missing().begin(), live->Missing().end()), c.missing);
  // Every state, including both held ones, is expected to produce a single batch line.
  EXPECT_EQ(trace.Count("live: batch of"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, LiveLibraryTable,
    ::testing::Combine(::testing::ValuesIn(kLiveCases),
                       ::testing::Values(StoreState::Idle, StoreState::HeldByMaintain, StoreState::QuestionOpen)),
    LiveCaseName);

// Changes at 0 and 300 ms fall in one half-second, so one batch of two is expected, and two.wav is
// stored by 500 ms.
TEST_F(LiveLibraryTest, ChangesWithinHalfASecondAreOneBatch) {
  files.AddFile(kLiveFolder + "one.wav");
  Saw(LK::Added, kLiveFolder + "one.wav");
  windows.Advance(300);
  files.AddFile(kLiveFolder + "two.wav");
  Saw(LK::Added, kLiveFolder + "two.wav");
  windows.Advance(200);
  EXPECT_EQ(trace.Count("live: batch of 2 changes: 2 added"), 1);
  EXPECT_TRUE(services->Db().FindKey("two.wav"));
}

TEST_F(LiveLibraryTest, AMissingFileComingBackIsNoLongerMissing) {
  files.Delete(kLiveFolder + "typed.wav");
  Saw(LK::Removed, kLiveFolder + "typed.wav");
  windows.Advance(500);
  ASSERT_TRUE(live->IsMissing("typed.wav"));
  // The file returns with different case. Its lower-cased key still matches, so the record is
  // unchanged and no longer missing.
  files.AddFile(kLiveFolder + "Typed.wav");
  Saw(LK::Added, kLiveFolder + "Typed.wav");
  windows.Advance(500);
  EXPECT_FALSE(live->IsMissing("typed.wav"));
  EXPECT_EQ(Records(), kLiveBefore);
}

// A folder read again after its changes were lost: each missing record is judged by what it
// holds, by its identity, even where the name is held twice (a search by name finds only the
// first, the one the user wrote on, and would keep both).
TEST_F(LiveLibraryTest, AFolderReadAgainDeletesEachMissingRecordByItself) {
  TinyDB& db = services->Db();
  // Two records share one name: the first carries a comment the user wrote, the second nothing.
  // Neither file exists.
  db.AddNew({{"Filename", "twice.wav"}, {"Category", 0}, {"Comment", "mine"}});
  db.AddNew({{"Filename", "twice.wav"}, {"Category", 0}});
  db.AddNew({{"Filename", "gone.wav"}, {"Category", 0}});
  files.Delete(kLiveFolder + "plain.wav");
  // An overflow makes the folder be read again, which checks every record whose file is absent.
  Saw(LK::Overflow, kLiveFolder);
  windows.Advance(500);
  std::vector<std::string> twice;
  for (const TinyDB::Row& r : db.ReadRows({"Comment"}, "Filename", "=", "twice.wav")) twice.push_back(r.values[0]);
  EXPECT_EQ(twice, std::vector<std::string>{"mine"});
  EXPECT_FALSE(db.FindKey("gone.wav"));
  EXPECT_FALSE(db.FindKey("plain.wav"));
  EXPECT_EQ(Records().count("typed.wav"), 1u);
  EXPECT_EQ(std::vector<std::string>(live->Missing().begin(), live->Missing().end()), std::vector<std::string>{"twice.wav"});
  // Three deleted (plain.wav, gone.wav and the empty twice.wav) and one kept (the commented
  // twice.wav). The count of changes is 0 because the overflow carried none.
  EXPECT_EQ(trace.Count("live: batch of 0 changes: 0 added, 0 renamed, 3 deleted, 1 kept missing"), 1)
      << ::testing::PrintToString(trace.lines);
}

TEST_F(LiveLibraryTest, AFolderThatIsGoneLeavesItsRecords) {
  // The whole folder goes, so the failure leaves every record in place and lists nothing as
  // missing.
  files.RemoveFolder("C:\\Sounds");
  Saw(LK::Failed, kLiveFolder);
  windows.Advance(500);
  EXPECT_EQ(Records(), kLiveBefore);
  EXPECT_TRUE(live->Missing().empty());
}

TEST_F(LiveLibraryTest, AFolderThatCannotBeWatchedIsToldOnceAndReadWhenItCanBe) {
  live->Stop();
  // Restart with the folder refused, so every watch attempt fails with this text.
  watch.refused[kLiveFolder] = "Access is denied.";
  live->Start();
  // Three retry periods: the refusal is expected in the trace once, while watch attempts go on.
  windows.Advance(LiveLibrary::kTickMs * LiveLibrary::kRetryTicks * 3);
  EXPECT_EQ(trace.Count("cannot watch C:\\Sounds\\: Access is denied."), 1);
  EXPECT_GT(watch.watchCalls, 3);

  // Once it can be watched, what changed meanwhile is found by reading it.
  watch.refused.clear();
  files.AddFile(kLiveFolder + "meanwhile.wav");
  // One retry period for the watch to succeed, plus one batch period for the reading to be
  // applied.
  windows.Advance(LiveLibrary::kTickMs * (LiveLibrary::kRetryTicks + LiveLibrary::kBatchTicks));
  EXPECT_NE(watch.IdOf(kLiveFolder), 0);
  EXPECT_TRUE(services->Db().FindKey("meanwhile.wav"));
}

TEST_F(LiveLibraryTest, AListingMadeBeforeAChangeDoesNotUndoIt) {
  // The start's reading of the folder is made, and takes long to come back.
  live->Stop();
  // Listings are held back, so the readings Start asks for stay pending until this is cleared.
  watch.holdListings = true;
  live->Start();
  windows.Advance(LiveLibrary::kTickMs);
  // One listing per media type, though both types share a folder.
  ASSERT_EQ(watch.listCalls, 2);  // WAV and MID
  files.AddFile(kLiveFolder + "came.wav");
  Saw(LK::Added, kLiveFolder + "came.wav");
  files.Delete(kLiveFolder + "plain.wav");
  Saw(LK::Removed, kLiveFolder + "plain.wav");
  // The single changes are applied while the readings are still pending.
  windows.Advance(500);
  ASSERT_TRUE(services->Db().FindKey("came.wav"));
  ASSERT_FALSE(services->Db().FindKey("plain.wav"));

  watch.holdListings = false;
  windows.Advance(500);
  // When the held listings arrive, the records still show both later changes.
  EXPECT_EQ(Records(), LiveWith(kLiveBefore, {{"came.wav", "0|||"}}, {"plain.wav"}));
  // One trace line for each of the two listings.
  EXPECT_EQ(trace.Count("folders read again"), 2);
}

TEST_F(LiveLibraryTest, ALargeReadingIsAppliedAFewHundredRecordsATickAndChangesMeanwhileWin) {
  // n new files, where n = 2 × kPendingPerBatch + 10, so at kPendingPerBatch a tick the reading
  // falls into parts of kPendingPerBatch, kPendingPerBatch and 10.
  const int n = int(LiveLibrary::kPendingPerBatch) * 2 + 10;
  live->Stop();
  for (int i = 0; i < n - 1; ++i) files.AddFile(kLiveFolder + "many" + std::to_string(i) + ".wav");
  files.AddFile(kLiveFolder + "zzz.wav");  // the last in order: in the last part
  live->Start();
  windows.Advance(LiveLibrary::kTickMs);
  EXPECT_EQ(trace.Count("live: batch of 0 changes: " + std::to_string(LiveLibrary::kPendingPerBatch) + " added"), 1);
  // Before the rest is applied, one of them goes and the program is told.
  const std::string last = "zzz.wav";
  // zzz.wav is in the last part, so it is not stored yet when its removal is reported.
  ASSERT_FALSE(services->Db().FindKey(last));
  files.Delete(kLiveFolder + last);
  Saw(LK::Removed, kLiveFolder + last);
  // Four ticks, enough for the remaining parts of the reading to be applied.
  windows.Advance(LiveLibrary::kTickMs * 4);
  EXPECT_FALSE(services->Db().FindKey(last)) << "an older reading undid a removal";
  // Every new file except zzz.wav ends up stored.
  EXPECT_EQ(Records().size(), kLiveBefore.size() + std::size_t(n) - 1);
  EXPECT_EQ(trace.Count("live: batch of"), 3);
}

TEST_F(LiveLibraryTest, AClosedStoreKeepsChangesUntilItOpens) {
  // The path is kept so the same file can be reopened.
  const std::string path = services->Db().Path();
  services->Db().Close();
  files.AddFile(kLiveFolder + "new.wav");
  Saw(LK::Added, kLiveFolder + "new.wav");
  // The clock runs well past a batch while the store is closed; the change must still be held when
  // the store opens again.
  windows.Advance(2000);
  services->Db().Open(path);
  windows.Advance(500);
  EXPECT_TRUE(services->Db().FindKey("new.wav"));
}

}  // namespace
}  // namespace elark
