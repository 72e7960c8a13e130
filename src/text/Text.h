#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace elark {

// Text is UTF-8 throughout the program. Names and fields can still carry bytes
// that are not UTF-8 (a file named in another code page, a damaged record), so
// every helper here keeps such a byte as a character of its own and gives it
// back unchanged: nothing is lost or rewritten by a round trip.

// --- UTF-8 ----------------------------------------------------------------------------------

// Byte length (1 to 4) of the valid UTF-8 sequence that starts at text[i];
// 0 when none starts there: a stray or cut-off byte, an overlong form, a
// surrogate or a value beyond U+10FFFF.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i);

// The character at text[i]; i moves past it. A byte that starts no valid
// sequence is one character, U+DC80 to U+DCFF (valid UTF-8 never yields these),
// which AppendUtf8 turns back into that same byte.
char32_t DecodeUtf8(std::string_view text, std::size_t& i);
std::u32string DecodeUtf8(std::string_view text);

// Appends one character (a kept byte goes back as itself; any other value
// that is no character becomes U+FFFD).
void AppendUtf8(std::string& out, char32_t c);
std::string EncodeUtf8(std::u32string_view chars);

// Character <-> byte offsets, for text boxes that count their caret in bytes
// beside code that counts characters. CharsBefore counts the characters that
// start before byte offset `bytes` (an offset inside a character counts it);
// BytesBefore gives where character number `chars` starts (the text's length
// past its end).
std::size_t CharsBefore(std::string_view text, std::size_t bytes);
std::size_t BytesBefore(std::string_view text, std::size_t chars);

// --- Letter case ----------------------------------------------------------------------------
// Simple one-to-one case mapping of the scripts a sound's name or title is
// likely in: ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic. Everything
// else, kept bytes included, is left as it is.

// The letter in the form that comparisons ignoring case use (lower case;
// long s and final sigma join s and sigma).
char32_t FoldCase(char32_t c);
// The letter's upper case.
char32_t UpperCase(char32_t c);

// Appends the characters of a UTF-8 text to out with letter case folded away.
void FoldText(std::string_view utf8, std::u32string& out);

// The text with every letter folded as above and everything else, invalid
// bytes included, unchanged: a file name the way the database keeps it.
std::string LowerCaseName(std::string_view utf8);

// Compares character by character with letter case folded away: <0, 0, >0.
int CompareNoCase(std::string_view a, std::string_view b);
bool EqualsNoCase(std::string_view a, std::string_view b);
// Whether text begins with prefix, letter case folded away.
bool BeginsWithNoCase(std::string_view text, std::string_view prefix);
// The order of the program's sorted lists: letter case folded away, ties in byte order.
bool SortsBeforeNoCase(std::string_view a, std::string_view b);

// The text without the spaces (" ", nothing else) at either end.
std::string TrimSpaces(std::string_view text);

// --- Windows paths --------------------------------------------------------------------------
// A folder with its closing backslash (a bare "" becomes "\\").
std::string WithClosingBackslash(std::string_view folder);
// The folder part of a path with its closing backslash; "" for a bare name.
std::string FolderPart(std::string_view path);
// The part after the last backslash: the whole path for a bare name.
std::string NamePart(std::string_view path);

}  // namespace elark
