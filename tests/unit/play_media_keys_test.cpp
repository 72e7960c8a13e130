#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "core/shared/basUtils.h"
#include "fakes/FakeDialogs.h"

namespace elark {
namespace {

// The three ways the text boxes use the filter.
struct Box {
  const char* name;
  bool refuseWildcards;
  bool translateFormatting;
};
constexpr Box kPathBox{"database path", true, false};       // txtDatabase, txtExecutable, txtLogFile
constexpr Box kCommandBox{"play command", false, false};    // txtPlayCommand, txtLocalCommand
constexpr Box kFormattedBox{"comment", false, true};        // txtAddComment, txtArtist, txtFind, ...

struct KeyCase {
  const char* what;
  Box box;
  int key;
  std::string text;
  int selStart;
  int selLength;
  int delivered;        // code the text box receives
  std::string newText;  // text afterwards
  int caret;            // SelStart afterwards
  int beeps;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.what << " in the " << c.box.name << " box"; }

class FilterKeyPressTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(FilterKeyPressTable, DeliversEditsAndBeeps) {
  const KeyCase& c = GetParam();
  test::FakeDialogs dialogs;
  KeyPressState state{c.key, c.text, c.selStart, c.selLength};

  FilterKeyPress(state, c.box.refuseWildcards, c.box.translateFormatting, dialogs);

  EXPECT_EQ(state.KeyAscii, c.delivered);
  EXPECT_EQ(state.Text, c.newText);
  EXPECT_EQ(state.SelStart, c.caret);
  if (c.delivered == 0 && c.beeps == 0) {
    EXPECT_EQ(state.SelLength, 0);
  }
  EXPECT_EQ(dialogs.beeps, c.beeps);
  EXPECT_TRUE(dialogs.messages.empty());
}

const std::string kAbc = "abcdef";

INSTANTIATE_TEST_SUITE_P(
    Keys, FilterKeyPressTable,
    ::testing::Values(
        // Backspace always passes, even where other control keys are refused.
        KeyCase{"backspace", kPathBox, 8, kAbc, 3, 0, 8, kAbc, 3, 0},
        KeyCase{"backspace formatted", kFormattedBox, 8, kAbc, 3, 2, 8, kAbc, 3, 0},
        // Wildcards: refused only where asked.
        KeyCase{"question mark in path", kPathBox, '?', kAbc, 1, 0, 0, kAbc, 1, 1},
        KeyCase{"star in path", kPathBox, '*', kAbc, 1, 0, 0, kAbc, 1, 1},
        KeyCase{"question mark in search", kFormattedBox, '?', kAbc, 1, 0, '?', kAbc, 1, 0},
        KeyCase{"star in command", kCommandBox, '*', kAbc, 1, 0, '*', kAbc, 1, 0},
        // Printable edges.
        KeyCase{"space", kPathBox, ' ', kAbc, 0, 0, ' ', kAbc, 0, 0},
        KeyCase{"tilde", kCommandBox, '~', kAbc, 0, 0, '~', kAbc, 0, 0},
        KeyCase{"exclamation", kFormattedBox, '!', kAbc, 0, 0, '!', kAbc, 0, 0},
        KeyCase{"DEL 127", kCommandBox, 127, kAbc, 0, 0, 0, kAbc, 0, 1},
        KeyCase{"accented 233", kFormattedBox, 233, kAbc, 0, 0, 0, kAbc, 0, 1},
        KeyCase{"enter", kCommandBox, 13, kAbc, 0, 0, 0, kAbc, 0, 1},
        KeyCase{"tab", kFormattedBox, 9, kAbc, 0, 0, 0, kAbc, 0, 1},
        // The five formatting keys, inserted at the caret.
        KeyCase{"ctrl+B bold", kFormattedBox, 2, kAbc, 2, 0, 0, "ab\x02" "cdef", 3, 0},
        KeyCase{"ctrl+K colour", kFormattedBox, 11, kAbc, 2, 0, 0, "ab\x03" "cdef", 3, 0},
        KeyCase{"ctrl+O plain", kFormattedBox, 15, kAbc, 2, 0, 0, "ab\x0f" "cdef", 3, 0},
        KeyCase{"ctrl+R reverse", kFormattedBox, 18, kAbc, 2, 0, 0, "ab\x16" "cdef", 3, 0},
        KeyCase{"ctrl+U underline", kFormattedBox, 21, kAbc, 2, 0, 0, "ab\x1f" "cdef", 3, 0},
        // The selection is removed before the insertion.
        KeyCase{"ctrl+K over selection", kFormattedBox, 11, kAbc, 1, 3, 0, "a\x03" "ef", 2, 0},
        KeyCase{"ctrl+K over all", kFormattedBox, 11, kAbc, 0, 6, 0, "\x03", 1, 0},
        KeyCase{"ctrl+U at end", kFormattedBox, 21, kAbc, 6, 0, 0, "abcdef\x1f", 7, 0},
        KeyCase{"ctrl+B into empty", kFormattedBox, 2, "", 0, 0, 0, "\x02", 1, 0},
        // Positions count characters, not bytes.
        KeyCase{"ctrl+K after accent", kFormattedBox, 11, "\xC3\xA9t\xC3\xA9", 1, 1, 0, "\xC3\xA9\x03\xC3\xA9", 2, 0},
        // Without translation the same keys are refused.
        KeyCase{"ctrl+K in command", kCommandBox, 11, kAbc, 2, 2, 0, kAbc, 2, 1},
        KeyCase{"ctrl+B in path", kPathBox, 2, kAbc, 0, 0, 0, kAbc, 0, 1},
        // Other control keys stay refused in a formatted box.
        KeyCase{"ctrl+A formatted", kFormattedBox, 1, kAbc, 2, 0, 0, kAbc, 2, 1}),
    [](const ::testing::TestParamInfo<KeyCase>& info) {
      std::string name;
      for (char ch : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

// Characters that would break mIRC command lines and scripts are refused in
// every box, whatever its flags.
TEST(FilterKeyPress, RefusesQuoteBracesAndBarEverywhere) {
  for (Box box : {kPathBox, kCommandBox, kFormattedBox}) {
    for (int key : {'"', '{', '|', '}'}) {
      test::FakeDialogs dialogs;
      KeyPressState state{key, "x", 1, 0};
      FilterKeyPress(state, box.refuseWildcards, box.translateFormatting, dialogs);
      EXPECT_EQ(state.KeyAscii, 0) << box.name << " key " << key;
      EXPECT_EQ(state.Text, "x");
      EXPECT_EQ(dialogs.beeps, 1) << box.name << " key " << key;
    }
  }
}

TEST(FilterKeyPress, AcceptsEveryOtherPrintableCharacter) {
  test::FakeDialogs dialogs;
  for (int key = 32; key <= 126; ++key) {
    if (key == '"' || key == '{' || key == '|' || key == '}') continue;
    KeyPressState state{key, "", 0, 0};
    FilterKeyPress(state, false, true, dialogs);
    EXPECT_EQ(state.KeyAscii, key);
  }
  EXPECT_EQ(dialogs.beeps, 0);
}

}  // namespace
}  // namespace elark
