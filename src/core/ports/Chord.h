#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace elark {

// The modifier keys of a chord, as the platform's hotkey service numbers them.
enum ChordModifier { kChordAlt = 1, kChordCtrl = 2, kChordShift = 4, kChordWin = 8 };

// A key chord: modifier keys held while one key is pressed. The key is the platform's
// virtual-key code ('A' to 'Z', '0' to '9', 0x70 for F1, 0x60 for the keypad's 0, ...);
// a chord without a key binds nothing.
struct Chord {
  int modifiers = 0;  // ChordModifier bits
  int key = 0;
  bool Empty() const { return key == 0; }
  bool operator==(const Chord&) const = default;
};

// A chord as its text is written and stored: the modifiers "Ctrl", "Alt", "Shift", "Win" in
// that order, then the key's name, joined by "+" ("Ctrl+Alt+P", "Shift+F9", "Win+Num5").
// "" for the empty chord. A key without a name is written as "Key" and its code in hex,
// which no reading accepts.
std::string ChordText(const Chord& chord);

// Reads a chord's text: names in any letter case, spaces around the parts allowed. "" (or
// spaces) is the empty chord. nullopt when the text is no usable chord: an unknown or
// missing key, two keys, a modifier twice, an empty part, or a key that would be taken
// from typing (a letter, digit, Space or keypad key needs Ctrl, Alt or Win; keys that
// type nothing, such as F1 to F24, may stand alone).
std::optional<Chord> ParseChord(std::string_view text);

// Whether a chord may be bound: a named key, and the modifiers the key needs (the rule
// of ParseChord). The empty chord is not.
bool UsableChord(const Chord& chord);

}  // namespace elark
