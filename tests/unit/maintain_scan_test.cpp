/*
 * Tests the scan that opening the maintain window runs, which, per configured media type, sets
 * stored file names against the names in that type's folder and sorts each into found, missing or
 * new. ScanTable feeds a table of stored records, disk files and scripted answers through
 * MakeRecords, MakeFiles and Open, then compares the database and review lists, the missing-file
 * questions, the records left marked deleted, and the one closing notice about empty folders. The
 * single tests cover the progress texts, the fatal message for a folder that is not there,
 * positions past 16 bits, basMaintain driven with no window, deletion by name, and a name stored
 * twice.
 */
#include <gtest/gtest.h>

#include "core/database/basDatabase.h"
#include "core/database/frmDatabase.h"
#include "core/ports/MediaDevice.h"
#include "maintain_fixture.h"

namespace elark {
namespace {

using test::MaintainFixture;

// One row of the scan table: the stored names, in store order, and the disk files go in; the later
// fields say what the scan must leave.
struct ScanCase {
  const char* name;
  std::vector<std::string> records;
  std::vector<std::string> files;
  // Loaded into dialogs.answers, so each missing-file question takes the next answer.
  std::vector<MsgAnswer> answers;  // to the missing-file questions, in order
  // What comes of it.
  bool opens;
  std::vector<std::string> found;  // the database list, in order
  std::vector<std::string> added;  // the review list
  std::vector<std::string> asked;  // the names the questions named
  // Compared with Live(true), so these are in store order.
  std::vector<std::string> marked; // records deleted
  // The notice lists its lines in this order, so the order here must match the scan's.
  std::vector<std::string> empty;  // the types whose folders hold none of their files
};

class ScanTable : public MaintainFixture, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(ScanTable, SortsEveryNameIntoFoundMissingOrNew) {
  const ScanCase& c = GetParam();
  MakeRecords(c.records);
  MakeFiles(c.files);
  dialogs.answers.assign(c.answers.begin(), c.answers.end());
  frmMaintain* w = Open();
  // On a failed open the messages shown so far are printed, which tells which question or error
  // stopped it.
  ASSERT_EQ(w != nullptr, c.opens) << ::testing::PrintToString(dialogs.Texts());
  // The main window is hidden while the maintain window is open and shown again when the scan does
  // not finish.
  EXPECT_EQ(mainWindow->Visible(), !c.opens);
  std::vector<std::string> asked;
  // Only YesNoCancel messages count as questions, so the empty-folder notice never disturbs this
  // check.
  for (const std::string& name : c.asked) asked.push_back(MissingQuestion(name));
  EXPECT_EQ(Questions(), asked);
  EXPECT_EQ(Live(true), c.marked);
  // Open assigns the window before showing it, so after a failure it still exists but is not
  // loaded; nothing more is checked.
  if (!w) {
    EXPECT_FALSE(window->Loaded());
    return;
  }
  EXPECT_EQ(test::ShownTexts(*w->lstDatabase), c.found);
  EXPECT_EQ(test::ShownTexts(*w->lstFiles), c.added);
  // After the questions, once: the folders that hold none of their type's files.
  std::vector<std::string> told;
  // Every message that is not a question is kept; the test expects at most one.
  for (const auto& m : dialogs.messages)
    if (m.buttons != MsgButtons::YesNoCancel) told.push_back(m.text);
  std::vector<std::string> lines;
  for (const std::string& type : c.empty)
    lines.push_back("No ." + type + " files are in " + (type == "WAV" ? kWav : type == "MID" ? kMid : kMp3) + ".");
  std::string expected;
  // With one empty type the lines and the advice share a sentence, e.g. "No .MP3 files are in
  // C:\snd\mp3\. Choose the folder that holds them in Configure, Media Files."; with two or more
  // each line ends in a newline and the advice turns plural.
  if (lines.size() == 1) expected = lines[0] + " Choose the folder that holds them in Configure, Media Files.";
  if (lines.size() > 1) {
    for (const std::string& line : lines) expected += line + "\n";
    expected += "Choose the folders that hold them in Configure, Media Files.";
  }
  EXPECT_EQ(told, lines.empty() ? std::vector<std::string>{} : std::vector<std::string>{expected});
  if (!lines.empty()) {
    EXPECT_EQ(dialogs.messages.back().icon, MsgIcon::Information);
    EXPECT_EQ(dialogs.messages.back().title, "Echolark");
  }
}

using A = MsgAnswer;
// In EmptyDatabase the disk names B.WAV, a.wav and tune.MID come out lower-cased in the review
// list, WAV names before the MID one, and only the MP3 folder is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScanTable,
    ::testing::Values(
        ScanCase{"EmptyDatabase", {}, {"B.WAV", "a.wav", "tune.MID"}, {}, true, {}, {"a.wav", "b.wav", "tune.mid"}, {}, {},
                 {"MP3"}},
        ScanCase{"AllFound", {"z.wav", "a.wav", "t.mid"}, {"a.wav", "Z.wav", "t.mid"}, {}, true,
                 {"a.wav", "z.wav", "t.mid"}, {}, {}, {}, {"MP3"}},
        // No deletes this one and asks again about the next.
        ScanCase{"TwoMissingFirstNo", {"gone1.wav", "keep.wav", "gone2.wav"}, {"keep.wav"}, {A::No, A::No}, true,
                 {"keep.wav"}, {}, {"gone1.wav", "gone2.wav"}, {"gone1.wav", "gone2.wav"}, {"MID", "MP3"}},
        // Yes deletes the rest without asking, in the later media types too.
        ScanCase{"MissingYesCoversLaterTypes", {"gone1.wav", "gone2.wav", "gone.mid", "x.mp3"}, {"x.mp3"}, {A::Yes},
                 true, {"x.mp3"}, {}, {"gone1.wav"}, {"gone1.wav", "gone2.wav", "gone.mid"}, {"WAV", "MID"}},
        ScanCase{"CancelDeletesNothingAndOpensNothing", {"gone.wav", "b.wav"}, {"b.wav", "new.wav"}, {A::Cancel},
                 false, {}, {}, {"gone.wav"}, {}, {}},  // a scan that does not end tells nothing more
        // The second copy meets no disk name of its own: it is taken for missing.
        ScanCase{"NameStoredTwice", {"dup.wav", "dup.wav"}, {"dup.wav"}, {A::No}, true, {"dup.wav"}, {}, {"dup.wav"},
                 {"dup.wav"}, {"MID", "MP3"}},
        // Records of no configured type are never read; files of other types never listed.
        ScanCase{"OtherTypesUntouched", {"notes.txt", "song.ogg", "a.wav"}, {"a.wav"}, {}, true, {"a.wav"}, {}, {},
                 {}, {"MID", "MP3"}},
        // Upper-case letters in a stored name never equal a lower-cased disk name.
        ScanCase{"StoredInCapitals", {"Loud.wav"}, {"Loud.wav"}, {A::No}, true, {}, {"loud.wav"}, {"Loud.wav"},
                 {"Loud.wav"}, {"MID", "MP3"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MaintainFixture, ProgressTextsFollowTheScan) {
  MakeRecords({"a.wav", "gone.wav"});
  MakeFiles({"a.wav", "new.wav"});
  dialogs.answers = {MsgAnswer::No};
  std::string shownAtQuestion;
  dialogs.onMessage = [&](const MessageRequest& m) {
    // Keeps the progress text showing at the moment the question appears.
    if (m.buttons == MsgButtons::YesNoCancel) shownAtQuestion = progress.empty() ? "" : progress.back();
  };
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(progress, (std::vector<std::string>{"Reading database .WAV files", "Reading disk .WAV files", "Found: a.wav",
                                                 "Missing: gone.wav", "New: new.wav", "Reading database .MID files",
                                                 "Reading disk .MID files", "Reading database .MP3 files",
                                                 "Reading disk .MP3 files"}));
  // The question comes while the missing name it is about is on the progress line.
  EXPECT_EQ(shownAtQuestion, "Missing: gone.wav");
  // The progress window is gone once the scan ends.
  EXPECT_FALSE(services->Progress().Loaded());
  const MessageRequest& q = dialogs.messages.at(0);
  EXPECT_EQ(q.icon, MsgIcon::Question);
  EXPECT_EQ(q.defaultButton, 2);
  EXPECT_EQ(q.title, "Echolark");
}

// An extra type points at a folder that does not exist; the scan stops there even though the WAV
// file was found.
TEST_F(MaintainFixture, MissingFolderEndsTheScanWithTheFatalMessage) {
  MakeRecords({"a.wav"});
  MakeFiles({"a.wav"});
  services->Live().MediaTypes.push_back({"OGG", "C:\\nowhere\\", ""});
  EXPECT_EQ(Open(), nullptr);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  // Only the fixed first line is checked; whatever follows it must merely be there.
  EXPECT_EQ(dialogs.messages[0].text.rfind("A fatal error occured.\n", 0), 0u) << dialogs.messages[0].text;
  EXPECT_GT(dialogs.messages[0].text.size(), std::string("A fatal error occured.\n").size());
  EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Stop);
  EXPECT_EQ(dialogs.messages[0].title, "Error");
  EXPECT_TRUE(mainWindow->Visible());
  EXPECT_FALSE(services->Progress().Loaded());
}

// Positions wider than 16 bits: a folder of 100,000 files against as many records.
TEST_F(MaintainFixture, ScanOfAHundredThousandFiles) {
  constexpr int kCount = 100000;
  // Answers only the WAV pattern with S1.WAV to S100000.WAV; other patterns go to the fake's own
  // listing.
  class BigFolder : public test::FakeFileSystem {
   public:
    std::vector<std::string> ListFiles(const std::string& pattern) override {
      if (pattern != std::string(kWav) + "*.WAV") return FakeFileSystem::ListFiles(pattern);
      std::vector<std::string> names;
      for (int i = 1; i <= kCount; ++i) names.push_back("S" + std::to_string(i) + ".WAV");  // one new: S100000
      return names;
    }
  } big;
  for (const char* folder : {"C:\\snd\\wav", "C:\\snd\\mid", "C:\\snd\\mp3"}) big.AddFolder(folder);
  // The fixture's services were set up on the other file system, so defaults, the main window and
  // the controller are set up again on this one.
  UseFileSystem(big);
  LoadDefaults();
  services->AttachMainWindow(mainWindow.get(), nullptr);
  database = std::make_unique<DatabaseController>(*services, *services, *services, *services, *services, *services);
  services->Live().Database = dbPath;
  services->Live().MediaTypes = {{"WAV", kWav, ""}, {"MID", kMid, ""}, {"MP3", kMp3, ""}};
  {
    TinyDB db;
    for (auto [n, t, s] : {std::tuple{"Filename", 0, 250}, {"Category", 1, 0}, {"Artist", 0, 40}, {"Title", 0, 40},
                           {"Comment", 0, 80}})
      db.AddField(n, t, s);
    ASSERT_TRUE(db.Create(dbPath));
    db.Open(dbPath);
    // The bulk scope holds the 100,000 adds together until Commit.
    TinyDB::Bulk bulk(db);
    for (int i = 0; i < kCount; ++i) db.AddNew({{"Filename", "s" + std::to_string(i) + ".wav"}, {"Category", 0}});
    bulk.Commit();
  }
  // The database file was written outside the fake, so the fake must be told it exists.
  big.AddFile(dbPath);
  dialogs.answers = {MsgAnswer::No};
  frmMaintain* w = Open();
  ASSERT_NE(w, nullptr) << ::testing::PrintToString(dialogs.Texts());
  // Records are s0 to s99999 and disk names S1 to S100000: s1 to s99999 are found (99,999), s0 is
  // missing and s100000 is new.
  EXPECT_EQ(w->lstDatabase->ListCount(), kCount - 1);
  EXPECT_EQ(test::ShownTexts(*w->lstFiles), std::vector<std::string>{"s100000.wav"});
  EXPECT_EQ(Questions(), std::vector<std::string>{MissingQuestion("s0.wav")});
  EXPECT_EQ(Live(true), std::vector<std::string>{"s0.wav"});
}

TEST_F(MaintainFixture, TheScanAndThePreviewWorkWithoutTheWindow) {
  MakeRecords({"a.wav", "gone.wav"});
  MakeFiles({"a.wav", "New.WAV"});
  ASSERT_TRUE(database->OpenDatabase());
  MaintainLists lists;
  std::unique_ptr<MediaDevice> device = services->Media().NewDevice();
  // Built with its own device and MaintainLists, so the scan and preview run on lists with no
  // window behind them.
  basMaintain m(*services, *services, *services, *services, *services, *device, lists);
  dialogs.answers = {MsgAnswer::No};
  ASSERT_TRUE(m.ReconcileDatabase());
  EXPECT_EQ(lists.database.Names(), std::vector<std::string>{"a.wav"});
  // The listed entry carries the store id of the matching record.
  EXPECT_EQ(lists.database.Entry(0).id, services->Db().FindKey("a.wav")->id);
  EXPECT_EQ(lists.review.Names(), std::vector<std::string>{"new.wav"});
  EXPECT_EQ(Live(true), std::vector<std::string>{"gone.wav"});

  // The preview is texts the window shows; each change is told.
  int told = 0;
  // Counts each change the preview reports.
  m.SetOnPreviewChanged([&] { ++told; });
  m.OpenPreview(PathOf("a.wav"), "WaveAudio");
  EXPECT_EQ(told, 1);
  // 1234 bytes shows as "1,234"; the fake's 2000 ms length shows as "2.00" seconds.
  EXPECT_EQ(m.Preview().size, "1,234");
  EXPECT_EQ(m.Preview().position, "0.0");
  EXPECT_EQ(m.Preview().length, "2.00");
  media.position = 1000;
  m.FollowPreview();
  // Position 1000 of 2000 ms gives "1.00" and a slider at 50, half of its range.
  EXPECT_EQ(m.Preview().position, "1.00");
  EXPECT_EQ(m.Preview().slider, 50);
  media.FinishPlay();
  // Open, follow and finish each told once: three in all, and a finished play clears every text.
  EXPECT_EQ(told, 3);
  EXPECT_EQ(m.Preview().size, "0");
  EXPECT_EQ(m.Preview().position, "0");
  EXPECT_EQ(m.Preview().length, "0.0");
  EXPECT_EQ(m.Preview().slider, 0);
  // Finishing the play leaves no device open.
  EXPECT_EQ(media.OpenNow(), 0);
}

TEST_F(MaintainFixture, DeleteRecordOfAnUnknownNameDeletesNothing) {
  MakeRecords({"a.wav", "b.wav"});
  MakeFiles({"a.wav", "b.wav"});
  frmMaintain* w = Open();
  ASSERT_NE(w, nullptr);
  // Clears the scan's note on the MID and MP3 folders so only the delete's message remains.
  dialogs.messages.clear();  // the scan's note on the MID and MP3 folders
  TinyDB& db = services->Db();
  db.Search("Filename", "=", "b.wav");  // some record is current
  const std::int64_t current = db.CurrentId();
  // An unknown name fails with one exclamation message, moves nothing and marks nothing.
  EXPECT_FALSE(w->Maintain().DeleteRecord("nothere.wav"));
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Unable to delete record."});
  EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Exclamation);
  EXPECT_EQ(db.CurrentId(), current);
  EXPECT_EQ(Live(true), std::vector<std::string>{});
  // A deletion by name leaves the current record where it was.
  db.MoveToId(current);
  // Deleting a.wav by name leaves b.wav current and unmarked.
  EXPECT_TRUE(w->Maintain().DeleteRecord("a.wav"));
  EXPECT_EQ(db.CurrentId(), current);
  EXPECT_FALSE(db.IsDeleted());
  EXPECT_EQ(Live(true), std::vector<std::string>{"a.wav"});
}

TEST_F(MaintainFixture, OfANameStoredTwiceTheCopyTheScanFoundStaysAndDetailsShowsIt) {
  // Both records share a name; only their Artist values, "found" and "second", tell them apart.
  MakeRecords({"a.wav", "a.wav"}, {"found", "second"});
  MakeFiles({"a.wav"});
  dialogs.answers = {MsgAnswer::No};
  frmMaintain* w = Open();
  ASSERT_NE(w, nullptr);
  // The copy that meets no disk name is asked about, and the No answer still marks it.
  EXPECT_EQ(Questions(), std::vector<std::string>{MissingQuestion("a.wav")});
  ASSERT_EQ(test::ShownTexts(*w->lstDatabase), std::vector<std::string>{"a.wav"});
  // The copy matched with the file is the one listed; the other one was missing.
  const std::optional<TinyDB::Row> live = services->Db().FindKey("a.wav");
  ASSERT_TRUE(live);
  // Artist is the third field MakeRecords adds, hence index 2.
  EXPECT_EQ(live->values[2], "found");
  std::string shown;
  windows.OnModal("frmDatabase", [&](Form& f) {
    auto& editor = static_cast<frmDatabase&>(f);
    shown = editor.txtArtist->Text();
    editor.cmdClose->RaiseClick();
  });
  // Moving to the last record shows that Details opens the listed copy, not whatever record is
  // current.
  services->Db().MoveLast();  // wherever the store's current record is
  w->lstDatabase->SetSelected(0, true);
  w->cmdDetails->RaiseClick();
  EXPECT_EQ(shown, "found");
}

}  // namespace
}  // namespace elark
