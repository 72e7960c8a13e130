/*
 * Tests the catch list in play mode, run entirely on fakes. Lines appended to the mIRC log file
 * are read when time is advanced, parsed as NOSOUND or GETFAIL lines, checked against the sounds
 * the user already has, and shown through a CaughtSounds model that holds both the entries and the
 * selection. The fixture moves time with windows.Advance and answers dialogs from the queue in
 * dialogs.answers. It reads the commands sent to mIRC through Received(). Named button presses
 * (CATCH, SKIP, REFRESH, CLEAR, SHOW, MODE) drive the request, flood-confirmation, caption and
 * window-placement paths.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/catch/CatchController.h"
#include "fakes/PlayFixture.h"

namespace elark {
namespace {

// The log path is given to settings().LogFile in SetUp; a successful read deletes this file, which
// several tests check with files.Has.
const char* const kLog = "C:\\irc\\Elark32.cat";
const std::string kEmpty = "The Catch List does not contain any sounds.";
const std::string kFlood = "Are you sure you want to flood the channel?";

// The whole program on fakes in play mode with auto-catch on; the user already has
// have.wav and tune.mp3.
class CatchListTest : public test::PlayFixture {
 protected:
  // AutoCatch and LogFile must be set before PlayModeOn, because the read timers run only with
  // auto-catch on. Messages raised during setup are cleared so each test counts only its own
  // dialogs.
  void SetUp() override {
    PlayFixture::SetUp();
    settings().AutoCatch = 1;
    settings().LogFile = kLog;
    // The log folder has to exist before lines can be appended to the log inside it.
    files.AddFolder("C:\\irc");
    MakeSounds({{"have.wav"}, {"tune.mp3"}});
    PlayModeOn();
    dialogs.messages.clear();
  }

  CatchController& katch() { return app->catchList(); }
  frmCatchList& window() { return katch().Window(); }
  ListBox& list() { return *window().lstCatchList; }
  std::vector<std::string> Entries() { return test::ShownTexts(list()); }
  // Scans every row of the list control, so the indices come back in ascending order.
  std::vector<int> SelectedIndices() {
    std::vector<int> out;
    for (int i = 0; i < list().ListCount(); ++i)
      if (list().Selected(i)) out.push_back(i);
    return out;
  }
  // mIRC's /write, then the five seconds to the next read.
  void Caught(const std::vector<std::string>& lines) {
    // Each line gets a CRLF ending, as mIRC's /write would add.
    for (const std::string& l : lines) files.AppendBytes(kLog, l + "\r\n");
    windows.Advance(5000);
  }
  // Entries "n0 s0.wav" ... as if caught, with these of them selected.
  void Listed(int n, const std::vector<int>& selected) {
    // The model is cleared first so that every case in a loop starts from exactly n entries.
    // Selections are then made through the list control, the way a user would make them.
    katch().Sounds().Clear();
    for (int i = 0; i < n; ++i) katch().Sounds().Add({"n" + std::to_string(i), "s" + std::to_string(i) + ".wav"});
    for (int i : selected) list().SetSelected(i, true);
  }
  // Counts exact text matches, so a question that is asked twice shows up as 2.
  int Asked(const std::string& text) {
    int n = 0;
    for (const auto& m : dialogs.messages) n += m.text == text;
    return n;
  }
};

TEST_F(CatchListTest, CaughtSoundsAreListedOnceEachAndTheLogIsConsumed) {
  // The first entry caught is selected at index 0, and the captions use the singular "File" for a
  // count of one.
  Caught({"NOSOUND alice ding.wav"});
  EXPECT_EQ(Entries(), std::vector<std::string>{"alice ding.wav"});
  EXPECT_EQ(SelectedIndices(), std::vector<int>{0});
  EXPECT_FALSE(files.Has(kLog));
  EXPECT_FALSE(files.Has(CatchLogReader::WorkPath(kLog)));
  EXPECT_EQ(main().Caption(), "Echolark - Catch List: 1 File Listed");
  EXPECT_EQ(window().Caption(), "Catch List: 1 File Listed");

  // Only one new entry comes from these three lines: "alice DING.WAV" is a case-insensitive repeat
  // of alice's entry, while "bob ding.wav" differs by nick.
  Caught({"NOSOUND alice ding.wav", "NOSOUND alice DING.WAV", "NOSOUND bob ding.wav"});
  EXPECT_EQ(Entries(), (std::vector<std::string>{"alice ding.wav", "bob ding.wav"}));
  EXPECT_EQ(main().Caption(), "Echolark - Catch List: 2 Files Listed");

  // A blank or broken line no longer drops the lines after it.
  Caught({"NOSOUND carol a.wav", "", "rubbish", "NOSOUND", "NOSOUND dave my b.wav"});
  // The bare "NOSOUND" line adds nothing. In "dave my b.wav" the nick is the first word and the
  // rest, space included, is the file.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"alice ding.wav", "bob ding.wav", "carol a.wav", "dave my b.wav"}));
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_TRUE(Received().empty());
}

TEST_F(CatchListTest, SoundsTheUserHasAreNotListedAndOtherTypesPlayHere) {
  // With Delegate off, a file the user already has is skipped whatever its type, and nothing is
  // started.
  settings().Delegate = 0;
  Caught({"NOSOUND alice have.wav", "NOSOUND alice tune.mp3"});
  EXPECT_TRUE(Entries().empty());
  EXPECT_TRUE(shell.started.empty());

  settings().Delegate = 1;
  // Ownership is matched case-insensitively here. The mp3 is started through the shell with the
  // player and its quoted full path, and "/splay stop" is sent.
  Caught({"NOSOUND alice HAVE.WAV", "NOSOUND alice Tune.MP3"});
  EXPECT_TRUE(Entries().empty());
  // Only the other type is played, here alone: nothing announced to the channel.
  EXPECT_EQ(shell.started, std::vector<std::string>{std::string(kPlayer) + " \"" + kMp3 + "tune.mp3\""});
  EXPECT_EQ(Received(), std::vector<std::string>{"/splay stop"});
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(CatchListTest, HostileLinesLookNowhereElseAndSendNothing) {
  // A file two folders above the WAV folder must not count as the user's.
  files.AddFile("C:\\b.wav");
  // Only the base name is kept, so "a/../../b.wav" becomes b.wav, which is not in the WAV folder
  // and is therefore listed. The lines carrying control characters, the GETFAIL with a channel as
  // its nick, and the 100000-byte line each add nothing.
  Caught({"NOSOUND eve ..\\..\\..\\windows\\win.ini", "NOSOUND eve a/../../b.wav", "NOSOUND e\x01ve x.wav",
          "NOSOUND eve x.wav\x01rm", "GETFAIL #evil x.wav", std::string(100000, 'x')});
  EXPECT_EQ(Entries(), std::vector<std::string>{"eve b.wav"});
  // The unknown type is told as any such type is; nothing else is said or sent.
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].title, "Configuration Problem Detected");
  EXPECT_NE(dialogs.messages[0].text.find("the file win.ini due to"), std::string::npos);
  EXPECT_TRUE(Received().empty());
}

TEST_F(CatchListTest, AFailedTransferIsOfferedAgain) {
  // Queued answers are consumed in the order the questions are asked; this No declines the first
  // one.
  dialogs.answers = {MsgAnswer::No};
  Caught({"GETFAIL alice c:\\sounds\\in\\song.mp3"});
  ASSERT_EQ(dialogs.messages.size(), 1u);
  const MessageRequest& q = dialogs.messages[0];
  // Only the base name of the failed path is shown in the question.
  EXPECT_EQ(q.text, "song.mp3\nfrom\nalice\ndid not complete.  Request this file again?");
  EXPECT_EQ(q.icon, MsgIcon::Question);
  EXPECT_EQ(q.buttons, MsgButtons::YesNo);
  EXPECT_EQ(q.title, "Echolark");
  EXPECT_TRUE(Received().empty());

  // A Yes answer makes the request go out as "!nick file".
  dialogs.answers = {MsgAnswer::Yes};
  Caught({"nosound alice x.wav"});  // the kind is compared exactly
  EXPECT_EQ(Received(), std::vector<std::string>{"!alice x.wav"});
  EXPECT_TRUE(Entries().empty());  // a failed transfer never enters the list

  // With RandomCatchComment on, a chosen catch comment is appended to the request after a space.
  settings().RandomCatchComment = 1;
  play().selections().SelectedCatchComments = {"thanks!"};
  Caught({"GETFAIL alice song.mp3"});
  EXPECT_EQ(Received(), std::vector<std::string>{"!alice song.mp3 thanks!"});
}

TEST_F(CatchListTest, AQuestionOpenDuringTheNextTickIsNotAskedTwice) {
  int asked = 0;
  // The timer ticks while the first question is still open. That tick must neither re-ask bob's
  // pending line nor read the log again.
  dialogs.onMessage = [&](const MessageRequest&) {
    // The user takes a while: the read timer ticks meanwhile.
    if (++asked == 1) windows.Tick(*window().tmrCatch);
  };
  dialogs.answers = {MsgAnswer::No, MsgAnswer::No, MsgAnswer::No};
  Caught({"GETFAIL alice a.mp3", "GETFAIL bob b.mp3"});
  EXPECT_EQ(asked, 2);
  // A line appended later is read on the next tick; it brings exactly one more question, and that
  // question is about carol's file.
  files.AppendBytes(kLog, "GETFAIL carol c.mp3\r\n");
  windows.Tick(*window().tmrCatch);
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(dialogs.messages.back().text.substr(0, 6), "c.mp3\n");
}

TEST_F(CatchListTest, CatchSendsTheSelectedAndAsksBeforeTheSixth) {
  // selected: how many entries are selected; answer: the reply to the flood question; sent: how
  // many requests go out; left: how many selected entries stay unsent; asked: whether the flood
  // question appears.
  struct Case {
    int selected;
    MsgAnswer answer;
    int sent;
    int left;
    bool asked;
  };
  // The question comes only when more than five entries are selected. Answering No sends the first
  // five, so with 8 selected, 5 are sent and 3 are left.
  const Case cases[] = {
      {5, MsgAnswer::Yes, 5, 0, false},
      {6, MsgAnswer::No, 5, 1, true},
      {6, MsgAnswer::Yes, 6, 0, true},
      {8, MsgAnswer::No, 5, 3, true},
      {8, MsgAnswer::Yes, 8, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.selected) + (c.answer == MsgAnswer::Yes ? " yes" : " no"));
    std::vector<int> all;
    for (int i = 0; i < c.selected; ++i) all.push_back(i);
    // One unselected entry is added, so the list ends with left + 1 rows.
    Listed(c.selected + 1, all);  // and one more that is not selected
    dialogs.messages.clear();
    dialogs.answers = {c.answer};
    Press("CATCH");
    const std::vector<std::string> sent = Received();
    ASSERT_EQ(int(sent.size()), c.sent);
    EXPECT_EQ(sent[0], "!n0 s0.wav");
    EXPECT_EQ(Asked(kFlood), c.asked ? 1 : 0);
    if (c.asked) {
      const MessageRequest& q = dialogs.messages[0];
      EXPECT_EQ(q.title, "Flood Confirmation");
      EXPECT_EQ(q.defaultButton, 2);
      EXPECT_EQ(q.buttons, MsgButtons::YesNo);
    }
    EXPECT_EQ(list().ListCount(), c.left + 1);
    // Leftover entries stay selected. When one or none is left, exactly one row is selected: with
    // 6 and No, 2 rows remain and 1 is selected; with 5 and Yes, 1 row remains and it is selected.
    EXPECT_EQ(int(SelectedIndices().size()), c.left > 1 ? c.left : 1);
    // Work returns to idle after every batch, whether the answer was Yes or No.
    EXPECT_TRUE(katch().Work().Idle());
  }
}

TEST_F(CatchListTest, AFailingRequestKeepsItsEntryAndEndsTheBatch) {
  Listed(4, {0, 1, 2, 3});
  // The auto-play timer is held while the request goes out.
  bool heldDuringSend = false;
  // onDoEvents runs while a request waits, so this records whether the auto-play timer was
  // disabled at that point.
  windows.onDoEvents = [&] { heldDuringSend = !main().tmrAutoDelay->Enabled(); };
  Press("CATCH");
  EXPECT_TRUE(heldDuringSend);
  EXPECT_TRUE(main().tmrAutoDelay->Enabled());
  EXPECT_EQ(Received().size(), 4u);

  Listed(4, {0, 1, 2, 3});
  int sends = 0;
  windows.onDoEvents = [&] {
    // The poke error is set during the second wait, so only n0 gets through. n0's entry is
    // removed, the rest stay selected, and the batch stops after a single error message.
    if (++sends == 2) dde.pokeError = "The DDE transaction failed.";
  };
  Press("CATCH");
  EXPECT_EQ(Received(), std::vector<std::string>{"!n0 s0.wav"});
  EXPECT_EQ(Entries(), (std::vector<std::string>{"n1 s1.wav", "n2 s2.wav", "n3 s3.wav"}));
  EXPECT_EQ(SelectedIndices(), (std::vector<int>{0, 1, 2}));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "Unable to catch sound.  mIRC DDE Link may have been lost.");
  EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Stop);
  EXPECT_EQ(dialogs.messages[0].title, "Error");
  // The failure still returns work to idle and re-enables the auto-play timer.
  EXPECT_TRUE(katch().Work().Idle());
  EXPECT_TRUE(main().tmrAutoDelay->Enabled());
}

// A read that runs while a request waits on mIRC shows itself and then gives the caption
// back to the requests still going out.
TEST_F(CatchListTest, AReadDuringARequestLeavesTheRequestShowing) {
  Listed(2, {0, 1});
  std::vector<CatchWork::Kind> seen;
  // Each wait appends a line and advances five seconds, so a read runs inside every request. The
  // kind is recorded just after that read.
  windows.onDoEvents = [&] {
    files.AppendBytes(kLog, "NOSOUND zed z.wav\r\n");
    windows.Advance(5000);
    seen.push_back(katch().Work().Now());
  };
  Press("CATCH");
  windows.onDoEvents = nullptr;
  EXPECT_EQ(seen, (std::vector<CatchWork::Kind>{CatchWork::Kind::Processing, CatchWork::Kind::Processing}));
  EXPECT_TRUE(katch().Work().Idle());
  // Both requested entries are removed, and the line read during the requests has been added.
  EXPECT_EQ(Entries(), std::vector<std::string>{"zed z.wav"});
}

// The entries and the user's selection live in the model; a list shows them and tells the
// user's selection back, and a change of either reaches it.
TEST(CaughtSounds, TheModelHoldsItsSelectionAndTellsWhatChanged) {
  CaughtSounds sounds;
  std::vector<std::string> told;
  // Every change to the model is recorded as "kind index".
  sounds.SetOnChanged([&](const CaughtSounds::Change& c) {
    // The Change kind is used as an index into this array by its int value.
    const char* kinds[] = {"added", "removed", "reset", "selection"};
    told.push_back(std::string(kinds[int(c.kind)]) + " " + std::to_string(c.index));
  });
  ASSERT_TRUE(sounds.Add({"a", "x.wav"}));
  ASSERT_TRUE(sounds.Add({"b", "y.wav"}));
  // A case-insensitive duplicate is refused with false and reports nothing, so "told" has no entry
  // for it.
  EXPECT_FALSE(sounds.Add({"A", "X.WAV"}));
  sounds.SetSelected(1, true);
  EXPECT_EQ(sounds.SelCount(), 1);
  EXPECT_EQ(sounds.Selected(), (std::vector<CaughtSound>{CaughtSound{"b", "y.wav"}}));
  sounds.Choices().Assign({true, false});  // as the list writes the user's selection: nothing told
  EXPECT_EQ(sounds.Selected(), (std::vector<CaughtSound>{CaughtSound{"a", "x.wav"}}));
  EXPECT_TRUE(sounds.Remove({"a", "x.wav"}));
  EXPECT_EQ(sounds.SelCount(), 0);  // the selection went with its entry
  sounds.Clear();
  // The selection written through Choices() is missing here because it reports no change. Clear
  // reports reset with index -1.
  EXPECT_EQ(told, (std::vector<std::string>{"added 0", "added 1", "selection 1", "removed 0", "reset -1"}));
}

TEST_F(CatchListTest, SkipDropsTheSelectedAndTheFirstIsChosenAgain) {
  // Rows 1 and 3 are dropped, nothing is sent, and the first remaining row becomes the selection.
  Listed(5, {1, 3});
  Press("SKIP");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"n0 s0.wav", "n2 s2.wav", "n4 s4.wav"}));
  EXPECT_EQ(SelectedIndices(), std::vector<int>{0});
  EXPECT_TRUE(Received().empty());
  // A double-click requests the selection.
  list().RaiseDblClick();
  EXPECT_EQ(Received(), std::vector<std::string>{"!n0 s0.wav"});
  EXPECT_EQ(Entries(), (std::vector<std::string>{"n2 s2.wav", "n4 s4.wav"}));
  EXPECT_EQ(SelectedIndices(), std::vector<int>{0});
}

TEST_F(CatchListTest, RefreshAndClearOnEmptyAndFullLists) {
  // On an empty list both keys only show the empty-list notice; CLEAR asks no question.
  for (const char* key : {"REFRESH", "CLEAR"}) {
    dialogs.messages.clear();
    Press(key);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, kEmpty);
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Exclamation);
  }

  // The three lines give three entries, because "c x.wav" differs from "a x.wav" by nick.
  Caught({"NOSOUND a x.wav", "NOSOUND b y.wav", "NOSOUND c x.wav"});
  files.AddFile(std::string(kWav) + "x.wav");  // arrived meanwhile
  dialogs.messages.clear();
  Press("REFRESH");
  // Refresh drops both x.wav entries now that x.wav exists in the WAV folder.
  EXPECT_EQ(Entries(), std::vector<std::string>{"b y.wav"});
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "Catch List successfully refreshed.");
  EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Information);
  EXPECT_TRUE(katch().Work().Idle());

  // CLEAR on a non-empty list asks first, and No keeps every entry.
  dialogs.answers = {MsgAnswer::No};
  Press("CLEAR");
  EXPECT_EQ(dialogs.messages.back().text, "Clear the Catch List?");
  EXPECT_EQ(Entries().size(), 1u);
  dialogs.answers = {MsgAnswer::Yes};
  Press("CLEAR");
  EXPECT_TRUE(Entries().empty());
}

TEST_F(CatchListTest, CaptionsCountAndShowWork) {
  frmCatchList& w = window();
  struct Case {
    int entries;
    CatchWork::Kind work;
    std::string mine, main;
  };
  using K = CatchWork::Kind;
  // While work is not idle, the main caption shows "Working..." and the list window adds a tag for
  // the kind. At zero entries the main caption says "Empty" instead of a count.
  const Case cases[] = {
      {0, K::Idle, "Catch List: 0 Files Listed", "Echolark - Catch List: Empty"},
      {1, K::Idle, "Catch List: 1 File Listed", "Echolark - Catch List: 1 File Listed"},
      {3, K::Idle, "Catch List: 3 Files Listed", "Echolark - Catch List: 3 Files Listed"},
      {1, K::Reading, "Catch List: 1 File Listed [READING]", "Echolark - Catch List: Working..."},
      {2, K::Processing, "Catch List: 2 Files Listed [PROCESSING]", "Echolark - Catch List: Working..."},
      {0, K::Refreshing, "Catch List: 0 Files Listed [REFRESH]", "Echolark - Catch List: Working..."},
  };
  for (const Case& c : cases) {
    Listed(c.entries, {});
    // Scope sets the work kind for one loop pass; leaving the pass returns it to idle, as the
    // check after the loop shows.
    CatchWork::Scope working(katch().Work(), c.work);
    // Time is advanced before checking, so the captions are read after they have had a chance to
    // update.
    windows.Advance(250);
    EXPECT_EQ(w.Caption(), c.mine);
    EXPECT_EQ(main().Caption(), c.main);
  }
  EXPECT_TRUE(katch().Work().Idle());
  // Play mode off stops the timers and gives the main window its title back.
  Press("MODE");
  EXPECT_EQ(main().Caption(), "Echolark");
  Listed(2, {});
  // With play mode off, the late line is not read: the entries stay at two and the log file
  // remains.
  Caught({"NOSOUND late x.wav"});
  EXPECT_EQ(main().Caption(), "Echolark");
  EXPECT_EQ(Entries().size(), 2u);
  EXPECT_TRUE(files.Has(kLog));
}

TEST_F(CatchListTest, TimersRunOnlyWithAutoCatch) {
  // Play mode is turned off, then on again with auto-catch off, so the Show button stays disabled
  // and the log is never read.
  Press("MODE");
  settings().AutoCatch = 0;
  PlayModeOn();
  EXPECT_FALSE(main().Enabled(ButtonId::Show));
  Caught({"NOSOUND alice ding.wav"});
  EXPECT_TRUE(Entries().empty());
  EXPECT_TRUE(files.Has(kLog));
}

TEST_F(CatchListTest, ShowHideAndThePlaceKeptAtTheEnd) {
  frmCatchList& w = window();
  EXPECT_TRUE(w.Loaded());
  EXPECT_FALSE(w.Visible());
  EXPECT_EQ(w.Caption(), "Catch List");
  // Loaded in the stored place, size included, with the list filling it.
  EXPECT_EQ(w.Width(), 6000);  // 400 pixels of 15 twips
  // 292 pixels at 15 twips each.
  EXPECT_EQ(w.Height(), 292 * 15);
  EXPECT_EQ(list().Width(), w.ScaleWidth());
  EXPECT_EQ(list().Height(), w.ScaleHeight());

  // These four buttons are enabled only while the list window is shown.
  const ButtonId four[] = {ButtonId::Catch, ButtonId::Skip, ButtonId::Refresh, ButtonId::Clear};
  EXPECT_TRUE(main().Enabled(ButtonId::Show));
  for (ButtonId id : four) EXPECT_FALSE(main().Enabled(id));
  Press("SHOW");
  EXPECT_TRUE(w.Visible());
  for (ButtonId id : four) EXPECT_TRUE(main().Enabled(id));
  // Escape minimises it; "SHOW" twice brings it back in its normal state.
  EXPECT_EQ(list().RaiseKeyPress(27), 27);
  EXPECT_EQ(w.GetWindowState(), WindowState::Minimized);
  Press("SHOW");
  Press("SHOW");
  EXPECT_EQ(w.GetWindowState(), WindowState::Normal);
  // The close box hides it; Windows shutting down is refused.
  EXPECT_FALSE(w.Unload(CloseReason::CloseBox));
  EXPECT_TRUE(w.Loaded());
  EXPECT_FALSE(w.Visible());
  for (ButtonId id : four) EXPECT_FALSE(main().Enabled(id));
  // Windows shutting down is refused with a message, and the window stays loaded.
  EXPECT_FALSE(w.Unload(CloseReason::WindowsShutdown));
  EXPECT_EQ(dialogs.messages.back().text, "Please exit this application normally.");

  // Moved and sized by the user; the end of the program stores the place.
  w.PlaceFromUser(1500, 900, 4500, 3000);
  EXPECT_EQ(list().Width(), 4500);
  // Unloading the main window unloads the list window and stores its place as strings.
  main().Unload(CloseReason::CloseBox);
  EXPECT_FALSE(w.Loaded());
  EXPECT_EQ((store.values[{"Window", "CatchListLeft"}]), "1500");
  EXPECT_EQ((store.values[{"Window", "CatchListTop"}]), "900");
  EXPECT_EQ((store.values[{"Window", "CatchListWidth"}]), "4500");
  EXPECT_EQ((store.values[{"Window", "CatchListHeight"}]), "3000");
}

TEST_F(CatchListTest, AMinimisedListKeepsItsStoredPlace) {
  // The earlier stored left value is kept, because a list that is minimised at unload does not
  // overwrite its stored place.
  const std::string left = store.values[{"Window", "CatchListLeft"}];
  Press("SHOW");
  window().PlaceFromUser(1500, 900, 4500, 3000);
  window().WindowStateFromUser(WindowState::Minimized);
  main().Unload(CloseReason::CloseBox);
  EXPECT_EQ((store.values[{"Window", "CatchListLeft"}]), left);
}

}  // namespace
}  // namespace elark
