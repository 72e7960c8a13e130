/*
 * Tests the hotkeys page's rules through HotkeyEditor: one line per command of a CommandTable,
 * with its chord from settings().Hotkeys, and binding, clearing and clash warnings. The fixture
 * hands the editor the whole program's table; UseCommands must come first, since an editor without
 * a table lists nothing and binds nothing. The tests check what is stored through Bound, which
 * reads the settings map itself, and what is shown through Lines, Line and Warning.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/config/HotkeyEditor.h"
#include "fakes/PlayFixture.h"

namespace elark {
namespace {

const Chord kCtrlAltP{kChordCtrl | kChordAlt, 'P'};
const Chord kCtrlAltM{kChordCtrl | kChordAlt, 'M'};
const Chord kCtrlAltQ{kChordCtrl | kChordAlt, 'Q'};
const Chord kCtrlAlt3{kChordCtrl | kChordAlt, '3'};
// Select(kMode) therefore aims at the "MODE" command, whose line starts "Toggle Play Mode".
constexpr int kMode = 2;  // "MODE"'s place in the list

// The hotkeys page's rules with no configuration window: an editor over the whole program's
// command table and hotkeys, on fakes.
class HotkeyEditorTest : public test::PlayFixture {
 protected:
  std::unique_ptr<HotkeyEditor> editor;

  void SetUp() override {
    PlayFixture::SetUp();
    // Gives the Category3 line a name to show: "Play a Sound of Rock".
    settings().Categories[3] = "Rock";
    editor = std::make_unique<HotkeyEditor>(svc(), svc());
    editor->UseCommands(app->shell().Commands());
  }
  std::optional<Chord> Bound(const std::string& command) {
    const auto it = settings().Hotkeys.find(command);
    // nullopt means the command has no entry at all, which is not the same as being bound to an
    // empty Chord{}.
    return it == settings().Hotkeys.end() ? std::nullopt : std::optional<Chord>(it->second);
  }
};

TEST_F(HotkeyEditorTest, EachCommandHasALineWithItsChordInTheOrderTheChordsAreRegistered) {
  settings().Hotkeys = {{"PLAY", kCtrlAltP}, {"Category3", kCtrlAlt3}};
  EXPECT_EQ(editor->Commands(), HotkeyNames());
  const std::vector<std::string> lines = editor->Lines();
  // Seven fixed commands come first, then one line per category, so category n sits at index 7 +
  // n: Category1 is at 8 and Category3 at 10.
  ASSERT_EQ(lines.size(), 7u + kCategoryCount);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 8),
            (std::vector<std::string>{"Play Random Sound: Ctrl+Alt+P", "Select Sound to Play", "Toggle Play Mode",
                                      "Pause Auto-Play", "Set Away", "Show Catch List", "Catch Sounds",
                                      "Play a Sound of Uncategorised"}));
  EXPECT_EQ(lines[10], "Play a Sound of Rock: Ctrl+Alt+3");
  // A category's line follows its name as the user changes it.
  settings().Categories[3] = "Jazz";
  // Line reads the category name when it is called, so a rename shows without rebuilding the
  // lines.
  EXPECT_EQ(editor->Line("Category3"), "Play a Sound of Jazz: Ctrl+Alt+3");
}

TEST_F(HotkeyEditorTest, OnlyCommandsTheTableHasAreListed) {
  // A program built without some subsystems: their commands have no rows.
  CommandTable table;
  table.Register({.key = "MODE", .toolTip = "Toggle Play Mode", .id = ButtonId::Mode});
  table.RegisterChord({.name = "Category2", .gateKey = "MODE"});
  HotkeyEditor some(svc(), svc());
  some.UseCommands(table);
  EXPECT_EQ(some.Commands(), (std::vector<std::string>{"MODE", "Category2"}));
  // A chord entry registered with a name only and no tooltip is shown by that name.
  EXPECT_EQ(some.Lines(), (std::vector<std::string>{"Toggle Play Mode", "Category2"}));

  // Before it is given a table nothing is listed and nothing can be bound.
  settings().Hotkeys = {{"MODE", kCtrlAltM}};
  HotkeyEditor none(svc(), svc());
  // With no commands every index is outside the list, so Select leaves nothing selected, SetChord
  // refuses, and Clear has nothing to clear.
  none.Select(0);
  EXPECT_EQ(none.Selected(), -1);
  EXPECT_TRUE(none.Lines().empty());
  EXPECT_FALSE(none.SetChord(kCtrlAltP));
  none.Clear();
  EXPECT_EQ(settings().Hotkeys, (std::map<std::string, Chord>{{"MODE", kCtrlAltM}}));
}

TEST_F(HotkeyEditorTest, AChordTypedIsBoundWithWhatItClashesWithOrRefusedWithoutCtrlOrAlt) {
  struct Case {
    const char* what;
    std::map<std::string, Chord> bound;  // before
    Chord typed;                         // for "MODE"
    bool changed;
    std::string warning;
    std::optional<Chord> after;  // "MODE"'s binding
  };
  const Case cases[] = {
      {"a free chord", {}, kCtrlAltM, true, "", kCtrlAltM},
      {"another command's chord", {{"PLAY", kCtrlAltP}}, kCtrlAltP, true,
       "Ctrl+Alt+P is also the hotkey of \"Play Random Sound\"; only one of them can have it.", kCtrlAltP},
      {"a category's chord", {{"Category3", kCtrlAlt3}}, kCtrlAlt3, true,
       "Ctrl+Alt+3 is also the hotkey of \"Play a Sound of Rock\"; only one of them can have it.", kCtrlAlt3},
      {"a chord another program holds", {}, kCtrlAltQ, true,
       "Ctrl+Alt+Q is in use by another program; this command will have no hotkey.", kCtrlAltQ},
      {"Shift alone", {{"MODE", kCtrlAltM}}, {kChordShift, 'P'}, false,
       "Shift+P cannot be a hotkey: hold Ctrl or Alt with the key.", kCtrlAltM},
      {"a bare letter", {}, {0, 'P'}, false, "P cannot be a hotkey: hold Ctrl or Alt with the key.", std::nullopt},
      {"no chord: the binding goes", {{"MODE", kCtrlAltM}}, {}, true, "", std::nullopt},
  };
  // The fake hotkey port reports Ctrl+Alt+Q as taken elsewhere; the binding is still stored, with
  // a warning.
  hotkeys.heldElsewhere.insert({kCtrlAltQ.modifiers, kCtrlAltQ.key});
  for (const Case& c : cases) {
    // Each case resets the map and selects MODE again, so no case depends on the one before it.
    settings().Hotkeys = c.bound;
    editor->Select(kMode);
    const std::string lineBefore = editor->Line("MODE");
    EXPECT_EQ(editor->SetChord(c.typed), c.changed) << c.what;
    EXPECT_EQ(editor->Warning(), c.warning) << c.what;
    EXPECT_EQ(Bound("MODE"), c.after) << c.what;
    EXPECT_EQ(editor->Line("MODE"), c.after ? "Toggle Play Mode: " + ChordText(*c.after) : "Toggle Play Mode")
        << c.what;
    // A refused chord leaves both the binding and the line as they were: for "Shift alone"
    // Ctrl+Alt+M stays, and for "a bare letter" nothing is bound.
    if (!c.changed) EXPECT_EQ(editor->Line("MODE"), lineBefore) << c.what;
  }
}

TEST_F(HotkeyEditorTest, ChoosingACommandGivesItsChordAndWhatItClashesWith) {
  // Two commands share one chord, so selecting either one names the other in the warning.
  settings().Hotkeys = {{"PLAY", kCtrlAltP}, {"Category1", kCtrlAltP}};
  editor->Select(8);
  EXPECT_EQ(editor->SelectedCommand(), "Category1");
  EXPECT_EQ(editor->SelectedChord(), kCtrlAltP);
  EXPECT_EQ(editor->Warning(), "Ctrl+Alt+P is also the hotkey of \"Play Random Sound\"; only one of them can have it.");
  editor->Select(0);
  EXPECT_EQ(editor->Warning(),
            "Ctrl+Alt+P is also the hotkey of \"Play a Sound of Category 1\"; only one of them can have it.");
  editor->Select(kMode);
  // An unbound command gives an empty chord and no warning.
  EXPECT_EQ(editor->SelectedChord(), Chord{});
  EXPECT_EQ(editor->Warning(), "");
  // Both -1 and one past the end clear the selection, and SetChord then stores nothing, as the
  // size check below confirms.
  for (int outside : {-1, int(HotkeyNames().size())}) {
    editor->Select(outside);
    EXPECT_EQ(editor->Selected(), -1);
    EXPECT_EQ(editor->SelectedCommand(), "");
    EXPECT_FALSE(editor->SetChord(kCtrlAltM));
  }
  EXPECT_EQ(settings().Hotkeys.size(), 2u);
}

TEST_F(HotkeyEditorTest, ClearTakesTheChordAndTheWarningAway) {
  settings().Hotkeys = {{"PLAY", kCtrlAltP}, {"MODE", kCtrlAltM}};
  editor->Select(kMode);
  // The refusal leaves a warning standing, and Clear removes it along with MODE's binding, while
  // PLAY is untouched.
  ASSERT_FALSE(editor->SetChord({kChordShift, 'P'}));
  ASSERT_NE(editor->Warning(), "");
  editor->Clear();
  EXPECT_EQ(Bound("MODE"), std::nullopt);
  EXPECT_EQ(editor->Line("MODE"), "Toggle Play Mode");
  EXPECT_EQ(editor->Warning(), "");
  EXPECT_EQ(Bound("PLAY"), kCtrlAltP);
}

}  // namespace
}  // namespace elark
