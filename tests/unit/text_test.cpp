#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/shared/basUtils.h"
#include "fakes/FakeDialogs.h"
#include "text/Text.h"

namespace elark {
namespace {

struct TextCase {
  std::string_view text;
  std::size_t chars;             // characters, a byte that is not UTF-8 counting as one
  std::string_view lower;        // as the database keeps a name; also equal ignoring case
  std::string_view upper;        // every character upper-cased
  std::string_view notEqual;     // a text that must not compare equal ignoring case ("" for none)
};

const TextCase kTextCases[] = {
    {"ABCxyz.WAV", 10, "abcxyz.wav", "ABCXYZ.WAV", "abcxyz.wa"},
    {"ÀÉÎÕÜÞ", 6, "àéîõüþ", "ÀÉÎÕÜÞ", "AEIOUÞ"},
    {"ŁŃŚŹŻ", 5, "łńśźż", "ŁŃŚŹŻ", ""},
    {"ΣΟΦΊΑ σοφός", 11, "σοφία σοφόσ", "ΣΟΦΊΑ ΣΟΦΌΣ", ""},
    {"МУЗЫКА Ёж", 9, "музыка ёж", "МУЗЫКА ЁЖ", ""},
    {"ÿ", 1, "ÿ", "Ÿ", "y"},                   // its capital is outside Latin-1
    {"×ß", 2, "×ß", "×ß", "÷ss"},              // neither is a letter pair
    {"\xF0\x9F\x8E\xB5.wav", 5, "\xF0\x9F\x8E\xB5.wav", "\xF0\x9F\x8E\xB5.WAV", ""},
    // Not UTF-8: every such byte is one character and comes back as itself.
    {"A\xFF" "B", 3, "a\xFF" "b", "A\xFF" "B", "ab"},
    {"caf\xE9", 4, "caf\xE9", "CAF\xE9", "caf\xC3\xA9"},         // Latin-1 e-acute is not UTF-8 e-acute
    {"\xC3\x28", 2, "\xC3\x28", "\xC3\x28", "\xC3\xA8"},         // bad continuation byte
    {"\xC0\x80x", 3, "\xC0\x80x", "\xC0\x80X", ""},              // overlong NUL stays two bytes
    {"\xED\xA0\x80", 3, "\xED\xA0\x80", "\xED\xA0\x80", ""},     // a surrogate
    {"\xF4\x90\x80\x80", 4, "\xF4\x90\x80\x80", "\xF4\x90\x80\x80", ""},  // beyond U+10FFFF
    {"\x80\xBF\xC9\x80", 3, "\x80\xBF\xC9\x80", "\x80\xBF\xC9\x80", ""},  // stray continuations
    // Sequences cut off at the end.
    {"A\xC3", 2, "a\xC3", "A\xC3", "a\xC4"},
    {"A\xE2\x82", 3, "a\xE2\x82", "A\xE2\x82", "a\xE2\x83"},
    {"A\xF0\x9F\x8E", 4, "a\xF0\x9F\x8E", "A\xF0\x9F\x8E", ""},
    {"", 0, "", "", "a"},
};

TEST(Text, DecodesFoldsAndKeepsEveryByte) {
  for (const TextCase& c : kTextCases) {
    SCOPED_TRACE(std::string(c.text));
    const std::u32string chars = DecodeUtf8(c.text);
    EXPECT_EQ(chars.size(), c.chars);
    EXPECT_EQ(EncodeUtf8(chars), c.text);
    EXPECT_EQ(CharsBefore(c.text, c.text.size()), c.chars);
    EXPECT_EQ(BytesBefore(c.text, c.chars), c.text.size());

    EXPECT_EQ(LowerCaseName(c.text), c.lower);
    std::u32string upper = chars;
    for (char32_t& ch : upper) ch = UpperCase(ch);
    EXPECT_EQ(EncodeUtf8(upper), c.upper);

    EXPECT_TRUE(EqualsNoCase(c.text, c.lower));
    EXPECT_TRUE(EqualsNoCase(c.upper, c.text));
    if (!c.notEqual.empty()) {
      EXPECT_FALSE(EqualsNoCase(c.text, c.notEqual)) << std::string(c.notEqual);
      EXPECT_NE(CompareNoCase(c.text, c.notEqual), 0);
      EXPECT_EQ(CompareNoCase(c.text, c.notEqual), -CompareNoCase(c.notEqual, c.text));
    }
  }
}

TEST(Text, OffsetsCountWholeCharacters) {
  const std::string text = "a\xC3\xA9\xFF" "b";  // a, e-acute, a stray byte, b
  EXPECT_EQ(CharsBefore(text, 1), 1u);
  EXPECT_EQ(CharsBefore(text, 2), 2u);  // inside the e-acute: it counts
  EXPECT_EQ(CharsBefore(text, 4), 3u);
  EXPECT_EQ(CharsBefore(text, 99), 4u);
  EXPECT_EQ(BytesBefore(text, 2), 3u);
  EXPECT_EQ(BytesBefore(text, 3), 4u);
  EXPECT_EQ(BytesBefore(text, 99), text.size());
}

// The key filter rebuilds the whole text around the character it inserts;
// the rest of it must come back exactly as it was.
TEST(Text, FormattingKeyKeepsBytesThatAreNotUtf8) {
  test::FakeDialogs dialogs;
  KeyPressState box{2, "caf\xE9 \xC0\x80 ok", 5, 0};  // Ctrl+B after the Latin-1 byte and the space
  FilterKeyPress(box, false, true, dialogs);
  EXPECT_EQ(box.Text, "caf\xE9 \x02\xC0\x80 ok");
  EXPECT_EQ(box.SelStart, 6);
}

}  // namespace
}  // namespace elark
