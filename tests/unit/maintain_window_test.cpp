/*
 * Tests the maintenance window that sets the sound files found on disk against the database
 * records: the review list (lstFiles) holds files with no record and the database list
 * (lstDatabase) holds records. The fixture makes two records and five files, opens the window, and
 * checks which names land in the review list. Tests act as a user would, by selecting, clicking,
 * pressing keys or ticking the update timer, then read labels, lists, the store and the fakes'
 * logs. Two tests drive ShownNames, the name model kept beside each list box, on its own.
 */
#include <gtest/gtest.h>

#include "core/database/basDatabase.h"
#include "core/database/frmDatabase.h"
#include "maintain_fixture.h"

namespace elark {
namespace {

// The window after a scan that found a.wav and b.wav and left new.wav, other.wav and
// x.mp3 for review.
class MaintainWindowTest : public test::MaintainFixture {
 protected:
  // Records are made before the files so that the scan run by Open sees a.wav and b.wav as known
  // and leaves only the other three for review.
  void SetUp() override {
    MaintainFixture::SetUp();
    MakeRecords({"a.wav", "b.wav"});
    MakeFiles({"a.wav", "b.wav", "new.wav", "other.wav", "x.mp3"});
    w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(test::ShownTexts(*w->lstFiles), (std::vector<std::string>{"new.wav", "other.wav", "x.mp3"}));
    // The scan's one note: the MID folder holds no MID file.
    ASSERT_EQ(dialogs.Texts(), std::vector<std::string>{"No .MID files are in C:\\snd\\mid\\. Choose the folder "
                                                        "that holds them in Configure, Media Files."});
    // The scan's note and any device calls made while opening are cleared, so each test counts
    // only the dialogs and media calls it causes.
    dialogs.messages.clear();
    media.log.clear();
  }
  // Button states and the position label change only when the update timer fires, so tests tick
  // once before reading them.
  void Tick() { windows.Tick(*w->tmrUpdate); }
  // Selects the entry with that name as a user click would, which is the path that starts a
  // preview; a name not in the list selects nothing.
  void Review(const std::string& name) {
    for (int i = 0; i < w->lstFiles->ListCount(); ++i)
      if (w->lstFiles->List(i) == name) w->lstFiles->SelectFromUser(i);
  }
  bool Enabled(Button* b) { return b->Enabled(); }
  frmMaintain* w = nullptr;
};

// With nothing chosen, Add, Delete, Rename and Review stay off while Details is on because the
// database list has records; choosing one entry in each list turns all four on.
TEST_F(MaintainWindowTest, ButtonsFollowTheSelections) {
  Tick();
  // The label counts the review list's entries, here new.wav, other.wav and x.mp3.
  EXPECT_EQ(w->lblFiles->Caption(), "3");
  EXPECT_FALSE(Enabled(w->cmdAdd) || Enabled(w->cmdDelete) || Enabled(w->cmdRename) || Enabled(w->cmdReview));
  EXPECT_TRUE(Enabled(w->cmdDetails));
  Review("other.wav");
  w->lstDatabase->SetSelected(1, true);
  Tick();
  EXPECT_TRUE(Enabled(w->cmdAdd) && Enabled(w->cmdDelete) && Enabled(w->cmdRename) && Enabled(w->cmdReview));
  w->lstDatabase->SetSelected(1, false);
  // Removing index 1 before index 0 keeps the second index valid; removing 0 first would shift
  // b.wav to 0 and leave no entry at 1.
  w->Lists().database.RemoveAt(1);
  w->Lists().database.RemoveAt(0);
  Tick();
  EXPECT_FALSE(Enabled(w->cmdReview) || Enabled(w->cmdDetails));
}

// Selecting a wave file opens it on the WaveAudio device, plays it and shows its full path as the
// window caption.
TEST_F(MaintainWindowTest, ClickPreviewsAndTheLabelsFollowUntilTheEnd) {
  Review("new.wav");
  const std::string path = std::string(kWav) + "new.wav";
  EXPECT_EQ(media.log, (std::vector<std::string>{"open " + path + " [WaveAudio]", "play"}));
  EXPECT_EQ(w->Caption(), path);
  EXPECT_EQ(w->lblSize->Caption(), "1,234");
  EXPECT_EQ(w->lblLength->Caption(), "2.00");
  EXPECT_EQ(w->lblPosition->Caption(), "0.0");
  media.position = 500;
  Tick();
  // With 500 of the 2.00 length played, the label reads 0.50 and the slider 25, a quarter of the
  // way along.
  EXPECT_EQ(w->lblPosition->Caption(), "0.50");
  EXPECT_EQ(w->slider->Value(), 25);
  media.FinishPlay(MediaNotify::Aborted);  // only a play that ended closes the device
  EXPECT_EQ(media.OpenNow(), 1);
  // After the aborted play leaves the device open, a play that ends normally closes it and resets
  // every label and the slider; the tests pin the differing formats "0" and "0.0".
  Review("other.wav");
  media.FinishPlay();
  EXPECT_EQ(media.OpenNow(), 0);
  EXPECT_EQ(w->lblSize->Caption(), "0");
  EXPECT_EQ(w->lblPosition->Caption(), "0");
  EXPECT_EQ(w->lblLength->Caption(), "0.0");
  EXPECT_EQ(w->slider->Value(), 0);
  EXPECT_TRUE(dialogs.messages.empty());
}

// A type with no media device is handed to its player through the shell, unfocused, with the path
// in quotes, and no device is opened.
TEST_F(MaintainWindowTest, TypesWithoutADeviceStartTheirPlayerAndFailuresAreTold) {
  Review("x.mp3");
  EXPECT_EQ(shell.startedNoFocus,
            std::vector<std::string>{std::string(kPlayer) + " \"" + std::string(kMp3) + "x.mp3\""});
  EXPECT_EQ(media.OpenNow(), 0);
  shell.startFailure = "The system cannot find the file specified.";
  // Selecting another entry first makes the next selection of x.mp3 a change, so it starts the
  // player again.
  Review("new.wav");  // other than the last
  Review("x.mp3");
  EXPECT_EQ(dialogs.Texts().back(), "Unable to play the selected file.\nThe system cannot find the file specified.");
  // A file the device cannot open.
  media.lengths.clear();
  // With no lengths known to the fake device, opening other.wav fails and the box carries the
  // title Error.
  Review("other.wav");
  EXPECT_EQ(dialogs.Texts().back(), "Unable to open media file.");
  EXPECT_EQ(dialogs.messages.back().title, "Error");
}

// With the display box unticked, Add creates a record with Category 0, selects it in the database
// list, drops the file from the review list, then selects and previews the next entry without
// showing any modal window.
TEST_F(MaintainWindowTest, AddMovesTheFileIntoTheDatabaseAndPreviewsTheNext) {
  w->chkDisplay->SetValue(0);
  Review("new.wav");
  w->cmdAdd->RaiseClick();
  EXPECT_EQ(test::ShownTexts(*w->lstDatabase), (std::vector<std::string>{"a.wav", "b.wav", "new.wav"}));
  EXPECT_TRUE(w->lstDatabase->Selected(2));
  EXPECT_EQ(test::ShownTexts(*w->lstFiles), (std::vector<std::string>{"other.wav", "x.mp3"}));
  EXPECT_EQ(w->lstFiles->ListIndex(), 0);
  EXPECT_EQ(media.log.back(), "play");
  EXPECT_EQ(w->Caption(), std::string(kWav) + "other.wav");
  services->Db().Search("Filename", "=", "new.wav");
  ASSERT_FALSE(services->Db().NoMatch());
  EXPECT_EQ(services->Db().GetNumber("Category"), 0);
  EXPECT_TRUE(windows.modalShown.empty());

  // Ticked: the editor shows the new record without Previous and Next.
  w->chkDisplay->SetValue(1);
  std::string shown;
  bool navigate = true;
  // The scripted editor records what it shows and whether navigation is possible, then closes
  // itself so the Add click can return.
  windows.OnModal("frmDatabase", [&](Form& f) {
    auto& editor = static_cast<frmDatabase&>(f);
    shown = editor.txtFilename->Text();
    navigate = editor.cmdNext->Enabled() || editor.cmdPrevious->Enabled();
    editor.cmdClose->RaiseClick();
  });
  w->cmdAdd->RaiseClick();
  EXPECT_EQ(shown, "other.wav");
  EXPECT_FALSE(navigate);
  EXPECT_EQ(test::ShownTexts(*w->lstFiles), std::vector<std::string>{"x.mp3"});
}

// Closing the store makes the add fail; the message starts with the fixed sentence and carries the
// store's own reason after it, and both lists stay as they were.
TEST_F(MaintainWindowTest, AddThatTheStoreRefusesLeavesBothLists) {
  w->chkDisplay->SetValue(0);
  Review("new.wav");
  services->Db().Close();
  w->cmdAdd->RaiseClick();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text.rfind("Unable to add new.wav to the database.\n", 0), 0u) << dialogs.messages[0].text;
  EXPECT_GT(dialogs.messages[0].text.size(), std::string("Unable to add new.wav to the database.\n").size());
  EXPECT_EQ(test::ShownTexts(*w->lstDatabase), (std::vector<std::string>{"a.wav", "b.wav"}));
  EXPECT_EQ(test::ShownTexts(*w->lstFiles), (std::vector<std::string>{"new.wav", "other.wav", "x.mp3"}));
  EXPECT_EQ(w->lstFiles->ListIndex(), 0);
}

TEST_F(MaintainWindowTest, DeleteAsksThenRemovesTheFile) {
  const std::string path = std::string(kWav) + "other.wav";
  Review("other.wav");
  // Answering No to the confirmation keeps the file on disk.
  dialogs.answers = {MsgAnswer::No};
  w->cmdDelete->RaiseClick();
  EXPECT_TRUE(files.Has(path));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "Delete " + path + "?");
  EXPECT_EQ(dialogs.messages[0].buttons, MsgButtons::YesNo);
  // The Delete key does the same, wherever the focus is.
  EXPECT_EQ(w->lstFiles->RaiseKeyDown(46, 0), 46);
  EXPECT_FALSE(files.Has(path));
  EXPECT_EQ(test::ShownTexts(*w->lstFiles), (std::vector<std::string>{"new.wav", "x.mp3"}));
  EXPECT_EQ(w->lstFiles->ListIndex(), 0);
  // A delete the platform refuses leaves the entry.
  files.Fail(test::FsOp::Delete, "Access is denied.");
  // Earlier boxes are cleared so back() reads the refusal's message.
  dialogs.messages.clear();
  w->cmdDelete->RaiseClick();
  EXPECT_EQ(dialogs.Texts().back(), "Unable to DELETE the selected file.\nAccess is denied.");
  EXPECT_EQ(test::ShownTexts(*w->lstFiles), (std::vector<std::string>{"new.wav", "x.mp3"}));
}

// With nothing selected, the Delete key raises two boxes in turn, the first titled as a
// configuration problem; the exact texts are pinned.
TEST_F(MaintainWindowTest, DeleteKeyWithNothingSelectedTellsTwice) {
  w->lstFiles->RaiseKeyDown(46, 0);
  const std::vector<std::string> texts = dialogs.Texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(dialogs.messages[0].title, "Configuration Problem Detected");
  EXPECT_EQ(texts[1], "Unable to the locate the selected file.");
}

// One rename attempt: the answer typed into the input box (nullopt when it is cancelled), the
// single message expected, and the review list expected afterwards.
struct RenameCase {
  const char* name;
  std::optional<std::string> answer;
  std::string message;  // "" none
  std::vector<std::string> reviewAfter;
};

class RenameTable : public MaintainWindowTest, public ::testing::WithParamInterface<RenameCase> {};

// The length set for newname.wav lets the renamed file open on the device; taken.wav exists so
// that a name already in use can be tried.
TEST_P(RenameTable, RefusesWhatNoFileNameHoldsAndNeverReplaces) {
  const RenameCase& c = GetParam();
  MakeFiles({"taken.wav"});
  media.SetLength(std::string(kWav) + "newname.wav", 1000);
  Review("other.wav");
  dialogs.messages.clear();
  dialogs.inputAnswers = {c.answer};
  w->cmdRename->RaiseClick();
  ASSERT_EQ(dialogs.inputPrompts.size(), 1u);
  EXPECT_EQ(dialogs.inputPrompts[0].prompt,
            "Enter the new name for the file other.wav (do not specify the file's folder or extension):");
  EXPECT_EQ(dialogs.inputPrompts[0].title, "Rename File");
  EXPECT_EQ(dialogs.Texts(), c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
  EXPECT_EQ(test::ShownTexts(*w->lstFiles), c.reviewAfter);
  // Any case whose list differs from the unchanged one in its first two places renamed the file;
  // in the Renamed case the second entry is newname.wav, so other.wav must be gone from disk.
  const bool renamed = c.reviewAfter.front() != "new.wav" || c.reviewAfter[1] != "other.wav";
  EXPECT_EQ(files.Has(std::string(kWav) + "other.wav"), !renamed);
  EXPECT_TRUE(files.Has(std::string(kWav) + "taken.wav"));
}

const std::vector<std::string> kUnchanged = {"new.wav", "other.wav", "x.mp3"};
// The Renamed case shows the typed name trimmed of spaces and lowered: "  NewName " becomes
// newname.wav. Each case's name becomes the test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenameTable,
    ::testing::Values(
        RenameCase{"Renamed", "  NewName ", "", {"new.wav", "newname.wav", "x.mp3"}},
        RenameCase{"Cancelled", std::nullopt, "", kUnchanged}, RenameCase{"Blank", "   ", "", kUnchanged},
        RenameCase{"Folder", "sub\\name", "The folder was specified.", kUnchanged},
        RenameCase{"Extension", "name.mp3", "The file extension was specified.", kUnchanged},
        RenameCase{"Slash", "a/b",
                   "A file name cannot hold any of the characters / : * ? \" < > | or a control character.", kUnchanged},
        RenameCase{"Colon", "c:x",
                   "A file name cannot hold any of the characters / : * ? \" < > | or a control character.", kUnchanged},
        RenameCase{"Quote", "say \"hi\"",
                   "A file name cannot hold any of the characters / : * ? \" < > | or a control character.", kUnchanged},
        RenameCase{"ControlCharacter", std::string("tab\there"),
                   "A file name cannot hold any of the characters / : * ? \" < > | or a control character.", kUnchanged},
        RenameCase{"NameTaken", "taken",
                   "Unable to RENAME the selected file.\nCannot create a file when that file already exists.",
                   kUnchanged}),
    [](const auto& info) { return std::string(info.param.name); });

// c.wav gets a record that is deleted straight through the store while the window's list still
// holds it, so sending it back finds no record left to remove.
TEST_F(MaintainWindowTest, ReviewMovesTheChosenNamesBackAndDeletesTheirRecords) {
  MakeFiles({"c.wav"});
  // A record deleted behind the window's back: its name only moves.
  services->Db().AddNew({{"Filename", "c.wav"}, {"Category", 0}});
  w->Lists().database.Add({"c.wav", services->Db().CurrentId()});
  services->Db().Delete();
  std::vector<bool> reviewingSeen;
  // Records the reviewing flag each time the review list gets an insert; both inserts must see it
  // set, and it must be clear again once the click returns.
  windows.onSync = [&](Control& c, ChangeKind what) {
    if (c.Name() == "lstFiles" && what == ChangeKind::ItemInserted) reviewingSeen.push_back(w->Lists().reviewing);
  };
  w->lstDatabase->SetSelected(0, true);
  w->lstDatabase->SetSelected(2, true);
  w->cmdReview->RaiseClick();
  EXPECT_EQ(test::ShownTexts(*w->lstDatabase), std::vector<std::string>{"b.wav"});
  EXPECT_EQ(test::ShownTexts(*w->lstFiles), (std::vector<std::string>{"a.wav", "c.wav", "new.wav", "other.wav", "x.mp3"}));
  EXPECT_EQ(Live(true), (std::vector<std::string>{"a.wav", "c.wav"}));
  EXPECT_EQ(Live(false), std::vector<std::string>{"b.wav"});
  EXPECT_EQ(reviewingSeen, std::vector<bool>(2, true));
  EXPECT_FALSE(w->Lists().reviewing);
  EXPECT_EQ(w->Lists().review.Names(), test::ShownTexts(*w->lstFiles));
  EXPECT_EQ(w->Lists().database.Names(), test::ShownTexts(*w->lstDatabase));
  EXPECT_FALSE(services->Progress().Loaded());
  // A click while a review is under way previews nothing.
  w->Lists().reviewing = true;
  Review("a.wav");
  EXPECT_TRUE(media.log.empty());
  EXPECT_EQ(w->Caption(), "");
}

// Type-ahead in the review list finds its name by halves in the sorted names; the
// database list, in the scan's order, looks from the top.
TEST(ShownNamesTest, FindThePrefixTyped) {
  // sorted orders names ignoring letter case; found keeps the order they were added in.
  ShownNames sorted(true), found(false);
  for (const char* name : {"beth.wav", "Alpha.wav", "zed.wav", "alpine.wav", "Beta.wav", "\xc3\xa9t\xc3\xa9.wav"}) {
    sorted.Add({name, 0});
    found.Add({name, 0});
  }
  struct Typed { const char* prefix; int inSorted; int inFound; };
  // Sorted, the names run Alpha, alpine, Beta, beth, zed, then the escaped name, so "alpi" finds 1
  // and "c" finds -1; in added order beth sits at 0 and Alpha at 1, so "be" finds 0 and "al" finds
  // 1. An empty prefix finds 0 in both.
  const Typed typed[] = {{"al", 0, 1},  {"ALP", 0, 1}, {"alpi", 1, 3}, {"be", 2, 0},  {"BETH", 3, 0},
                         {"c", -1, -1}, {"zz", -1, -1}, {"", 0, 0},     {"\xc3\x89T", 5, 5}};
  for (const Typed& t : typed) {
    EXPECT_EQ(sorted.FindPrefix(t.prefix), t.inSorted) << t.prefix;
    EXPECT_EQ(found.FindPrefix(t.prefix), t.inFound) << t.prefix;
  }
  ASSERT_EQ(sorted.At(2), "Beta.wav");
}

// Sorting a, b, D ignores case; B.wav goes in at 1, ahead of b.wav, because their case-folded
// forms are equal and 'B' comes before 'b' in byte order. Adding c.wav then gives a, B, b, c, D,
// so it lands at 3.
TEST(ShownNamesTest, KeepTheirOrderAndTheChoiceWithoutAListBox) {
  ShownNames sorted(true);
  sorted.AddAll({{"b.wav"}, {"D.wav"}, {"a.wav"}});
  sorted.SetSelected(1, true);  // b.wav
  EXPECT_EQ(sorted.Add({"B.wav"}), 1);  // before b.wav: letter case first ignored, then byte order
  EXPECT_EQ(sorted.Add({"c.wav"}), 3);
  sorted.AddAll({{"b.wav"}, {"0.wav"}});  // an equal name goes after the one listed
  EXPECT_EQ(sorted.Names(), (std::vector<std::string>{"0.wav", "a.wav", "B.wav", "b.wav", "b.wav", "c.wav", "D.wav"}));
  // The selection moved from 1 to 3 with b.wav as entries went in ahead of it; the second b.wav
  // went in after it, at 4. Removing 0.wav brings it to 2, and removing that entry clears it.
  EXPECT_EQ(sorted.FirstSelected(), 3);  // the choice stayed with its entry
  EXPECT_EQ(sorted.SelCount(), 1);
  sorted.RemoveAt(0);
  EXPECT_EQ(sorted.FirstSelected(), 2);
  sorted.RemoveAt(2);
  EXPECT_EQ(sorted.FirstSelected(), -1);

  ShownNames found(false);
  std::vector<std::string> told;
  // Each change is logged as its enum value and index: the bulk add reports 2 with -1, the single
  // add 0 with its index, both selection calls 3 with -1, and the removal 1 with its index.
  found.SetOnChanged([&](ShownNames::Change what, int index) {
    told.push_back(std::to_string(int(what)) + ":" + std::to_string(index));
  });
  found.AddAll({{"z.wav", 7}, {"a.wav", 3}});
  EXPECT_EQ(found.Add({"m.wav", 9}), 2);  // in the order given
  found.SetSelection({false, true, true});
  found.SelectOnly(0);
  found.RemoveAt(1);
  // Ids go along with their names: once a.wav is removed, m.wav sits at 1 and still has id 9.
  EXPECT_EQ(found.Entry(1).id, 9);
  EXPECT_EQ(told, (std::vector<std::string>{"2:-1", "0:2", "3:-1", "3:-1", "1:1"}));
}

// The store's current position, here on a.wav from a search, is the same after the review marks
// b.wav, and the search's next step no longer finds b.wav.
TEST_F(MaintainWindowTest, ReviewLeavesTheStoreWhereAnotherWalkerStands) {
  TinyDB& db = services->Db();
  db.Search("Filename", "EndsLike", "wav");  // stands on a.wav; b.wav would come next
  const std::int64_t at = db.CurrentId();
  w->lstDatabase->SetSelected(1, true);
  w->cmdReview->RaiseClick();
  EXPECT_EQ(test::ShownTexts(*w->lstDatabase), std::vector<std::string>{"a.wav"});
  EXPECT_EQ(db.CurrentId(), at);
  EXPECT_EQ(db.GetField("Filename"), "a.wav");
  db.SearchNext();
  EXPECT_TRUE(db.NoMatch());  // b.wav is marked now
  EXPECT_EQ(Live(true), std::vector<std::string>{"b.wav"});
}

// Two modal scripts are queued, one for each click: with b.wav chosen the editor opens on it, and
// with nothing chosen it opens on the first record; both times Next is enabled.
TEST_F(MaintainWindowTest, DetailsOpensTheFirstChosenRecordToWalkOn) {
  std::vector<std::string> shown;
  auto user = [&](Form& f) {
    auto& editor = static_cast<frmDatabase&>(f);
    shown.push_back(editor.txtFilename->Text() + (editor.cmdNext->Enabled() ? " navigate" : ""));
    editor.cmdClose->RaiseClick();
  };
  windows.OnModal("frmDatabase", user);
  windows.OnModal("frmDatabase", user);
  w->lstDatabase->SetSelected(1, true);
  w->cmdDetails->RaiseClick();
  w->lstDatabase->SetSelected(1, false);
  w->cmdDetails->RaiseClick();  // none chosen: the first record
  EXPECT_EQ(shown, (std::vector<std::string>{"b.wav navigate", "a.wav navigate"}));
}

// The main window stays hidden while this window is open; closing with the close box shuts the
// device, shows the update progress, leaves the store open without the marked a.wav, and shows the
// main window again.
TEST_F(MaintainWindowTest, ClosingRebuildsReopensAndBringsTheMainWindowBack) {
  EXPECT_FALSE(mainWindow->Visible());
  w->chkDisplay->SetValue(0);
  Review("new.wav");
  w->cmdAdd->RaiseClick();  // other.wav now previews
  w->lstDatabase->SetSelected(2, false);  // the added entry came selected
  w->lstDatabase->SetSelected(0, true);
  w->cmdReview->RaiseClick();
  progress.clear();
  ASSERT_TRUE(w->Unload(CloseReason::CloseBox));
  EXPECT_EQ(media.OpenNow(), 0);
  EXPECT_EQ(progress.front(), "Updating database...");
  EXPECT_FALSE(services->Progress().Loaded());
  EXPECT_TRUE(services->Db().IsOpen());
  EXPECT_EQ(services->Db().RecordCount(), 2);  // the marked record is gone from the file
  EXPECT_EQ(Live(), (std::vector<std::string>{"b.wav", "new.wav"}));
  EXPECT_TRUE(mainWindow->Visible());
  // Windows shutting down is refused.
  MakeFiles({"z.wav"});
  w = Open();
  ASSERT_NE(w, nullptr);
  dialogs.messages.clear();
  // A close because Windows is shutting down returns false and asks the user to exit normally.
  EXPECT_FALSE(w->Unload(CloseReason::WindowsShutdown));
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Please exit this application normally."});
}

}  // namespace
}  // namespace elark
