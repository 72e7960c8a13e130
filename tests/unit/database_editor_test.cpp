/*
 * Tests the record editor window and its category picker, both reached through DatabaseController.
 * The fixture shows a main window and builds the controller over the fixture's services. It opens
 * a five-record database and gives sound1.wav the artist "Ann" and category 2. Each test registers
 * a handler with windows.OnModal that plays the user once the named form is shown modally, then
 * calls EditRecord, which returns after the editor closes. The fake dialogs record every message
 * and hand back queued answers, so the tests check both what was asked and what ended up stored.
 * Set and Get move the database's single cursor with Search, so each call changes the current
 * record.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "core/database/DatabaseController.h"
#include "fakes/AppFixture.h"

namespace elark {
namespace {

class DatabaseEditorTest : public test::ServicesFixture {
 protected:
  std::unique_ptr<Form> mainWindow;
  std::unique_ptr<DatabaseController> dw;

  void SetUp() override {
    ServicesFixture::SetUp();
    LoadDefaults();
    // LoadDefaults runs first so the live settings, including the category names the editor shows,
    // are in place before any form exists.
    mainWindow = std::make_unique<Form>(windows, "frmMain");
    mainWindow->Show();
    services->AttachMainWindow(mainWindow.get(), nullptr);
    // The main window starts topmost so that a test can see it lose TopMost while the editor is
    // open.
    services->SetMainTopmost(true);
    // The same services object fills all six constructor parameters.
    dw = std::make_unique<DatabaseController>(*services, *services, *services, *services, *services, *services);
    // Record numbers in the editor caption count from 1, so sound1.wav appears as "Record: 2" and
    // sound3.wav as "Record: 4".
    MakeDatabase(5);  // sound0.wav .. sound4.wav
    // An ASSERT in SetUp ends the test before its body runs if the database cannot be opened.
    ASSERT_TRUE(dw->OpenDatabase());
    Set("sound1.wav", "Artist", "Ann");
    // The category is stored as number text, and the editor shows it as Live().Categories[2]
    // rather than "2".
    Set("sound1.wav", "Category", "2");
  }
  void TearDown() override {
    dw.reset();
    ServicesFixture::TearDown();
  }

  void Set(const std::string& file, const std::string& field, const std::string& value) {
    // Search moves the shared cursor. The ASSERT leaves only this helper on no match, and the
    // assignment then writes to whatever record is current.
    services->Db().Search("Filename", "=", file);
    ASSERT_FALSE(services->Db().NoMatch());
    services->Db().Field(field) = value;
  }
  std::string Get(const std::string& file, const std::string& field) {
    services->Db().Search("Filename", "=", file);
    return services->Db().NoMatch() ? "<none>" : services->Db().Field(field).Text();
  }
  frmDatabase& Ed() { return dw->Editor(); }
  // The user types into a box.
  static void Type(TextBox& box, const std::string& text) {
    // Going through UpdateFromUser makes the text count as typed, and that is what turns Save on
    // (see NextAfterTypingAsks).
    box.UpdateFromUser(text, int(text.size()), 0);
  }
  // Opens the editor on file; `user` acts, then the editor is closed with Close.
  void Edit(const std::string& file, bool navigate, std::function<void(frmDatabase&)> user) {
    // The handler must be registered before EditRecord, because the modal show happens inside that
    // call. The handler closes the editor only if the user's actions left it loaded, since
    // clicking Close or Yes may already have unloaded it.
    windows.OnModal("frmDatabase", [this, user](Form&) {
      user(Ed());
      if (Ed().Loaded()) Ed().cmdClose->RaiseClick();
    });
    dw->EditRecord(file, navigate, *mainWindow);
  }
};

// Each Row gives a control's name, left, top, width, height and caption, and every control is
// matched on all four measures at once so a failure prints the whole rectangle.
TEST_F(DatabaseEditorTest, WindowHasItsControlsInPlace) {
  frmDatabase& ed = Ed();
  EXPECT_EQ(ed.Width(), 5535);
  EXPECT_EQ(ed.Height(), 3690);
  EXPECT_EQ(ed.GetBorderStyle(), BorderStyle::FixedDialog);
  EXPECT_FALSE(ed.ShowInTaskbar());
  using Row = std::tuple<const char*, int, int, int, int, const char*>;
  for (auto [name, l, t, w, h, text] : {
           Row{"lblFilename", 150, 150, 1200, 315, "&Filename:"}, Row{"txtFilename", 1500, 150, 3900, 390, ""},
           Row{"lblCategory", 150, 750, 1200, 315, "Cate&gory:"}, Row{"txtCategory", 1500, 750, 3375, 390, ""},
           Row{"cmdSelectCategory", 5025, 750, 375, 375, "..."}, Row{"lblArtist", 150, 1350, 1200, 315, "&Artist:"},
           Row{"txtArtist", 1500, 1350, 3900, 390, ""}, Row{"lblTitle", 150, 1950, 1200, 315, "&Title:"},
           Row{"txtTitle", 1500, 1950, 3900, 390, ""}, Row{"lblComment", 150, 2550, 1200, 315, "Co&mment:"},
           Row{"txtComment", 1500, 2520, 3900, 390, ""}, Row{"cmdPrevious", 150, 3120, 1215, 375, "<< &Previous"},
           Row{"cmdNext", 1455, 3120, 1215, 375, ">> &Next"}, Row{"cmdSave", 3120, 3120, 1095, 375, "&Save"},
           Row{"cmdClose", 4350, 3120, 1095, 375, "&Close"}}) {
    // The ASSERT stops this iteration before a null control is used.
    Control* c = ed.Find(name);
    ASSERT_NE(c, nullptr) << name;
    EXPECT_EQ(std::make_tuple(c->Left(), c->Top(), c->Width(), c->Height()), std::make_tuple(l, t, w, h)) << name;
    EXPECT_EQ(c->Caption(), text) << name;
  }
  EXPECT_EQ(ed.lblArtist->GetFont().size, 9.75);
  EXPECT_TRUE(ed.txtFilename->Locked());
  EXPECT_EQ(ed.txtCategory->BackColor(), kSystemButtonFace);
  EXPECT_EQ(ed.txtFilename->MaxLength(), 250);
  EXPECT_EQ(ed.txtComment->MaxLength(), 80);
  EXPECT_EQ(ed.cmdSelectCategory->ToolTipText(), "Select Category...");
  EXPECT_FALSE(ed.cmdSave->Enabled());

  // The picker is reachable through the controller without the editor being open.
  frmCategory& pick = dw->Category();
  EXPECT_EQ(pick.Caption(), "Select Category");
  // There are 31 category names, at indices 0 to 30, and entry 2 is the live name of category 2.
  EXPECT_EQ(pick.lstCategory->ListCount(), 31);
  EXPECT_EQ(pick.lstCategory->List(2), services->Live().Categories[2]);
  EXPECT_TRUE(pick.cmdSave->Default());
  EXPECT_TRUE(pick.cmdCancel->Cancel());
  EXPECT_EQ(pick.cmdRename->Caption(), "&Rename");
}

// With navigate false, Next stays disabled. A second Activate leaves the record alone. Reopening
// with navigate true on sound3.wav shows that record's own empty artist rather than values left
// over from sound1.wav.
TEST_F(DatabaseEditorTest, ShowsTheNamedRecordOnlyOnTheFirstActivation) {
  Edit("sound1.wav", false, [&](frmDatabase& ed) {
    EXPECT_EQ(ed.Caption(), "Database Editor - Record: 2");
    EXPECT_EQ(ed.txtFilename->Text(), "sound1.wav");
    EXPECT_EQ(ed.txtCategory->Text(), services->Live().Categories[2]);
    EXPECT_EQ(ed.txtArtist->Text(), "Ann");
    EXPECT_FALSE(ed.cmdSave->Enabled());  // filling the boxes is no change
    EXPECT_FALSE(ed.cmdNext->Enabled());
    ed.RaiseActivate();  // a later activation keeps the record
    EXPECT_EQ(ed.Caption(), "Database Editor - Record: 2");
  });
  // No change was made, so closing asks nothing and the editor is unloaded afterwards.
  EXPECT_FALSE(Ed().Loaded());
  EXPECT_TRUE(dialogs.messages.empty());

  // The next opening starts afresh.
  Edit("sound3.wav", true, [&](frmDatabase& ed) {
    EXPECT_EQ(ed.txtArtist->Text(), "");
    EXPECT_TRUE(ed.cmdNext->Enabled());
    EXPECT_EQ(ed.Caption(), "Database Editor - Record: 4");
  });
}

TEST_F(DatabaseEditorTest, UnknownFileClosesTheEditor) {
  // No OnModal handler is registered here: the record is not found, so the editor must never be
  // shown.
  dw->EditRecord("nothere.wav", true, *mainWindow);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "Unable to find record.");
  EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Exclamation);
  EXPECT_EQ(dialogs.messages[0].title, "Echolark");
  EXPECT_FALSE(Ed().Loaded());
  EXPECT_TRUE(windows.modalShown.empty());
}

TEST_F(DatabaseEditorTest, NextWithoutChangesAsksNothing) {
  Edit("sound1.wav", true, [&](frmDatabase& ed) {
    ed.cmdNext->RaiseClick();
    EXPECT_EQ(ed.txtFilename->Text(), "sound2.wav");
  });
  EXPECT_TRUE(dialogs.messages.empty());
}

// Gives the answer to the save question, the artist expected in the store afterwards, the file the
// editor should show after Next, and whether Save should still be enabled.
struct SaveCase {
  MsgAnswer answer;
  const char* storedArtist;
  const char* shownFile;
  bool saveEnabledAfter;
};

class SaveQuestion : public DatabaseEditorTest, public ::testing::WithParamInterface<SaveCase> {};

// Typing "Bob" enables Save, and Next then asks. Yes stores "Bob" and No drops it, and both move
// on to sound2.wav with Save off. Cancel stays on sound1.wav with the edit pending. Afterwards the
// handler puts "Ann" back on Cancel and disables Save, so the final Close has no change to ask
// about.
TEST_P(SaveQuestion, NextAfterTypingAsks) {
  const SaveCase c = GetParam();
  // Only one answer is queued, for the question raised by Next.
  dialogs.answers = {c.answer};
  windows.OnModal("frmDatabase", [&](Form&) {
    Type(*Ed().txtArtist, "Bob");
    EXPECT_TRUE(Ed().cmdSave->Enabled());
    Ed().cmdNext->RaiseClick();
    EXPECT_EQ(Ed().txtFilename->Text(), c.shownFile);
    EXPECT_EQ(Ed().cmdSave->Enabled(), c.saveEnabledAfter);
    if (c.answer == MsgAnswer::Cancel) Type(*Ed().txtArtist, "Ann");  // put back
    Ed().cmdSave->SetEnabled(false);
    Ed().cmdClose->RaiseClick();
  });
  dw->EditRecord("sound1.wav", true, *mainWindow);
  // At least one message is required, and the first must be the save question.
  ASSERT_GE(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "Save changes to this record?");
  EXPECT_EQ(dialogs.messages[0].buttons, MsgButtons::YesNoCancel);
  EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Question);
  EXPECT_EQ(Get("sound1.wav", "Artist"), c.storedArtist);
}

INSTANTIATE_TEST_SUITE_P(Answers, SaveQuestion,
                         ::testing::Values(SaveCase{MsgAnswer::Yes, "Bob", "sound2.wav", false},
                                           SaveCase{MsgAnswer::No, "Ann", "sound2.wav", false},
                                           SaveCase{MsgAnswer::Cancel, "Ann", "sound1.wav", true}));

// Delete marks sound2.wav. Next from sound1.wav skips it and lands on sound3.wav, yet the caption
// still says "Record: 4", because record numbers count the marked record. Two Previous clicks from
// sound1.wav reach sound0.wav ("Record: 1") and stay there.
TEST_F(DatabaseEditorTest, NavigationSkipsMarkedRecordsAndStopsAtTheEnds) {
  services->Db().Search("Filename", "=", "sound2.wav");
  services->Db().Delete();
  Edit("sound1.wav", true, [&](frmDatabase& ed) {
    ed.cmdNext->RaiseClick();
    EXPECT_EQ(ed.txtFilename->Text(), "sound3.wav");
    EXPECT_EQ(ed.Caption(), "Database Editor - Record: 4");
    ed.cmdPrevious->RaiseClick();
    EXPECT_EQ(ed.txtFilename->Text(), "sound1.wav");
    ed.cmdPrevious->RaiseClick();
    ed.cmdPrevious->RaiseClick();  // at the first: stays
    EXPECT_EQ(ed.txtFilename->Text(), "sound0.wav");
    EXPECT_EQ(ed.Caption(), "Database Editor - Record: 1");
  });
  // Only marked records beyond: the editor stays where it was rather than show one.
  services->Db().Search("Filename", "=", "sound4.wav");
  // With sound4.wav marked as well, sound3.wav is the last unmarked record, so Next has nowhere to
  // go.
  services->Db().Delete();
  Edit("sound3.wav", true, [&](frmDatabase& ed) {
    ed.cmdNext->RaiseClick();
    EXPECT_EQ(ed.txtFilename->Text(), "sound3.wav");
    // The cursor is checked as well as the box, so it cannot be left on a marked record.
    EXPECT_FALSE(services->Db().IsDeleted());
  });
  EXPECT_TRUE(dialogs.messages.empty());
}

// The picker's handler selects entry 7, which enables its Save, and then double-clicks to choose
// it. The category is written to the record while the editor is still open, so answering No when
// closing drops only the typed title.
TEST_F(DatabaseEditorTest, PickedCategoryIsWrittenAtOnceAndSurvivesNo) {
  frmCategory& pick = dw->Category();
  windows.OnModal("frmCategory", [&](Form&) {
    pick.lstCategory->SelectFromUser(7);
    EXPECT_TRUE(pick.cmdSave->Enabled());
    pick.lstCategory->RaiseDblClick();
  });
  // This answer goes to the close question raised by the typed title.
  dialogs.answers = {MsgAnswer::No};
  Edit("sound1.wav", true, [&](frmDatabase& ed) {
    Type(*ed.txtTitle, "Lost edit");
    ed.cmdSelectCategory->RaiseClick();
    EXPECT_FALSE(mainWindow->TopMost());  // the editor is still open over it
    EXPECT_EQ(Get("sound1.wav", "Category"), "7");
    EXPECT_EQ(ed.txtCategory->Text(), services->Live().Categories[7]);
  });
  EXPECT_EQ(Get("sound1.wav", "Category"), "7");
  EXPECT_EQ(Get("sound1.wav", "Title"), "");
  // After a pick, the picker is hidden but stays loaded.
  EXPECT_TRUE(pick.Loaded());
  EXPECT_FALSE(pick.Visible());
}

// Two handlers are queued for two showings of the picker, one per click. The first cancels. The
// second tries the close box, which is refused, so the picker stays open until the editor's
// handler returns.
TEST_F(DatabaseEditorTest, PickerCancelAndCloseBoxChooseNothing) {
  frmCategory& pick = dw->Category();
  windows.OnModal("frmCategory", [&](Form&) { pick.cmdCancel->RaiseClick(); });
  windows.OnModal("frmCategory", [&](Form&) {
    pick.lstCategory->SelectFromUser(9);
    EXPECT_FALSE(pick.Unload(CloseReason::CloseBox));  // stays loaded
  });
  Edit("sound1.wav", true, [&](frmDatabase& ed) {
    ed.cmdSelectCategory->RaiseClick();
    ed.cmdSelectCategory->RaiseClick();
  });
  // Besides the editor, the picker was shown exactly twice, once for each click.
  EXPECT_EQ(windows.modalShown, (std::vector<std::string>{"frmDatabase", "frmCategory", "frmCategory"}));
  EXPECT_EQ(Get("sound1.wav", "Category"), "2");
  EXPECT_TRUE(pick.Loaded());
  EXPECT_EQ(pick.lstCategory->ListIndex(), 9);  // the selection is kept for next time
  // Windows closing it is refused.
  EXPECT_FALSE(pick.Unload(CloseReason::WindowsShutdown));
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"Please exit this application normally."}));
  // At program end it goes.
  EXPECT_TRUE(pick.Unload(CloseReason::ProgramClose));
}

// The first rename answer "  Loops  " is trimmed to "Loops". The second answer is blank, so
// nothing changes, and its prompt offers the current name "Loops" as default. The new name goes to
// the "Categories" store under "Category2", and category 3 is left untouched. The editor's box
// changes only when a category is picked, but a later opening shows the new name.
TEST_F(DatabaseEditorTest, RenameStoresTheNamesAndShowsOnlyWhenPicked) {
  frmCategory& pick = dw->Category();
  const std::string old = services->Live().Categories[3];
  // The answers are handed out in order, one per cmdRename click.
  dialogs.inputAnswers = {std::string("  Loops  "), std::string("   ")};
  windows.OnModal("frmCategory", [&](Form&) {
    pick.lstCategory->SelectFromUser(2);
    pick.cmdRename->RaiseClick();  // Category 2 -> "Loops"
    pick.cmdRename->RaiseClick();  // blank answer: nothing
    EXPECT_EQ(pick.lstCategory->List(2), "Loops");
    EXPECT_EQ(pick.lstCategory->ListIndex(), 2);
    EXPECT_TRUE(pick.Visible());
    pick.cmdCancel->RaiseClick();
  });
  Edit("sound1.wav", true, [&](frmDatabase& ed) {
    const std::string before = ed.txtCategory->Text();
    ed.cmdSelectCategory->RaiseClick();
    EXPECT_EQ(ed.txtCategory->Text(), before);  // not picked: the box is as it was
  });
  ASSERT_EQ(dialogs.inputPrompts.size(), 2u);
  EXPECT_EQ(dialogs.inputPrompts[0].prompt, "Enter category name:");
  EXPECT_EQ(dialogs.inputPrompts[0].title, "Rename Category");
  EXPECT_EQ(dialogs.inputPrompts[1].defaultText, "Loops");
  EXPECT_EQ(services->Live().Categories[2], "Loops");
  EXPECT_EQ(store.Get("Categories", "Category2"), "Loops");
  EXPECT_EQ(store.Get("Categories", "Category3"), old);
  Edit("sound1.wav", true, [&](frmDatabase& ed) { EXPECT_EQ(ed.txtCategory->Text(), "Loops"); });
}

// A store that refuses the write leaves the live name and the list as they were, and the
// failure reaches the user through the event boundary as a stop message.
TEST_F(DatabaseEditorTest, RenameThatCannotBeStoredChangesNothing) {
  frmCategory& pick = dw->Category();
  const std::string old = services->Live().Categories[2];
  // The store refuses writes to this one key only.
  store.failWrites.insert({"Categories", "Category2"});
  dialogs.inputAnswers = {std::string("Loops")};
  // The selection is made directly, without showing the picker, and the click runs inside
  // RaiseEvent so the error is caught there.
  pick.lstCategory->SelectFromUser(2);
  windows.RaiseEvent([&] { pick.cmdRename->RaiseClick(); });
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "Access is denied.");
  EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Stop);
  EXPECT_EQ(dialogs.messages[0].title, "Error");
  EXPECT_EQ(services->Live().Categories[2], old);
  EXPECT_EQ(pick.lstCategory->List(2), old);
  EXPECT_EQ(store.Get("Categories", "Category2"), old);
}

// With 31 names (0 to 30), the values 31 and -1 fall outside and are shown as their number text.
// Category 0 shows Categories[0].
TEST_F(DatabaseEditorTest, CategoryNumberOutsideTheNamesShowsAsItself) {
  for (auto [stored, shown] : {std::pair{"31", "31"}, std::pair{"-1", "-1"}, std::pair{"0", ""}}) {
    Set("sound1.wav", "Category", stored);
    // The values are copied into std::string captures because the handler runs inside Edit, after
    // this iteration's loop variables have been bound.
    Edit("sound1.wav", true, [&, shown = std::string(shown), stored = std::string(stored)](frmDatabase& ed) {
      EXPECT_EQ(ed.txtCategory->Text(), stored == "0" ? services->Live().Categories[0] : shown) << stored;
    });
  }
  EXPECT_TRUE(dialogs.messages.empty());
}

// Ctrl+B (code 2) is consumed, with 0 returned, and inserted as a character at the caret. "Ann"
// with the caret at 1 becomes "A\x02nn", the caret moves to 2, and the edit enables Save. '|' is
// swallowed, '*' passes through unchanged, and one beep is counted across these keys. Save stores
// the filtered text.
TEST_F(DatabaseEditorTest, KeysGoThroughTheFilter) {
  Edit("sound1.wav", true, [&](frmDatabase& ed) {
    ed.txtArtist->SetSelStart(1);  // after "A" of "Ann"
    EXPECT_EQ(ed.txtArtist->RaiseKeyPress(2), 0);  // Ctrl+B becomes mIRC's bold code
    EXPECT_EQ(ed.txtArtist->Text(), "A\x02nn");
    EXPECT_EQ(ed.txtArtist->SelStart(), 2);
    EXPECT_TRUE(ed.cmdSave->Enabled());
    EXPECT_EQ(ed.txtComment->RaiseKeyPress('|'), 0);
    EXPECT_EQ(ed.txtComment->RaiseKeyPress('*'), '*');
    ed.cmdSave->RaiseClick();
  });
  EXPECT_EQ(Get("sound1.wav", "Artist"), "A\x02nn");
  EXPECT_EQ(dialogs.beeps, 1);
}

// The close box with a pending edit asks, and Cancel keeps the editor loaded. A Task Manager close
// is refused with the exit notice and never reaches the save question. cmdClose asks again, and
// the queued Yes writes "Nice" before the editor unloads.
TEST_F(DatabaseEditorTest, ClosingAsksAndCancelKeepsTheEditorOpen) {
  dialogs.answers = {MsgAnswer::Cancel, MsgAnswer::Yes};
  Edit("sound1.wav", true, [&](frmDatabase& ed) {
    Type(*ed.txtComment, "Nice");
    EXPECT_FALSE(ed.Unload(CloseReason::CloseBox));
    EXPECT_TRUE(ed.Loaded());
    EXPECT_FALSE(ed.Unload(CloseReason::TaskManager));
    ed.cmdClose->RaiseClick();  // Yes: written, then closed
    EXPECT_FALSE(ed.Loaded());
  });
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"Save changes to this record?",
                                                      "Please exit this application normally.",
                                                      "Save changes to this record?"}));
  EXPECT_EQ(Get("sound1.wav", "Comment"), "Nice");
}

}  // namespace
}  // namespace elark
