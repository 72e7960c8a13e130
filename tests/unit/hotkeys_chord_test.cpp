#include <gtest/gtest.h>

#include "core/ports/Chord.h"

namespace elark {
namespace {

TEST(ChordText, ReadsAndWritesChords) {
  struct Case { const char* text; int modifiers; int key; const char* written; };
  const Case cases[] = {
      {"Ctrl+Alt+P", kChordCtrl | kChordAlt, 'P', "Ctrl+Alt+P"},
      {"alt+ctrl+p", kChordCtrl | kChordAlt, 'P', "Ctrl+Alt+P"},       // any order and case, written one way
      {" Ctrl + Shift + 1 ", kChordCtrl | kChordShift, '1', "Ctrl+Shift+1"},
      {"Win+Num5", kChordWin, 0x65, "Win+Num5"},
      {"Ctrl+Win+Shift+Alt+Z", 15, 'Z', "Ctrl+Alt+Shift+Win+Z"},
      {"F9", 0, 0x78, "F9"},                                           // types nothing: may stand alone
      {"Shift+F24", kChordShift, 0x87, "Shift+F24"},
      {"Ctrl+Space", kChordCtrl, 0x20, "Ctrl+Space"},
      {"Alt+PageDown", kChordAlt, 0x22, "Alt+PageDown"},
      {"Ctrl+NumAdd", kChordCtrl, 0x6B, "Ctrl+NumAdd"},
      {"Pause", 0, 0x13, "Pause"},
  };
  for (const Case& c : cases) {
    const auto chord = ParseChord(c.text);
    ASSERT_TRUE(chord) << c.text;
    EXPECT_EQ(chord->modifiers, c.modifiers) << c.text;
    EXPECT_EQ(chord->key, c.key) << c.text;
    EXPECT_EQ(ChordText(*chord), c.written) << c.text;
    EXPECT_EQ(ParseChord(ChordText(*chord)), chord) << c.text;  // what is written reads back
  }
}

TEST(ChordText, EmptyTextIsNoBinding) {
  for (const char* text : {"", "   "}) {
    const auto chord = ParseChord(text);
    ASSERT_TRUE(chord) << '"' << text << '"';
    EXPECT_TRUE(chord->Empty());
  }
  EXPECT_EQ(ChordText(Chord{}), "");
}

TEST(ChordText, RefusesWhatIsNoUsableChord) {
  for (const char* text : {
           "Ctrl+Alt",          // no key
           "Ctrl+",             // empty part
           "+P",                // empty part
           "Ctrl++P",           // empty part
           "Ctrl+Ctrl+P",       // a modifier twice
           "Ctrl+P+Q",          // two keys
           "P+Ctrl",            // the key before a modifier
           "Ctrl+Alt+PP",       // no such key
           "Control+P",         // no such modifier
           "Ctrl+F25", "Ctrl+F0", "Ctrl+F09", "Ctrl+Num10",
           "P", "Shift+P", "Space", "Num5", "Shift+Enter",  // would take a key from typing
           "Ctrl+Alt+é", "Ctrl+Alt+\x01",
       })
    EXPECT_EQ(ParseChord(text), std::nullopt) << '"' << text << '"';
}

TEST(ChordText, KeysWithoutANameAreWrittenButNeverUsable) {
  const Chord oem{kChordCtrl, 0xBA};  // a punctuation key of one keyboard layout
  EXPECT_EQ(ChordText(oem), "Ctrl+KeyBA");
  EXPECT_FALSE(UsableChord(oem));
  EXPECT_EQ(ParseChord("Ctrl+KeyBA"), std::nullopt);
  EXPECT_TRUE(UsableChord(Chord{kChordAlt, 'Q'}));
  EXPECT_FALSE(UsableChord(Chord{kChordShift, 'Q'}));
}

}  // namespace
}  // namespace elark
