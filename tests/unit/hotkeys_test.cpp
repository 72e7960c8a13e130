/*
 * Exercises global hotkeys end to end, with the whole program running over fakes. It covers chords
 * read from the Hotkeys section at start: registered on the toolbar window, reported once when
 * unreadable, held by another program, duplicated or refused. It also covers replacing the set
 * with Apply, saving only changed entries, release at exit, and pressing a chord, which runs the
 * same command-table entry as the toolbar button, gates included. A test stores values with Start,
 * which restarts the program so they are read as at a real start. The last test drives the
 * configuration window's Hotkeys page.
 */
#include <gtest/gtest.h>

#include "core/catch/CatchController.h"
#include "core/config/frmConfigure.h"
#include "fakes/PlayFixture.h"

namespace elark {
namespace {

// Three Ctrl+Alt chords shared by several tests; holding Ctrl with Alt keeps each one usable as a
// hotkey.
const Chord kCtrlAltP{kChordCtrl | kChordAlt, 'P'};
const Chord kCtrlAltM{kChordCtrl | kChordAlt, 'M'};
const Chord kCtrlAlt3{kChordCtrl | kChordAlt, '3'};

// The whole program on fakes, started with the hotkeys stored in the registry.
class HotkeyTest : public test::PlayFixture {
 protected:
  // Values that BeforeStart copies into the store, which the fixture calls before the program
  // starts.
  std::map<std::string, std::string> stored;
  std::string playCommand;  // a setting of the user's own, when not ""
  void BeforeStart() override {
    for (const auto& [name, text] : stored) store.values[{"Hotkeys", name}] = text;
    if (!playCommand.empty()) store.values[{"Options", "PlayCommand"}] = playCommand;
  }
  // Starts the program again with these values stored under "Hotkeys".
  void Start(std::map<std::string, std::string> values) {
    stored = std::move(values);
    // The fixture is torn down and set up again so the new values are read at start. The fake's
    // registration record is cleared in between so each start begins with none.
    TearDown();
    hotkeys.registered.clear();
    SetUp();
  }
  HotkeyController& keys() { return app->hotkeys(); }
  // Counts the lines beginning with "/sound " among those Received returns.
  int Sounds() {
    int n = 0;
    for (const std::string& line : Received()) n += line.rfind("/sound ", 0) == 0;
    return n;
  }
};

TEST_F(HotkeyTest, StoredChordsAreRegisteredOnTheToolbarWindowAndBadValuesToldOnce) {
  playCommand = "/mysound";
  // SELECT lacks a key and CATCH is a bare letter, so both are unreadable. PAUSE's empty value
  // means no binding and is not listed, which leaves three chords registered.
  Start({{"PLAY", "Ctrl+Alt+P"}, {"MODE", "alt+ctrl+m"}, {"SELECT", "Ctrl+Alt+"}, {"Category3", "Ctrl+Alt+3"},
         {"PAUSE", ""}, {"CATCH", "Q"}});
  EXPECT_TRUE(hotkeys.IsRegistered(kCtrlAltP));
  EXPECT_TRUE(hotkeys.IsRegistered(kCtrlAltM));
  EXPECT_TRUE(hotkeys.IsRegistered(kCtrlAlt3));
  EXPECT_EQ(hotkeys.registered.size(), 3u);
  for (const auto& [id, entry] : hotkeys.registered) EXPECT_EQ(entry.window, &main());
  const std::vector<std::pair<std::string, std::string>> unreadable{{"SELECT", "Ctrl+Alt+"}, {"CATCH", "Q"}};
  EXPECT_EQ(app->services().Registry().UnreadableHotkeys(), unreadable);
  // The section is no reason to write the defaults again: the user's own settings stay.
  EXPECT_EQ(store.Get("Options", "PlayCommand"), "/mysound");
  EXPECT_EQ(settings().PlayCommand, "/mysound");
}

TEST_F(HotkeyTest, BadValuesAreToldWithNameAndTextAndTheRestStillLoad) {
  std::vector<std::string> atStart;
  dialogs.onMessage = [&](const MessageRequest& m) { atStart.push_back(m.text); };
  // Shift+Z is refused because Shift alone would leave the key to typing.
  Start({{"PLAY", "Ctrl+Alt+P"}, {"SELECT", "Ctrl+Alt+"}, {"Category30", "Shift+Z"}});
  dialogs.onMessage = nullptr;
  EXPECT_EQ(atStart, (std::vector<std::string>{
                         "The hotkey of \"SELECT\" is stored as \"Ctrl+Alt+\", which is not a key chord; \"SELECT\" "
                         "has no hotkey.",
                         "The hotkey of \"Category30\" is stored as \"Shift+Z\", which is not a key chord; "
                         "\"Category30\" has no hotkey.",
                     }));
  EXPECT_TRUE(hotkeys.IsRegistered(kCtrlAltP));
  // The store is changed behind the program's back so that the reload done by Cancel shows in
  // settings.
  store.values[{"Options", "PlayCommand"}] = "/mine";
  store.writes.clear();
  atStart.clear();
  dialogs.onMessage = [&](const MessageRequest& m) { atStart.push_back(m.text); };
  // Cancel in the configuration window loads the settings again: nothing is told twice.
  app->config().Configure().cmdCancel_Click();
  EXPECT_TRUE(atStart.empty());
  EXPECT_TRUE(store.writes.empty());
  EXPECT_EQ(settings().PlayCommand, "/mine");
  EXPECT_EQ(settings().Hotkeys.at("PLAY"), kCtrlAltP);
}

TEST_F(HotkeyTest, AChordAnotherProgramHoldsIsToldOnceAndTheOthersWork) {
  // The fake reports this chord as held by another program, so registering it fails at start.
  hotkeys.heldElsewhere.insert({kCtrlAltP.modifiers, kCtrlAltP.key});
  std::vector<std::string> told;
  dialogs.onMessage = [&](const MessageRequest& m) { told.push_back(m.text); };
  Start({{"PLAY", "Ctrl+Alt+P"}, {"MODE", "Ctrl+Alt+M"}});
  EXPECT_EQ(told, std::vector<std::string>{"Ctrl+Alt+P is in use by another program; \"PLAY\" has no hotkey."});
  EXPECT_FALSE(hotkeys.IsRegistered(kCtrlAltP));
  MakeSounds({{"a.wav"}});
  // MODE still works: pressing its chord turns play mode on.
  ASSERT_TRUE(hotkeys.Press(kCtrlAltM));
  EXPECT_TRUE(svc().PlayModeActive());
  // Registering the set again (OK in the configuration window) tells nothing new.
  told.clear();
  keys().Apply();
  EXPECT_TRUE(told.empty());
  // The other program lets go: the next time the set is registered, the chord works.
  hotkeys.heldElsewhere.clear();
  keys().Apply();
  EXPECT_TRUE(hotkeys.IsRegistered(kCtrlAltP));
  EXPECT_TRUE(told.empty());
}

TEST_F(HotkeyTest, OneChordForTwoCommandsAndAChordThePlatformRefuses) {
  // The fake refuses this chord; the failure is reported with the platform's text appended.
  hotkeys.refused.insert({kCtrlAlt3.modifiers, kCtrlAlt3.key});
  std::vector<std::string> told;
  dialogs.onMessage = [&](const MessageRequest& m) { told.push_back(m.text); };
  Start({{"PLAY", "Ctrl+Alt+P"}, {"Category1", "Ctrl+Alt+P"}, {"Category2", "Ctrl+Alt+3"}});
  // PLAY keeps Ctrl+Alt+P and Category1 is told it has none, so only PLAY ends up registered.
  EXPECT_EQ(told, (std::vector<std::string>{
                      "Ctrl+Alt+P is the hotkey of \"PLAY\" already; \"Category1\" has no hotkey.",
                      "Unable to register the hotkey Ctrl+Alt+3 of \"Category2\".\nThe parameter is incorrect.",
                  }));
  EXPECT_EQ(keys().Registered(), (std::map<std::string, Chord>{{"PLAY", kCtrlAltP}}));
}

TEST_F(HotkeyTest, ANewSetReplacesTheOldAndTwoCommandsMaySwapChords) {
  Start({{"PLAY", "Ctrl+Alt+P"}, {"MODE", "Ctrl+Alt+M"}});
  // PLAY and MODE swap chords and SELECT gains one; the swap must not be reported as a clash.
  settings().Hotkeys = {{"PLAY", kCtrlAltM}, {"MODE", kCtrlAltP}, {"SELECT", kCtrlAlt3}};
  keys().Apply();
  EXPECT_EQ(keys().Registered(), settings().Hotkeys);
  EXPECT_EQ(hotkeys.registered.size(), 3u);
  EXPECT_TRUE(dialogs.messages.empty());
  settings().Hotkeys.clear();
  // An empty set releases every chord.
  keys().Apply();
  EXPECT_TRUE(hotkeys.registered.empty());
}

TEST_F(HotkeyTest, HeldElsewhereAsksThePlatformButNotForTheProgramsOwnChords) {
  Start({{"PLAY", "Ctrl+Alt+P"}});
  hotkeys.heldElsewhere.insert({kCtrlAltM.modifiers, kCtrlAltM.key});
  // The probe asks the platform only about chords outside the program's own set. So the program's
  // own Ctrl+Alt+P answers false, and a free chord answers false as well.
  EXPECT_TRUE(keys().HeldElsewhere(kCtrlAltM));
  EXPECT_FALSE(keys().HeldElsewhere(kCtrlAltP));
  EXPECT_FALSE(keys().HeldElsewhere(kCtrlAlt3));
  EXPECT_EQ(hotkeys.registered.size(), 1u);  // the probe let go again
}

TEST_F(HotkeyTest, SavingWritesOnlyTheHotkeysThatChanged) {
  auto hotkeyWrites = [&] {
    std::vector<std::string> keys;
    for (const auto& [section, key] : store.writes)
      if (section == "Hotkeys") keys.push_back(key);
    store.writes.clear();
    return keys;
  };
  store.writes.clear();
  // The second argument chooses whether hotkeys are written; with false, only the category names
  // go out. An entry is written only when its chord differs from what is stored, and a removed
  // entry is written as an empty value.
  svc().Registry().SaveSettings(settings(), true);
  EXPECT_TRUE(hotkeyWrites().empty());  // a user without hotkeys has no section
  settings().Hotkeys["Category5"] = kCtrlAlt3;
  svc().Registry().SaveSettings(settings(), true);
  EXPECT_EQ(hotkeyWrites(), std::vector<std::string>{"Category5"});
  EXPECT_EQ(store.Get("Hotkeys", "Category5"), "Ctrl+Alt+3");
  svc().Registry().SaveSettings(settings(), false);  // the category names alone
  EXPECT_TRUE(hotkeyWrites().empty());
  settings().Hotkeys.clear();
  svc().Registry().SaveSettings(settings(), true);
  EXPECT_EQ(hotkeyWrites(), std::vector<std::string>{"Category5"});
  EXPECT_EQ(store.Get("Hotkeys", "Category5"), "");
}

TEST_F(HotkeyTest, ChordsAreReleasedWhenTheProgramEnds) {
  Start({{"PLAY", "Ctrl+Alt+P"}, {"MODE", "Ctrl+Alt+M"}});
  ASSERT_EQ(hotkeys.registered.size(), 2u);
  // Closing the main window by its close box quits and leaves no chord registered.
  main().Unload(CloseReason::CloseBox);
  EXPECT_TRUE(windows.quit);
  EXPECT_TRUE(hotkeys.registered.empty());
}

// A chord runs its command through the command table: the toolbar button's gates, and a
// beep where the button could not be pressed.
TEST_F(HotkeyTest, ChordsPassTheToolbarsGates) {
  Start({{"PLAY", "Ctrl+Alt+P"}, {"MODE", "Ctrl+Alt+M"}, {"PAUSE", "Ctrl+Alt+U"}, {"AWAY", "Ctrl+Alt+A"},
         {"SHOW", "Ctrl+Alt+S"}, {"CATCH", "Ctrl+Alt+C"}, {"Category3", "Ctrl+Alt+3"}, {"SELECT", "Ctrl+Alt+L"}});
  MakeSounds({{"a.wav", 0}, {"b.wav", 3}, {"c.wav", 3}, {"d.wav", 5}});
  auto press = [&](const char* text) {
    const auto chord = ParseChord(text);
    ASSERT_TRUE(chord && hotkeys.Press(*chord)) << text;
  };
  struct Case { const char* what; std::function<void()> arrange; const char* chord; int beeps; int sounds; };
  // Without timed play and auto-catch, PAUSE, AWAY and SHOW are greyed.
  settings().Timed = 0;
  settings().AutoCatch = 0;
  // The cases run in order and share state: MODE in the third case turns play mode on, so every
  // case after it runs in play mode. Each refused chord gives exactly one beep and no sound.
  const Case cases[] = {
      {"play mode off: PLAY is greyed", [] {}, "Ctrl+Alt+P", 1, 0},
      {"play mode off: a category's play is too", [] {}, "Ctrl+Alt+3", 1, 0},
      {"MODE is always there", [] {}, "Ctrl+Alt+M", 0, 0},
      {"PLAY in play mode", [] {}, "Ctrl+Alt+P", 0, 1},
      {"a category in play mode", [] {}, "Ctrl+Alt+3", 0, 1},
      {"PAUSE without timed play is greyed", [] {}, "Ctrl+Alt+U", 1, 0},
      {"AWAY without timed play is greyed", [] {}, "Ctrl+Alt+A", 1, 0},
      {"SHOW without auto-catch is greyed", [] {}, "Ctrl+Alt+S", 1, 0},
      {"CATCH while the catch list is hidden", [] {}, "Ctrl+Alt+C", 1, 0},
  };
  for (const Case& c : cases) {
    c.arrange();
    dialogs.beeps = 0;
    // Drains earlier lines so the count below sees only this press.
    Received();
    press(c.chord);
    EXPECT_EQ(dialogs.beeps, c.beeps) << c.what;
    EXPECT_EQ(Sounds(), c.sounds) << c.what;
    // gtest evaluates the streamed text only when the check fails, so front() is read only when
    // the list is not empty.
    EXPECT_TRUE(dialogs.messages.empty()) << c.what << ": " << dialogs.messages.front().text;
  }
  EXPECT_TRUE(svc().PlayModeActive());
  // PLAY is greyed only while its command runs; afterwards the button is enabled again.
  EXPECT_TRUE(main().Enabled(ButtonId::Play));  // greyed only while it ran
}

TEST_F(HotkeyTest, ACategorysChordPlaysOnlyThatCategoryWhateverTheSelection) {
  Start({{"Category3", "Ctrl+Alt+3"}, {"Category7", "Ctrl+Alt+7"}});
  MakeSounds({{"a.wav", 0}, {"b.wav", 3}, {"c.wav", 3}, {"d.wav", 5}});
  PlayModeOn();
  app->play().selections().SelectedCategories = {settings().Categories[0]};
  // Category 3 holds b.wav and c.wav. A random value of 0.0 picks the first and 0.99 the second,
  // even though only the first category is selected.
  for (double r : {0.0, 0.99}) {
    random.values = {r};
    Received();
    ASSERT_TRUE(hotkeys.Press(kCtrlAlt3));
    const auto lines = Received();
    ASSERT_EQ(lines.size(), 2u);
    // "/sound " (7 characters), the five-character name and a space make the 13 characters
    // compared; the first of the two lines is not checked.
    EXPECT_EQ(lines[1].substr(0, 13), r == 0.0 ? "/sound b.wav " : "/sound c.wav ");
  }
  dialogs.messages.clear();
  // Category 7 has no sounds, so its chord reports that instead of playing.
  ASSERT_TRUE(hotkeys.Press(Chord{kChordCtrl | kChordAlt, '7'}));
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"There are no sounds in the category Category 7."});
}

TEST_F(HotkeyTest, InsideAQuestionAChordBeepsAndDuringMaintenanceItIsToldWhy) {
  Start({{"PLAY", "Ctrl+Alt+P"}, {"MODE", "Ctrl+Alt+M"}});
  MakeSounds({{"a.wav"}});
  PlayModeOn();
  // A question of another operation is open (the delete of the last sound played).
  Press("PLAY");
  Received();
  int beepsInside = -1;
  bool stillOn = false;
  // Runs while the delete question is open: both chords should beep and change nothing.
  dialogs.onMessage = [&](const MessageRequest&) {
    dialogs.beeps = 0;
    hotkeys.Press(kCtrlAltP);
    hotkeys.Press(kCtrlAltM);
    beepsInside = dialogs.beeps;
    stillOn = svc().PlayModeActive();
  };
  // Answering No to the question means nothing is deleted.
  dialogs.answers.push_back(MsgAnswer::No);
  Press("DELETE");
  dialogs.onMessage = nullptr;
  EXPECT_EQ(beepsInside, 2);
  EXPECT_TRUE(stillOn);
  EXPECT_TRUE(Received().empty());
  dialogs.messages.clear();
  {
    // While this hold is alive, a chord is refused with a message naming the window to close.
    Services::Exclusive hold(svc(), "Maintain Database window");
    hotkeys.Press(kCtrlAltM);
  }
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Please close the Maintain Database window first."});
  EXPECT_TRUE(svc().PlayModeActive());
}

TEST_F(HotkeyTest, SelectBringsTheChooserForwardReadyForTyping) {
  Start({{"SELECT", "Ctrl+Alt+L"}});
  MakeSounds({{"a.wav"}});
  PlayModeOn();
  const Chord select{kChordCtrl | kChordAlt, 'L'};
  // "ab" is typed before each press, so a SelLength of 2 proves the whole text was selected;
  // broughtForward grows by one entry each round.
  for (int round = 0; round < 2; ++round) {  // the second time it is shown already: it stays
    chooser().txtSelect->SetText("ab");
    windows.focused = nullptr;
    ASSERT_TRUE(hotkeys.Press(select));
    EXPECT_TRUE(chooser().Visible()) << round;
    EXPECT_EQ(windows.focused, chooser().txtSelect) << round;
    EXPECT_EQ(chooser().txtSelect->SelLength(), 2) << round;
    EXPECT_EQ(windows.broughtForward, std::vector<std::string>(size_t(round + 1), "frmSelectSound"));
  }
}

TEST_F(HotkeyTest, CatchRequestsTheSelectedEntriesOrTheFirst) {
  Start({{"CATCH", "Ctrl+Alt+C"}});
  settings().AutoCatch = 1;
  settings().LogFile = "C:\\irc\\Elark32.cat";
  files.AddFolder("C:\\irc");
  MakeSounds({{"a.wav"}});
  PlayModeOn();
  // A chord shows the catch list leaving the keyboard where it is; the button shows it as ever.
  const Chord show{kChordCtrl | kChordAlt, 'S'};
  settings().Hotkeys["SHOW"] = show;
  keys().Apply();
  ASSERT_TRUE(hotkeys.Press(show));
  EXPECT_TRUE(app->catchList().Window().Visible());
  EXPECT_EQ(windows.shownWithoutActivating, std::vector<std::string>{"frmCatchList"});
  EXPECT_TRUE(main().Enabled(ButtonId::Catch));
  Press("SHOW");
  Press("SHOW");
  EXPECT_EQ(windows.shownWithoutActivating.size(), 1u);
  ListBox& list = *app->catchList().Window().lstCatchList;
  const Chord katch{kChordCtrl | kChordAlt, 'C'};
  // Three entries n0 to n2; with index 2 selected, the chord requests only that one, as "!n2
  // s2.wav".
  for (const char* n : {"0", "1", "2"}) app->catchList().Sounds().Add({std::string("n") + n, std::string("s") + n + ".wav"});
  list.SetSelected(2, true);
  Received();
  ASSERT_TRUE(hotkeys.Press(katch));
  EXPECT_EQ(Received(), std::vector<std::string>{"!n2 s2.wav"});
  // With nothing selected the first entry is requested. Each requested entry leaves the list, so
  // only n1 remains.
  for (int i = 0; i < list.ListCount(); ++i) list.SetSelected(i, false);
  ASSERT_TRUE(hotkeys.Press(katch));
  EXPECT_EQ(Received(), std::vector<std::string>{"!n0 s0.wav"});
  EXPECT_EQ(test::ShownTexts(list), std::vector<std::string>{"n1 s1.wav"});
}

// The fifth page of the configuration window: a chord set in it works after OK, and
// Cancel keeps the chords that worked before.
TEST_F(HotkeyTest, TheHotkeysPageSetsChordsOkRegistersThemCancelKeepsTheOld) {
  Start({{"PLAY", "Ctrl+Alt+P"}});
  const Chord kCtrlAltQ{kChordCtrl | kChordAlt, 'Q'};
  hotkeys.heldElsewhere.insert({kCtrlAltQ.modifiers, kCtrlAltQ.key});
  frmConfigure& c = app->config().Configure();
  std::vector<std::string> warnings;
  windows.OnModal("frmConfigure", [&](Form&) {
    // The program's own chords are let go meanwhile, so that the hotkey box can take them.
    EXPECT_TRUE(hotkeys.registered.empty());
    // Tab index 4 is the fifth page, drawn in picConfigure[4].
    c.tbsConfigure->SetSelectedTab(4);
    EXPECT_EQ(c.tbsConfigure->TabCaption(4), "Hotkeys");
    EXPECT_TRUE(c.picConfigure[4]->Visible());
    EXPECT_FALSE(c.picConfigure[3]->Visible());
    // Lists 38 commands, each followed by its chord when it has one.
    EXPECT_EQ(c.lstHotkeys->ListCount(), 38);
    EXPECT_EQ(c.lstHotkeys->List(0), "Play Random Sound: Ctrl+Alt+P");
    EXPECT_EQ(c.lstHotkeys->List(7), "Play a Sound of Uncategorised");
    EXPECT_EQ(c.lstHotkeys->ListIndex(), 0);  // the first command, its chord in the box
    EXPECT_EQ(c.hkyHotkey->Value(), kCtrlAltP);
    c.lstHotkeys->SelectFromUser(2);  // "MODE"
    // Each chord tried on MODE sets a warning: a clash with PLAY, a chord lacking Ctrl or Alt, one
    // held elsewhere, and none for Ctrl+Alt+M. The last value given stays.
    for (const Chord& chord : {kCtrlAltP, Chord{kChordShift, 'P'}, kCtrlAltQ, kCtrlAltM}) {
      c.hkyHotkey->ValueFromUser(chord);
      warnings.push_back(c.lblHotkeyWarning->Caption());
    }
    EXPECT_EQ(c.lstHotkeys->List(2), "Toggle Play Mode: Ctrl+Alt+M");
    c.lstHotkeys->SelectFromUser(0);
    EXPECT_EQ(c.hkyHotkey->Value(), kCtrlAltP);
    // Clearing PLAY frees Ctrl+Alt+P, so after OK only MODE is registered and PLAY is stored
    // empty.
    c.cmdClearHotkey->RaiseClick();
    EXPECT_EQ(c.lstHotkeys->List(0), "Play Random Sound");
    c.cmdOK->RaiseClick();
  });
  Press("CONFIG");
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "Ctrl+Alt+P is also the hotkey of \"Play Random Sound\"; only one of them can have it.",
                          "Shift+P cannot be a hotkey: hold Ctrl or Alt with the key.",
                          "Ctrl+Alt+Q is in use by another program; this command will have no hotkey.",
                          "",
                      }));
  EXPECT_EQ(keys().Registered(), (std::map<std::string, Chord>{{"MODE", kCtrlAltM}}));
  EXPECT_EQ(store.Get("Hotkeys", "MODE"), "Ctrl+Alt+M");
  EXPECT_EQ(store.Get("Hotkeys", "PLAY"), "");
  EXPECT_TRUE(dialogs.messages.empty());

  // Changes made and then cancelled leave the registered set, the settings and the list texts as
  // they were after the first OK.
  windows.OnModal("frmConfigure", [&](Form&) {
    c.lstHotkeys->SelectFromUser(2);
    c.hkyHotkey->ValueFromUser(kCtrlAlt3);
    c.lstHotkeys->SelectFromUser(0);
    c.hkyHotkey->ValueFromUser(kCtrlAltP);
    c.cmdCancel->RaiseClick();
  });
  Press("CONFIG");
  EXPECT_EQ(keys().Registered(), (std::map<std::string, Chord>{{"MODE", kCtrlAltM}}));
  EXPECT_EQ(settings().Hotkeys, (std::map<std::string, Chord>{{"MODE", kCtrlAltM}}));
  EXPECT_EQ(c.lstHotkeys->List(2), "Toggle Play Mode: Ctrl+Alt+M");
  EXPECT_EQ(c.lstHotkeys->List(0), "Play Random Sound");
}

}  // namespace
}  // namespace elark
