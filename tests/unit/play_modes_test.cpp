/*
 * Drives the play-mode toolbar and the once-a-second auto-play timer through the PlayFixture
 * fakes, and checks what reaches mIRC. Each test turns play mode on with PlayModeOn, advances the
 * fake clock with Seconds, and reads the lines sent since the last call to Received. Plays and
 * SecondsToNextPlay build on Received, so each call uses up those lines, and tests call Received
 * first to start counting from nothing. The fixture turns timed play on with a 15-second delay
 * before every test. Table tests press MODE and reset state at the end of each case so the next
 * case starts with play mode off.
 */
#include <gtest/gtest.h>

#include "fakes/PlayFixture.h"

namespace elark {
namespace {

// Timed random play and the play modes, through the toolbar and the auto-play timer.
class PlayModesTest : public test::PlayFixture {
 protected:
  void SetUp() override {
    PlayFixture::SetUp();
    settings().Timed = 1;
    // The delay is kept as text; CountdownFromStartAndAfterEachSound overwrites it for each case.
    settings().TimedDelay = "15";
  }
  // How many broadcasts of a sound mIRC received since the last look.
  int Plays() {
    int n = 0;
    for (const std::string& line : Received()) {
      // A line counts as a play if it starts with "/sound " (a broadcast) or is a local "/splay"
      // other than "/splay stop", which each play sends first; counting the stop would give two
      // per play. A /CTCP line or a custom play command is not counted.
      const bool local = line.rfind("/splay ", 0) == 0 && line != "/splay stop";
      // The bool adds 0 or 1.
      n += line.rfind("/sound ", 0) == 0 || local;
    }
    return n;
  }
  // Seconds until the next timed play, counted on the timer (at most limit).
  int SecondsToNextPlay(int limit = 200) {
    // Uses up the lines already received so only later plays count. Then steps one second at a
    // time and returns the first second with a play, or -1 if none came within limit seconds.
    Plays();
    for (int s = 1; s <= limit; ++s) {
      Seconds(1);
      if (Plays() > 0) return s;
    }
    return -1;
  }
};

// For each sound length, the first play comes five seconds after play mode starts, and the next
// waits for the longer of the delay and the sound's whole seconds plus one. For example, 15000 ms
// gives 15 + 1 = 16, above the delay of 15, while 14999 ms gives 14 + 1 = 15, equal to it; 30400
// ms gives 31.
TEST_F(PlayModesTest, CountdownFromStartAndAfterEachSound) {
  struct Case {
    long long lengthMs;
    int delay;
    int next;  // seconds from one timed play to the next
  };
  const Case cases[] = {
      {40000, 15, 41},  // a long sound: its whole seconds and one more
      {3000, 15, 15},   // a short one: the delay
      {30400, 15, 31},
      {15000, 15, 16},
      {14999, 15, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lengthMs);
    // A single sound, so the random pick has only one choice and its length sets the wait.
    MakeSounds({{"only.wav", 0, "", "", "", 10, c.lengthMs}});
    settings().TimedDelay = std::to_string(c.delay);
    PlayModeOn();
    EXPECT_EQ(Countdown(), "5");
    EXPECT_EQ(SecondsToNextPlay(), 5);  // the first play about five seconds after play mode starts
    // Right after a play, the countdown already shows the wait for the next one.
    EXPECT_EQ(Countdown(), std::to_string(c.next));
    EXPECT_EQ(SecondsToNextPlay(), c.next);
    // Leaving play mode stops the timer: five minutes pass with no play.
    Press("MODE");
    Seconds(300);
    EXPECT_EQ(Plays(), 0);  // none outside play mode
    EXPECT_EQ(Countdown(), "-2");
  }
}

// Pause holds timed play without leaving play mode; releasing it restarts the countdown at 5, as
// at the start of play mode.
TEST_F(PlayModesTest, PauseHoldsTimedPlayAndResumesFiveSecondsLater) {
  MakeSounds({{"only.wav"}});
  PlayModeOn();
  Press("PAUSE");
  EXPECT_TRUE(state().AutoPlayPaused);
  EXPECT_TRUE(main().Pressed(ButtonId::Pause));
  Seconds(60);
  EXPECT_EQ(Plays(), 0);
  EXPECT_EQ(Countdown(), "-2");  // ran down and settled
  Press("PAUSE");
  EXPECT_FALSE(main().Pressed(ButtonId::Pause));
  EXPECT_EQ(Countdown(), "5");
  EXPECT_EQ(SecondsToNextPlay(), 5);
}

// In each case the one timed play sends a line with no broadcast comment: a local /splay, an mp3
// with local play on, or an mp3 with no channel locked. After it, the timer stays at -2 for two
// minutes instead of counting down again.
TEST_F(PlayModesTest, PlaysThatComposeNoCommentLeaveTimedPlayWaiting) {
  struct Case {
    const char* name;
    std::function<void()> setup;
  };
  const Case cases[] = {
      {"local play", [&] { Press("LOCAL"); }},
      {"external player only", [&] { state().LocalPlay = true; }},
      {"no channel for another type", [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the local-play case uses a wav; the other two need a type played by the external
    // player.
    const bool mp3 = std::string(c.name) != "local play";
    MakeSounds({{mp3 ? "song.mp3" : "only.wav", 0, "", "", "", 10, 1000}});
    PlayModeOn();
    c.setup();
    Received();
    Seconds(5);
    EXPECT_FALSE(Received().empty());  // the one timed play
    Seconds(120);
    EXPECT_EQ(Received(), std::vector<std::string>{});
    EXPECT_EQ(Countdown(), "-2");
    Press("MODE");
    // Reset for the next case: play mode off, a fresh play state, the Local button released and
    // the play list cleared.
    state() = PlayState{};
    main().SetPressed(ButtonId::Local, false);
    bas().ClearPlayList();
  }
}

// With Timed 0 the countdown stays idle even when forced to 3. With Timed 1, a tick while the Play
// button is disabled still plays nothing.
TEST_F(PlayModesTest, TimerPlaysOnlyWhenTimedPlayIsOnAndThePlayButtonIsUsable) {
  MakeSounds({{"only.wav"}});
  settings().Timed = 0;
  PlayModeOn();
  EXPECT_EQ(Countdown(), "-2");  // idle since the first ticks after start
  // Forcing the countdown checks that the timer itself looks at Timed, not only the start of play
  // mode.
  bas().SetAutoPlayCountdown(3);
  Seconds(10);
  EXPECT_EQ(Plays(), 0);
  EXPECT_EQ(Countdown(), "-2");
  // A tick while the toolbar's own play has the button greyed plays nothing either.
  settings().Timed = 1;
  // A countdown of 1 makes the next tick the one that would play.
  bas().SetAutoPlayCountdown(1);
  main().SetEnabled(ButtonId::Play, false);
  Seconds(1);
  EXPECT_EQ(Plays(), 0);
}

TEST_F(PlayModesTest, RandomPlayPicksByTheGeneratorAndReportsAnEmptyList) {
  MakeSounds({{"a.wav"}, {"b.wav"}, {"c.wav"}, {"d.wav"}});
  settings().Timed = 0;
  PlayModeOn();
  // The four values are consistent with picking the whole part of value times the count of four:
  // 0.0 gives 0 (a), 0.49 gives 1.96 (b), 0.5 gives 2.0 (c), and 0.999 gives 3.996 (d).
  random.values = {0.0, 0.49, 0.5, 0.999};
  std::vector<std::string> played;
  for (int i = 0; i < 4; ++i) {
    Received();
    Press("PLAY");
    // The first twelve characters, such as "/sound a.wav", drop the comment that follows.
    played.push_back(Received().back().substr(0, 12));
  }
  EXPECT_EQ(played, (std::vector<std::string>{"/sound a.wav", "/sound b.wav", "/sound c.wav", "/sound d.wav"}));
  EXPECT_TRUE(main().Enabled(ButtonId::Play));

  // An empty list: the message once, and timed play then waits.
  settings().Timed = 1;
  // With the list empty and a timed play two seconds away, a minute of ticks shows the message
  // only once.
  bas().ClearPlayList();
  bas().SetAutoPlayCountdown(2);
  Seconds(60);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"There are no sounds to play on the play list."});
  EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Exclamation);
  EXPECT_EQ(Countdown(), "-2");
}

// A hand play with away mode on ends away mode only when timed play is on. The line then lacks the
// away notice and the Away button is released. With Timed 0, away mode stays and the notice is
// sent.
TEST_F(PlayModesTest, PlayingByHandEndsAwayModeOnlyDuringTimedPlay) {
  MakeSounds({{"only.wav"}});
  PlayModeOn();
  for (int timed : {1, 0}) {
    settings().Timed = timed;
    Press("AWAY");
    EXPECT_TRUE(main().Pressed(ButtonId::Away));
    Received();
    Press("PLAY");
    // The toolbar's play is a hand play: with timed play it ends away mode before playing.
    const std::string line = Received().back();
    EXPECT_EQ(line.find("AWAY FROM COMPUTER") == std::string::npos, timed == 1) << line;
    EXPECT_EQ(state().AwayMode, timed == 0);
    EXPECT_EQ(main().Pressed(ButtonId::Away), timed == 0);
    // With Timed 0 away mode is still on, so it is pressed off before the next round.
    if (timed == 0) Press("AWAY");
  }
  // The chooser's play does the same.
  settings().Timed = 1;
  Press("AWAY");
  // The chooser plays the selected first item.
  chooser().lstSelect->SetListIndex(0);
  chooser().cmdPlay->RaiseClick();
  EXPECT_FALSE(state().AwayMode);
  EXPECT_FALSE(main().Pressed(ButtonId::Away));
}

// Leaving play mode only disables the Local button: it stays pressed and LocalPlay stays set. Back
// in play mode, one press releases it.
TEST_F(PlayModesTest, LocalPlayButtonAndPressedStatesOutlivePlayMode) {
  MakeSounds({{"only.wav"}});
  PlayModeOn();
  Press("LOCAL");
  EXPECT_TRUE(state().LocalPlay);
  EXPECT_TRUE(main().Pressed(ButtonId::Local));
  Press("MODE");
  EXPECT_FALSE(main().Enabled(ButtonId::Local));
  EXPECT_TRUE(main().Pressed(ButtonId::Local));
  PlayModeOn();
  EXPECT_TRUE(state().LocalPlay);
  Press("LOCAL");
  EXPECT_FALSE(main().Pressed(ButtonId::Local));
}

// Each answer to the channel question is checked in turn. A name without a leading # or & gets #
// in front, so "chat" becomes "#chat" and " " becomes "# ". A locking answer is stored under
// Options/Channel Lock. An empty answer or a cancel locks nothing and leaves the stored value as
// it was.
TEST_F(PlayModesTest, ChannelLockAnswers) {
  MakeSounds({{"only.wav"}});
  PlayModeOn();
  EXPECT_EQ(store.Get("Options", "Channel Lock"), "#");
  struct Case {
    std::optional<std::string> answer;
    std::string locked;
  };
  const Case cases[] = {
      {"chat", "#chat"}, {"&local", "&local"}, {"#x", "#x"}, {" ", "# "}, {"", ""}, {std::nullopt, ""},
  };
  // Tracks what the store should hold. It changes only when an answer locks a channel, and it is
  // the default text of the next question.
  std::string stored = "#";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.value_or("<cancel>"));
    dialogs.inputPrompts.clear();
    dialogs.inputAnswers = {c.answer};
    Press("LOCK");
    ASSERT_EQ(dialogs.inputPrompts.size(), 1u);
    EXPECT_EQ(dialogs.inputPrompts[0].prompt, "Enter the name of the channel to lock onto:");
    EXPECT_EQ(dialogs.inputPrompts[0].title, "Channel Lock");
    EXPECT_EQ(dialogs.inputPrompts[0].defaultText, stored);
    EXPECT_EQ(state().LockedChannel, c.locked);
    EXPECT_EQ(main().Pressed(ButtonId::Lock), !c.locked.empty());
    if (!c.locked.empty()) stored = c.locked;
    EXPECT_EQ(store.Get("Options", "Channel Lock"), stored);
    // An answer that locked nothing leaves nothing to release.
    if (c.locked.empty()) continue;
    // Pressed again: released at once, without a question.
    Press("LOCK");
    EXPECT_EQ(dialogs.inputPrompts.size(), 1u);
    EXPECT_EQ(state().LockedChannel, "");
    EXPECT_FALSE(main().Pressed(ButtonId::Lock));
  }
  // Nothing stored: the question starts empty.
  store.values.erase({"Options", "Channel Lock"});
  dialogs.inputAnswers = {std::nullopt};
  Press("LOCK");
  EXPECT_EQ(dialogs.inputPrompts.back().defaultText, "");
}

// Delete acts on the last file played, not on the selection. With none it warns. Answering No
// keeps the file. A failing delete shows the system's reason and keeps LastPlayedFile set. A
// successful one removes only that file, leaves its play-list entry, and the next Delete warns
// again.
TEST_F(PlayModesTest, DeleteLastSoundPlayed) {
  MakeSounds({{"only.wav"}, {"keep.wav"}});
  settings().Timed = 0;
  PlayModeOn();
  const std::string path = PathOf("only.wav");
  Press("DELETE");
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"There is no sound to delete."});
  EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Exclamation);

  // A played file becomes the one Delete offers.
  bas().PlayFile("only.wav", false);
  dialogs.messages.clear();
  dialogs.answers = {MsgAnswer::No};
  Press("DELETE");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "Delete " + path + "?");
  EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Question);
  EXPECT_EQ(dialogs.messages[0].buttons, MsgButtons::YesNo);
  EXPECT_TRUE(files.FileExists(path));

  // The fake file system refuses to delete this path with that reason.
  files.Fail(test::FsOp::Delete, "Access is denied.", path);
  dialogs.answers = {MsgAnswer::Yes};
  Press("DELETE");
  EXPECT_EQ(dialogs.messages.back().text, "Unable to delete " + path + ".\nAccess is denied.");
  EXPECT_EQ(dialogs.messages.back().icon, MsgIcon::Exclamation);
  EXPECT_EQ(state().LastPlayedFile, path);

  files.ClearFailures();
  dialogs.answers = {MsgAnswer::Yes};
  Press("DELETE");
  EXPECT_FALSE(files.FileExists(path));
  EXPECT_TRUE(files.FileExists(PathOf("keep.wav")));
  EXPECT_EQ(PlayList(), (std::vector<std::string>{"keep.wav", "only.wav"}));  // the entry stays
  dialogs.messages.clear();
  Press("DELETE");
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"There is no sound to delete."});
}

}  // namespace
}  // namespace elark
