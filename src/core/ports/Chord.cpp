/*
 * Converts keyboard chords, a key code with modifier bits, to and from text such as
 * "Ctrl+Shift+F5", and decides which chords are usable. ChordText writes modifiers in the fixed
 * order Ctrl, Alt, Shift, Win. ParseChord takes them in any order before a final key name, and
 * reads back what ChordText writes for every usable chord. KeyText and KeyOf agree on letters,
 * digits, F1 to F24, Num0 to Num9 and the named table.
 */
#include "core/ports/Chord.h"

#include <cstdio>
#include <vector>

namespace elark {
namespace {

struct KeyName {
  int key;
  const char* name;
  bool types;  // typing it alone (or with Shift) enters text or moves in it
};

// Named keys besides the letters, digits, F-keys and keypad digits.
const KeyName kNamedKeys[] = {
    {0x20, "Space", true},     {0x0D, "Enter", true},      {0x09, "Tab", true},
    {0x08, "Backspace", true}, {0x2D, "Insert", true},     {0x2E, "Delete", true},
    {0x24, "Home", true},      {0x23, "End", true},        {0x21, "PageUp", true},
    {0x22, "PageDown", true},  {0x26, "Up", true},         {0x28, "Down", true},
    {0x25, "Left", true},      {0x27, "Right", true},      {0x13, "Pause", false},
    {0x6A, "NumMultiply", true}, {0x6B, "NumAdd", true},   {0x6D, "NumSubtract", true},
    {0x6E, "NumDecimal", true},  {0x6F, "NumDivide", true},
};

struct ModifierName {
  int bit;
  const char* name;
};
const ModifierName kModifiers[] = {{kChordCtrl, "Ctrl"}, {kChordAlt, "Alt"}, {kChordShift, "Shift"}, {kChordWin, "Win"}};

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    // Only ASCII letters are folded.
    if (x >= 'a' && x <= 'z') x = char(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = char(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The key's name; "" when it has none.
std::string KeyText(int key) {
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::string(1, char(key));
  std::string name;
  // For instance 0x74 gives "F5" and 0x63 gives "Num3".
  if (key >= 0x70 && key <= 0x87) return name.append("F").append(std::to_string(key - 0x70 + 1));
  if (key >= 0x60 && key <= 0x69) return name.append("Num").append(std::to_string(key - 0x60));
  for (const KeyName& k : kNamedKeys)
    if (k.key == key) return k.name;
  return {};
}

// The key a name stands for; 0 when none.
int KeyOf(std::string_view name) {
  if (name.size() == 1) {
    char c = name[0];
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
    return 0;
  }
  auto number = [](std::string_view digits, int& n) {
    if (digits.empty() || digits.size() > 2) return false;
    n = 0;
    for (char d : digits) {
      if (d < '0' || d > '9') return false;
      n = n * 10 + (d - '0');
    }
    // Two digits may not start with 0, so "F05" fails, while "F0" passes here and is refused by
    // the range check.
    return !(digits.size() == 2 && digits[0] == '0');
  };
  int n = 0;
  if ((name[0] == 'F' || name[0] == 'f') && number(name.substr(1), n)) return n >= 1 && n <= 24 ? 0x70 + n - 1 : 0;
  // Size 4 allows one keypad digit only: "num7" gives 0x67, "Num10" nothing.
  if (name.size() == 4 && EqualNoCase(name.substr(0, 3), "Num") && number(name.substr(3), n)) return 0x60 + n;
  for (const KeyName& k : kNamedKeys)
    if (EqualNoCase(name, k.name)) return k.key;
  return 0;
}

bool KeyTypes(int key) {
  // F-keys are not listed here or in the table, so they count as not typing and may stand alone.
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9') || (key >= 0x60 && key <= 0x69)) return true;
  for (const KeyName& k : kNamedKeys)
    if (k.key == key) return k.types;
  return false;
}

}  // namespace

std::string ChordText(const Chord& chord) {
  if (chord.Empty()) return {};
  std::string text;
  for (const ModifierName& m : kModifiers)
    if (chord.modifiers & m.bit) text += std::string(m.name) + "+";
  std::string key = KeyText(chord.key);
  if (key.empty()) {
    char hex[8];
    // An unnamed key becomes "Key" and two hex digits of its low byte, e.g. "KeyBA"; ParseChord
    // does not accept that name.
    std::snprintf(hex, sizeof hex, "%02X", unsigned(chord.key & 0xFF));
    key = std::string("Key") + hex;
  }
  return text + key;
}

bool UsableChord(const Chord& chord) {
  if (chord.Empty() || KeyText(chord.key).empty()) return false;
  // Modifier bits beyond the four known ones make a chord unusable.
  if (chord.modifiers & ~(kChordAlt | kChordCtrl | kChordShift | kChordWin)) return false;
  // A key that types needs a modifier that stops it typing.
  if (KeyTypes(chord.key) && !(chord.modifiers & (kChordCtrl | kChordAlt | kChordWin))) return false;
  // Thus "F5" and "Ctrl+A" pass here, while "A" and "Shift+A" have failed.
  return true;
}

std::optional<Chord> ParseChord(std::string_view text) {
  // Blank text is the empty chord, meaning no chord, and counts as a success.
  if (Trim(text).empty()) return Chord{};
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t plus = text.find('+', start);
    // Each part is trimmed: " ctrl + f5 " yields "ctrl" and "f5", which give Ctrl and 0x74.
    parts.push_back(Trim(text.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start)));
    if (plus == std::string_view::npos) break;
    start = plus + 1;
  }
  Chord chord;
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string_view part = parts[i];
    // An empty part fails, so "Ctrl++" and a trailing plus are refused and the plus key cannot be
    // named.
    if (part.empty()) return std::nullopt;
    const bool last = i + 1 == parts.size();
    int bit = 0;
    for (const ModifierName& m : kModifiers)
      if (EqualNoCase(part, m.name)) bit = m.bit;
    // A modifier name in last place is taken as a key name, which KeyOf does not know, so
    // "Ctrl+Shift" fails.
    if (bit && !last) {
      if (chord.modifiers & bit) return std::nullopt;  // the same modifier twice
      chord.modifiers |= bit;
      continue;
    }
    if (!last) return std::nullopt;  // a key before the end, or an unknown modifier
    chord.key = KeyOf(part);
    if (chord.key == 0) return std::nullopt;
  }
  if (!UsableChord(chord)) return std::nullopt;
  return chord;
}

}  // namespace elark
