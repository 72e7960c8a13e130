/*
 * Drives the Configure window through its controls as a user would and checks what reaches the
 * live settings, the stored settings and the dialog fakes. Edits change live() at once, and only
 * OK, or Yes at the close box, writes them to the store, while Cancel reloads from it. Media-type
 * tests set live().MediaTypes and call ShowSettings before clicking, so the form's lists are
 * rebuilt from that live list, and ExpectListsInStep then checks the lists against it. Dialog
 * answers are queued on the fakes before each click that asks for one and are taken in order.
 */
#include <gtest/gtest.h>

#include "config_fixture.h"
#include "core/AppInfo.h"

namespace elark {
namespace {

using Kind = frmConfigure::CommentKind;

// Adds nothing to ConfigFixture; it only names the suite.
class ConfigureTest : public test::ConfigFixture {};

TEST_F(ConfigureTest, ShowsTheLiveSettingsAndEveryEditChangesThemAtOnce) {
  frmConfigure& f = form();
  EXPECT_EQ(f.Caption(), "Configure");
  EXPECT_EQ(f.txtExecutable->Text(), "C:\\mIRC\\mIRC32.exe");
  EXPECT_EQ(f.txtDelay->Text(), "90");
  EXPECT_EQ(f.chkCatch->Value(), 1);
  EXPECT_EQ(f.cboPlayComments->Items(), std::vector<std::string>{"Played with Echolark"});
  // The limits cap what the boxes accept: 220 characters for the path, three digits for the delay
  // (so at most 999), and 60 for the play command.
  EXPECT_EQ(f.txtExecutable->MaxLength(), 220);
  EXPECT_EQ(f.txtDelay->MaxLength(), 3);
  EXPECT_EQ(f.txtPlayCommand->MaxLength(), 60);
  EXPECT_EQ(f.cmdSelectPlayerExecutable->ToolTipText(), "Browse...");
  EXPECT_EQ(f.cmdAmendCatchComment->ToolTipText(), "Amend Catch Comment");

  // A text box and two check boxes are edited, and each lands in live() with no OK, while the
  // store still holds the default.
  f.txtPlayCommand->UpdateFromUser("/snd", 4, 0);
  f.chkName->SetValue(0);
  f.chkDelayed->SetValue(1);
  EXPECT_EQ(live().PlayCommand, "/snd");
  EXPECT_EQ(live().DisplayName, 0);
  EXPECT_EQ(live().Timed, 1);
  EXPECT_EQ(store.Get("Options", "PlayCommand"), "/sound");  // nothing stored before OK
}

TEST_F(ConfigureTest, AddingAMediaType) {
  struct Case {
    std::optional<std::string> answer;
    std::vector<std::string> rows;  // after the add, WAV being listed before
    std::string message;
  };
  const std::string wav = "WAV|D:\\wav\\|WaveAudio:MCI";
  const std::string added = "|C:\\mIRC\\sounds\\|";
  const Case cases[] = {
      {"mpeg", {wav, "MPE" + added}, ""},
      {"  mid ", {wav, "MID" + added}, ""},
      {"mp3", {wav, "MP3" + added}, ""},
      {".wav", {wav}, "The media type should not contain the '.' character."},
      {"wav.", {wav}, "The file type has already been defined."},
      {"wave", {wav}, "The file type has already been defined."},
      {"Wav", {wav}, "The file type has already been defined."},
      {"   ", {wav}, ""},
      {std::nullopt, {wav}, ""},
  };
  for (const Case& c : cases) {
    // Each case starts again from WAV alone and selected, and ShowSettings refreshes the form from
    // that list before the click.
    live().MediaTypes = {{"WAV", "D:\\wav\\", "WaveAudio:MCI"}};
    live().SelectedMediaType = 0;
    form().ShowSettings();
    dialogs.messages.clear();
    // The input box fake returns this queued answer, and nullopt stands for the user cancelling.
    dialogs.inputAnswers = {c.answer};
    form().cmdAddMediaType->RaiseClick();
    SCOPED_TRACE(c.answer.value_or("<cancelled>"));
    ASSERT_EQ(dialogs.inputPrompts.back().prompt, "Enter the new media file extension:");
    EXPECT_EQ(dialogs.inputPrompts.back().title, "Add Media Type");
    EXPECT_EQ(MediaRows(), c.rows);
    ExpectListsInStep();
    // A new type becomes the selected one, index 1 after WAV.
    if (c.rows.size() == 2) EXPECT_EQ(live().SelectedMediaType, 1);
    if (c.message.empty()) {
      EXPECT_TRUE(dialogs.messages.empty());
    } else {
      ASSERT_EQ(dialogs.messages.size(), 1u);
      EXPECT_EQ(dialogs.messages[0].text, c.message);
      EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Exclamation);
    }
  }
}

TEST_F(ConfigureTest, RemovingMediaTypesDownToNone) {
  live().MediaTypes = {{"WAV", "D:\\wav\\", "WaveAudio:MCI"}, {"MID", "D:\\mid\\", "Sequencer:MCI"}};
  live().SelectedMediaType = 1;
  form().ShowSettings();

  // Only one answer is queued, so the later clicks meet an empty queue, which the fake answers as
  // Yes.
  dialogs.answers = {MsgAnswer::No};
  form().cmdRemoveMediaType->RaiseClick();
  EXPECT_EQ(live().MediaTypes.size(), 2u);
  EXPECT_EQ(dialogs.messages.back().text,
            "Records in the database referencing files of this type will NOT be removed.  Remove the file type "
            "definition?");
  EXPECT_EQ(dialogs.messages.back().buttons, MsgButtons::YesNo);

  form().cmdRemoveMediaType->RaiseClick();  // Yes
  EXPECT_EQ(MediaRows(), std::vector<std::string>{"WAV|D:\\wav\\|WaveAudio:MCI"});
  // Removing the selected MID leaves the selection on the first remaining row.
  EXPECT_EQ(live().SelectedMediaType, 0);
  ExpectListsInStep();

  dialogs.messages.clear();
  form().cmdRemoveMediaType->RaiseClick();
  EXPECT_TRUE(MediaRows().empty());
  // Removing the last type shows the confirmation and then the notice, so the notice is the second
  // message.
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[1].text, "There are now no media types defined.");
  ExpectListsInStep();

  // With no type the buttons only beep.
  form().cmdRemoveMediaType->RaiseClick();
  form().cmdSelectMediaFolder->RaiseClick();
  form().cmdSelectPlayerExecutable->RaiseClick();
  // One beep per click, no window opened and no further message, since each of the three buttons
  // needs a selected type.
  EXPECT_EQ(dialogs.beeps, 3);
  EXPECT_TRUE(windows.modalShown.empty());
  EXPECT_EQ(dialogs.messages.size(), 2u);
}

TEST_F(ConfigureTest, ChoosingThePlayerOfTheSelectedType) {
  live().MediaTypes = {{"WAV", "D:\\wav\\", "old"}, {"MP3", "D:\\mp3\\", "old"}};
  live().SelectedMediaType = 1;
  form().ShowSettings();
  struct Case {
    MsgAnswer answer;
    std::optional<std::string> typed;  // the MCI name, or the file chosen
    std::string player;
  };
  // Yes asks for an MCI name, which is trimmed and given the suffix ":MCI", and a blank or
  // cancelled name keeps the old player. No opens a file dialog whose chosen path is taken as it
  // is. Cancel asks nothing further.
  const Case cases[] = {
      {MsgAnswer::Yes, " WaveAudio ", "WaveAudio:MCI"},
      {MsgAnswer::Yes, "  ", "old"},
      {MsgAnswer::Yes, std::nullopt, "old"},
      {MsgAnswer::No, "C:\\Players\\play.exe", "C:\\Players\\play.exe"},
      {MsgAnswer::No, std::nullopt, "old"},
      {MsgAnswer::Cancel, std::nullopt, "old"},
  };
  for (const Case& c : cases) {
    // The player is reset each round, so every case starts from "old".
    live().MediaTypes[1].Player = "old";
    form().ShowSettings();
    dialogs.answers = {c.answer};
    // Only the dialog that the answer leads to gets a queued reply.
    if (c.answer == MsgAnswer::Yes) dialogs.inputAnswers = {c.typed};
    if (c.answer == MsgAnswer::No) dialogs.openFileAnswers = {c.typed};
    form().cmdSelectPlayerExecutable->RaiseClick();
    EXPECT_EQ(live().MediaTypes[1].Player, c.player);
    // Only the selected MP3 row changes.
    EXPECT_EQ(live().MediaTypes[0].Player, "old");
    EXPECT_EQ(form().cboPlayerExecutable->Text(), c.player);
    ExpectListsInStep();
  }
  EXPECT_EQ(dialogs.messages[0].text,
            "Input MCI internal identifier (choose 'No' to select an external player)?");
  EXPECT_EQ(dialogs.messages[0].buttons, MsgButtons::YesNoCancel);
  EXPECT_EQ(dialogs.inputPrompts[0].prompt, "Enter the MCI identifer:");
  EXPECT_EQ(dialogs.inputPrompts[0].title, "Internal Player");
  // The two No cases made the two open-file requests, and the title names the selected type's
  // extension.
  ASSERT_EQ(dialogs.openFileRequests.size(), 2u);
  const OpenFileRequest& r = dialogs.openFileRequests[0];
  EXPECT_EQ(r.title, "Select .MP3 File Player Executable");
  EXPECT_EQ(r.filter, "Programs|*.exe;*.com");
  EXPECT_EQ(r.defaultExtension, "EXE");
  EXPECT_TRUE(r.fileMustExist);
  EXPECT_TRUE(r.hideReadOnly);
}

TEST_F(ConfigureTest, FoldersComeFromThePickerAndCancelChangesNothing) {
  live().MediaTypes = {{"WAV", "D:\\wav\\", ""}, {"MID", "D:\\mid\\", ""}};
  live().SelectedMediaType = 1;
  form().ShowSettings();
  form().Show();

  // PickNext queues what the folder picker returns next, and nullopt, the user cancelling, leaves
  // the folder or executable as it was.
  PickNext("D:\\sounds");
  form().cmdSelectMediaFolder->RaiseClick();
  PickNext(std::nullopt);
  form().cmdSelectMediaFolder->RaiseClick();
  PickNext("");  // the Windows folder, as the picker opens
  form().cmdSelectEXEFolder->RaiseClick();
  PickNext(std::nullopt);
  form().cmdSelectEXEFolder->RaiseClick();

  EXPECT_EQ(pickerCaptions, (std::vector<std::string>{"Select .MID File Folder", "Select .MID File Folder",
                                                      "Select mIRC Location", "Select mIRC Location"}));
  // The chosen media folder gains a trailing backslash, and the cancelled pick changed nothing.
  EXPECT_EQ(MediaRows(), (std::vector<std::string>{"WAV|D:\\wav\\|", "MID|D:\\sounds\\|"}));
  // Every picker window was owned by the Configure form.
  EXPECT_EQ(pickerOwners, std::vector<std::string>(4, "frmConfigure"));
  ExpectListsInStep();
  // The empty pick resolves to the fake's Windows folder, and the executable found there defaults
  // to mirc.exe in it.
  EXPECT_EQ(live().Executable, "C:\\WINDOWS\\mirc.exe");
  EXPECT_EQ(form().txtExecutable->Text(), "C:\\WINDOWS\\mirc.exe");
  // Each use of the picker was a window of its own, closed again.
  for (Form* f : windows.LoadedForms()) EXPECT_NE(f->Name(), "frmSelectFolder");
}

TEST_F(ConfigureTest, AFolderThatCannotBeReadChangesNothing) {
  live().MediaTypes = {{"WAV", "D:\\wav\\", ""}};
  live().SelectedMediaType = 0;
  form().ShowSettings();
  // The files fake fails the Windows-folder lookup that the picker needs in order to open.
  files.Fail(test::FsOp::WindowsFolder, "The device is not ready.");
  // Run as an event, the failure reaches the user as a message with the error text, and the test
  // goes on.
  windows.RaiseEvent([&] { form().cmdSelectMediaFolder->RaiseClick(); });  // the picker cannot open
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"The device is not ready."});
  EXPECT_EQ(MediaRows(), std::vector<std::string>{"WAV|D:\\wav\\|"});
  ExpectListsInStep();
  for (Form* f : windows.LoadedForms()) EXPECT_NE(f->Name(), "frmSelectFolder");
}

TEST_F(ConfigureTest, SelectingATypeSelectsItsFolderAndPlayer) {
  live().MediaTypes = {{"WAV", "D:\\wav\\", "WaveAudio:MCI"}, {"MID", "D:\\mid\\", "Sequencer:MCI"}};
  live().SelectedMediaType = 0;
  form().ShowSettings();
  // Choosing a type moves both companion lists to that type's row and updates SelectedMediaType.
  form().cboMediaType->SelectFromUser(1);
  EXPECT_EQ(form().cboMediaFolder->Text(), "D:\\mid\\");
  EXPECT_EQ(form().cboPlayerExecutable->Text(), "Sequencer:MCI");
  EXPECT_EQ(live().SelectedMediaType, 1);
  // The lists also move together the other way: picking player row 0 brings the type box back to
  // WAV.
  form().cboPlayerExecutable->SelectFromUser(0);
  EXPECT_EQ(form().cboMediaType->Text(), "WAV");
  ExpectListsInStep();
}

TEST_F(ConfigureTest, CommentsAreSortedLimitedAndEditedThroughOneBox) {
  frmConfigure& f = form();
  f.Show();  // activation puts the example text in the empty box
  EXPECT_EQ(f.txtAddComment->Text(), "- Enter new comment here");
  f.cmdAddPlayComment->RaiseClick();
  EXPECT_EQ(dialogs.Texts().back(), "Unable to add the example comment.");

  // The text is trimmed and put in sorted order, so "aaa first" lands at index 0 before the
  // default. It stays selected in the box, with focus, so that the next comment replaces it; 9 is
  // the length of "aaa first".
  f.txtAddComment->SetText("  aaa first  ");
  f.cmdAddPlayComment->RaiseClick();
  EXPECT_EQ(f.txtAddComment->Text(), "aaa first");
  EXPECT_EQ(live().PlayComments, (std::vector<std::string>{"aaa first", "Played with Echolark"}));
  EXPECT_EQ(f.cboPlayComments->Items(), live().PlayComments);
  EXPECT_EQ(f.cboPlayComments->ListIndex(), 0);
  EXPECT_EQ(f.txtAddComment->SelLength(), 9);  // the text selected for the next one
  EXPECT_EQ(windows.focused, f.txtAddComment);

  // Up to 20 play comments (duplicates and empty ones count); catch comments apart.
  for (int i = 0; live().PlayComments.size() < 20; ++i) {
    // Starting at i = 0, this alternates "" and "dup" until the list holds 20.
    f.txtAddComment->SetText(i % 2 ? "dup" : "");
    f.cmdAddPlayComment->RaiseClick();
  }
  dialogs.messages.clear();
  f.txtAddComment->SetText("one more");
  f.cmdAddPlayComment->RaiseClick();
  EXPECT_EQ(live().PlayComments.size(), 20u);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "You have reached the maximum number of Play Comments.");
  // The refused text is still in the box, so this click puts "one more" into the catch list, which
  // the play limit does not touch.
  f.cmdAddCatchComment->RaiseClick();
  EXPECT_EQ(live().CatchComments, (std::vector<std::string>{"- Caught with Echolark", "one more"}));

  // Amend moves the comment into the box; remove selects the first left.
  f.cboCatchComments->SelectFromUser(1);
  // Amend takes the comment out of the list, puts its text in the box and clears the list
  // selection, so the next amend and remove have nothing selected and each beeps.
  f.cmdAmendCatchComment->RaiseClick();
  EXPECT_EQ(f.txtAddComment->Text(), "one more");
  EXPECT_EQ(live().CatchComments, std::vector<std::string>{"- Caught with Echolark"});
  EXPECT_EQ(f.cboCatchComments->ListIndex(), -1);
  f.cmdAmendCatchComment->RaiseClick();  // nothing selected
  f.cmdRemoveCatchComment->RaiseClick();
  EXPECT_EQ(dialogs.beeps, 2);
  f.cboCatchComments->SelectFromUser(0);
  f.cmdRemoveCatchComment->RaiseClick();
  EXPECT_TRUE(live().CatchComments.empty());

  // Cancel brings the stored comments back.
  f.cmdCancel->RaiseClick();
  // Cancel reloads both lists from the store, undoing the add, the amend and the removal.
  EXPECT_EQ(live().CatchComments, std::vector<std::string>{"- Caught with Echolark"});
  EXPECT_EQ(f.cboCatchComments->Items(), live().CatchComments);
  EXPECT_EQ(live().PlayComments, std::vector<std::string>{"Played with Echolark"});
}

TEST_F(ConfigureTest, EnablingRulesFollowTheirBoxesAndEveryActivation) {
  frmConfigure& f = form();
  struct Case { int catchValue, delayedValue; bool catchOn, delayOn; };
  // Value 2 counts as off for the catch box: only 1 enables the log file, delegate and remote-line
  // controls.
  const Case cases[] = {{1, 1, true, true}, {0, 0, false, false}, {2, 1, false, true}, {1, 0, true, false}};
  for (const Case& c : cases) {
    f.chkCatch->SetValue(c.catchValue);
    f.chkDelayed->SetValue(c.delayedValue);
    EXPECT_EQ(f.txtLogFile->Enabled(), c.catchOn);
    EXPECT_EQ(f.chkDelegate->Enabled(), c.catchOn);
    EXPECT_EQ(f.cmdRemoteLines->Enabled(), c.catchOn);
    EXPECT_EQ(f.txtDelay->Enabled(), c.delayOn);
  }
  // Controls enabled meanwhile follow their boxes again at the next activation.
  f.chkCatch->SetValue(0);
  f.txtLogFile->SetEnabled(true);
  f.txtAddComment->SetText("");
  f.Show();
  EXPECT_FALSE(f.txtLogFile->Enabled());
  // Activation also puts the example text back into an emptied comment box.
  EXPECT_EQ(f.txtAddComment->Text(), "- Enter new comment here");
}

TEST_F(ConfigureTest, KeysTheBoxesAccept) {
  frmConfigure& f = form();
  struct Case { TextBox* box; int key; int delivered; int beeps; };
  // RaiseKeyPress returns the key that the box lets through, or 0 when it swallows the key with a
  // beep. The delay takes digits and backspace (8), the path boxes refuse '*' and '?', the play
  // command takes '?' but refuses a double quote, the local command refuses '|', and a comment
  // takes '*'.
  const Case cases[] = {
      {f.txtDelay, '9', '9', 0},         {f.txtDelay, 8, 8, 0},          {f.txtDelay, 'a', 0, 1},
      {f.txtDelay, '-', 0, 1},           {f.txtExecutable, '*', 0, 1},    {f.txtLogFile, '?', 0, 1},
      {f.txtDatabase, '\\', '\\', 0},    {f.txtPlayCommand, '?', '?', 0}, {f.txtPlayCommand, '"', 0, 1},
      {f.txtAddComment, '*', '*', 0},    {f.txtLocalCommand, '|', 0, 1},
  };
  for (const Case& c : cases) {
    dialogs.beeps = 0;
    EXPECT_EQ(c.box->RaiseKeyPress(c.key), c.delivered) << c.box->Name() << " " << c.key;
    EXPECT_EQ(dialogs.beeps, c.beeps) << c.box->Name() << " " << c.key;
  }
  // Ctrl+B in a comment inserts the bold code at the caret.
  f.txtAddComment->SetText("ab");
  f.txtAddComment->SetSelStart(1);
  // Key 2 is swallowed, and byte 0x02 goes in at SelStart 1, between "a" and "b".
  EXPECT_EQ(f.txtAddComment->RaiseKeyPress(2), 0);
  EXPECT_EQ(f.txtAddComment->Text(), "a\x02" "b");
}

TEST_F(ConfigureTest, LeavingABoxTidiesItsText) {
  frmConfigure& f = form();
  struct Case { TextBox* box; std::string typed, left; };
  // On leaving the box, a delay below 15 or an empty one becomes 15, and 999 stands. The
  // executable path loses its trailing backslash, and the database path's doubled backslash
  // shrinks to one. The log file and play command stay as typed.
  const Case cases[] = {
      {f.txtDelay, "9", "15"},    {f.txtDelay, "", "15"},      {f.txtDelay, "14", "15"},
      {f.txtDelay, "15", "15"},   {f.txtDelay, "999", "999"},
      {f.txtExecutable, "C:\\mIRC\\", "C:\\mIRC"},  {f.txtDatabase, "D:\\x\\\\", "D:\\x\\"},
      {f.txtLogFile, "C:\\x\\catch.cat", "C:\\x\\catch.cat"},  {f.txtPlayCommand, "/x\\", "/x\\"},
  };
  for (const Case& c : cases) {
    c.box->UpdateFromUser(c.typed, 0, 0);
    c.box->RaiseLostFocus();
    EXPECT_EQ(c.box->Text(), c.left) << c.box->Name() << " " << c.typed;
  }
  // The tidied values are what live() holds.
  EXPECT_EQ(live().TimedDelay, "999");
  EXPECT_EQ(live().Executable, "C:\\mIRC");
  EXPECT_EQ(live().Database, "D:\\x\\");
}

TEST_F(ConfigureTest, TabsAndCtrlTabShowOnePageAtATime) {
  frmConfigure& f = form();
  // Returns the one page shown and checks that each page is enabled exactly when it is visible.
  auto shownPage = [&] {
    int shown = -1;
    for (int i = 0; i < int(f.picConfigure.size()); ++i) {
      EXPECT_EQ(f.picConfigure[size_t(i)]->Visible(), f.picConfigure[size_t(i)]->Enabled());
      if (f.picConfigure[size_t(i)]->Visible()) {
        EXPECT_EQ(shown, -1);
        shown = i;
      }
    }
    return shown;
  };
  EXPECT_EQ(shownPage(), 0);
  f.tbsConfigure->SetSelectedTab(2);
  EXPECT_EQ(shownPage(), 2);
  // Through key preview from whichever control has the focus.
  EXPECT_EQ(f.txtDelay->RaiseKeyDown(9, kCtrl), 0);
  EXPECT_EQ(shownPage(), 3);
  f.txtDelay->RaiseKeyDown(9, kCtrl);
  EXPECT_EQ(shownPage(), 4);  // "Hotkeys", the last
  f.txtDelay->RaiseKeyDown(9, kCtrl);
  EXPECT_EQ(shownPage(), 0);
  EXPECT_EQ(f.tbsConfigure->SelectedTab(), 0);
  EXPECT_EQ(f.txtDelay->RaiseKeyDown(9, kCtrl | kShift), 9);
  EXPECT_EQ(f.txtDelay->RaiseKeyDown(9, 0), 9);
  EXPECT_EQ(shownPage(), 0);
}

TEST_F(ConfigureTest, OkStoresCancelReloadsAndTheCloseBoxAsks) {
  frmConfigure& f = form();
  // Each edit reopens the form, sets the delay and leaves the box so that it is tidied, then ticks
  // the comment box.
  auto edit = [&](const std::string& delay) {
    f.Show();
    f.txtDelay->UpdateFromUser(delay, 0, 0);
    f.txtDelay->RaiseLostFocus();
    f.chkComment->SetValue(1);
  };

  edit("9");
  // OK stores the tidied delay 15, not the typed 9, and hides the window.
  f.cmdOK->RaiseClick();
  EXPECT_FALSE(f.Visible());
  EXPECT_EQ(store.Get("Options", "TimedDelay"), "15");
  EXPECT_EQ(store.Get("Display", "Comment"), "1");

  edit("300");
  // Cancel reloads the stored 15 into both the box and live().
  f.cmdCancel->RaiseClick();
  EXPECT_FALSE(f.Visible());
  EXPECT_EQ(f.txtDelay->Text(), "15");
  EXPECT_EQ(live().TimedDelay, "15");
  EXPECT_EQ(store.Get("Options", "TimedDelay"), "15");

  // The close box: Cancel keeps the window with the edits, Yes stores, No reloads;
  // the window itself is only hidden.
  struct Case { MsgAnswer answer; bool visible; std::string stored, shown; };
  const Case cases[] = {{MsgAnswer::Cancel, true, "15", "300"},
                        {MsgAnswer::No, false, "15", "15"},
                        {MsgAnswer::Yes, false, "300", "300"}};
  for (const Case& c : cases) {
    edit("300");
    dialogs.messages.clear();
    dialogs.answers = {c.answer};
    // Unload returns false for the close box whatever the answer: the form stays loaded and is at
    // most hidden.
    EXPECT_FALSE(f.Unload(CloseReason::CloseBox));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Save any changed settings?");
    EXPECT_EQ(dialogs.messages[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(dialogs.messages[0].title, "Echolark");
    EXPECT_TRUE(f.Loaded());
    EXPECT_EQ(f.Visible(), c.visible);
    EXPECT_EQ(store.Get("Options", "TimedDelay"), c.stored);
    EXPECT_EQ(f.txtDelay->Text(), c.shown);
  }

  // Windows and the Task Manager are refused; at the end of the program it closes at once.
  dialogs.messages.clear();
  // A Task Manager close is refused with a message.
  EXPECT_FALSE(f.Unload(CloseReason::TaskManager));
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Please exit this application normally."});
  // Once the services report a shutdown, a program close unloads with no question, so no message
  // is added.
  services->SetShuttingDown(true);
  EXPECT_TRUE(f.Unload(CloseReason::ProgramClose));
  EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(ConfigureTest, OkStoresTheWholeConfiguration) {
  live().MediaTypes = {{"WAV", "D:\\wav\\", "WaveAudio:MCI"}, {"MP3", "D:\\mp3\\", "C:\\p.exe"}};
  live().SelectedMediaType = 0;
  form().ShowSettings();
  form().txtExecutable->UpdateFromUser("E:\\no such\\mirc.exe", 0, 0);  // stored unchecked
  form().cmdOK->RaiseClick();
  // Media types are stored by index: NumFiles first, then keys such as 0Folder and 1Type.
  EXPECT_EQ(store.Get("Media Files", "NumFiles"), "2");
  EXPECT_EQ(store.Get("Media Files", "1Type"), "MP3");
  EXPECT_EQ(store.Get("Media Files", "1Player"), "C:\\p.exe");
  EXPECT_EQ(store.Get("Media Files", "0Folder"), "D:\\wav\\");
  EXPECT_EQ(store.Get("Data Files", "Executable"), "E:\\no such\\mirc.exe");
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ConfigureTest, AStoreThatRefusesTheSaveIsTold) {
  // This write fails, and its error text is shown with a Stop icon.
  store.failWrites.insert({"Options", "TimedDelay"});
  form().cmdOK->RaiseClick();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "Access is denied.");
  EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Stop);
}

TEST_F(ConfigureTest, RemoteLinesGoToTheClipboardWhenWanted) {
  frmConfigure& f = form();
  f.txtLogFile->UpdateFromUser("C:\\x\\catch.cat", 0, 0);
  const std::string line1 = "on 1:NOSOUND:/write \"C:\\x\\catch.cat\" NOSOUND $nick $filename";
  const std::string line2 = "on 1:GETFAIL:*:/write \"C:\\x\\catch.cat\" GETFAIL $nick $filename";

  // Answered No, the question shows both lines and the clipboard stays empty.
  dialogs.answers = {MsgAnswer::No};
  f.cmdRemoteLines->RaiseClick();
  EXPECT_EQ(dialogs.clipboard, "");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "The following mIRC Remote Lines are needed by the Auto-Catch facility:\n" +
                                          line1 + "\n" + line2 + "\n\nCopy the above lines to the Clipboard?");
  EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Question);

  f.cmdRemoteLines->RaiseClick();  // Yes
  // In the clipboard the lines are joined with CR LF, while the message uses LF.
  EXPECT_EQ(dialogs.clipboard, line1 + "\r\n" + line2);
  // The second click adds its question and then the copied notice, which makes three messages.
  ASSERT_EQ(dialogs.messages.size(), 3u);
  EXPECT_EQ(dialogs.messages[2].text,
            "Remote Lines copied to the Clipboard.\n\nGo to mIRC, select 'Remote...' on the 'Tools' menu and paste "
            "the lines into the text box.  Also ensure that the 'Events' option is checked on the 'Listen' menu and "
            "remember to save the changes.\n\nIt is recommended that you set mIRC to automatically load the script "
            "containing these lines when it starts.");
  EXPECT_EQ(dialogs.messages[2].icon, MsgIcon::Information);

  // A relative log path is the file beside the program, which is the one it reads.
  f.txtLogFile->UpdateFromUser("catch.cat", 0, 0);
  f.cmdRemoteLines->RaiseClick();  // Yes
  // RemoteLine builds each line from its number and the absolute path, here C:\Echolark joined
  // with the relative name.
  EXPECT_EQ(dialogs.clipboard, ConfigurationEditor::RemoteLine(1, "C:\\Echolark\\catch.cat") + "\r\n" +
                                   ConfigurationEditor::RemoteLine(2, "C:\\Echolark\\catch.cat"));
}

}  // namespace
}  // namespace elark
