/*
 * Converts between UTF-8 and 32-bit characters, maps letter case through a small table, and
 * compares, trims and splits text. Decoding turns each byte that starts no valid sequence into a
 * character from 0xDC80 to 0xDCFF, and encoding turns exactly those back into that byte, so
 * decoding and then encoding gives back the input bytes. FoldCase and UpperCase both read kCases.
 * The no-case comparisons decode and fold one character at a time on each side. The path helpers
 * look only at backslashes.
 */
#include "text/Text.h"

#include <algorithm>
#include <iterator>

namespace elark {
namespace {

constexpr char32_t kKeptByteBase = 0xDC00;  // a kept byte b is the character 0xDC00 + b
constexpr char32_t kReplacement = 0xFFFD;

// Only 0x80 to 0xFF can be kept bytes, because a byte below 0x80 always decodes as itself. For
// example, a stray 0xFF becomes 0xDCFF and is written back as 0xFF.
bool IsKeptByte(char32_t c) { return c >= kKeptByteBase + 0x80 && c <= kKeptByteBase + 0xFF; }

// Past the character at text[i].
std::size_t Next(std::string_view text, std::size_t i) {
  // A byte that starts no valid sequence has length 0, so it still moves one byte, as DecodeUtf8
  // does. This keeps the two offset helpers in step with decoding.
  return i + std::max<std::size_t>(1, Utf8SequenceLength(text, i));
}

// One row of case pairs. In an `every` row each character from first to last
// is an upper-case letter whose lower case lies delta above it; otherwise the
// row alternates upper, lower, upper, lower... from first. A one-way row only
// folds (long s to s): upper-casing never produces its first..last.
struct CaseRange {
  // An inclusive range of upper-case code points.
  char32_t first, last;
  // Signed amount added to an upper-case letter to reach its lower case; negative for long s.
  int delta;
  bool every;
  bool oneWay;
};

// Rows are in ascending order of first, and FoldCase stops at the first row starting above c. A
// new row must keep that order and must not overlap another row's lower-case range.
constexpr CaseRange kCases[] = {
    {0x41, 0x5A, 32, true, false},        // A-Z
    {0xC0, 0xD6, 32, true, false},        // Latin-1, without the multiplication sign
    {0xD8, 0xDE, 32, true, false},
    {0x100, 0x12F, 1, false, false},      // Latin Extended-A
    {0x132, 0x137, 1, false, false},
    {0x139, 0x148, 1, false, false},
    {0x14A, 0x177, 1, false, false},
    {0x178, 0x178, 0xFF - 0x178, true, false},  // Y with diaeresis: its small letter is in Latin-1
    {0x179, 0x17E, 1, false, false},
    {0x17F, 0x17F, 's' - 0x17F, true, true},   // long s
    {0x386, 0x386, 0x3AC - 0x386, true, false},  // Greek with tonos
    {0x388, 0x38A, 0x3AD - 0x388, true, false},
    {0x38C, 0x38C, 0x3CC - 0x38C, true, false},
    {0x38E, 0x38F, 0x3CD - 0x38E, true, false},
    {0x391, 0x3A1, 32, true, false},       // Greek
    {0x3A3, 0x3AB, 32, true, false},
    {0x3C2, 0x3C2, 1, true, true},         // final sigma
    {0x400, 0x40F, 80, true, false},       // Cyrillic
    {0x410, 0x42F, 32, true, false},
    {0x460, 0x481, 1, false, false},
    {0x48A, 0x4BF, 1, false, false},
    {0x4C0, 0x4C0, 0x4CF - 0x4C0, true, false},
    {0x4C1, 0x4CE, 1, false, false},
    {0x4D0, 0x52F, 1, false, false},
};

// For example, long s: 0x17F + ('s' - 0x17F) gives 0x73.
char32_t Shift(char32_t c, int delta) { return static_cast<char32_t>(static_cast<int>(c) + delta); }

bool IsUpperOf(const CaseRange& r, char32_t c) {
  // In an alternating row, even offsets from first are upper case: 0x100 is upper and 0x101 is
  // lower.
  return c >= r.first && c <= r.last && (r.every || (c - r.first) % 2 == 0);
}

bool IsLowerOf(const CaseRange& r, char32_t c) {
  if (r.oneWay) return false;
  // The lower-case range is the upper-case range moved by delta. For A-Z that is 0x61 to 0x7A.
  if (r.every) return c >= Shift(r.first, r.delta) && c <= Shift(r.last, r.delta);
  return c > r.first && c <= r.last && (c - r.first) % 2 == 1;
}

}  // namespace

std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
  if (i >= text.size()) return 0;
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) return 1;
  std::size_t length;
  char32_t cp, least;
  if ((b0 & 0xE0) == 0xC0) {
    length = 2, cp = b0 & 0x1F, least = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, cp = b0 & 0x0F, least = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4, cp = b0 & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid.
  if (length > text.size() - i) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    // Each following byte must be a continuation byte, 10xxxxxx.
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms decode below least. For example, C0 80 gives 0, which is under 0x80 and so is
  // rejected.
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

char32_t DecodeUtf8(std::string_view text, std::size_t& i) {
  const std::size_t length = Utf8SequenceLength(text, i);
  // i must be below text.size(); every caller here loops while that holds.
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (length == 0) {
    ++i;
    return kKeptByteBase + b0;
  }
  // Indexed by sequence length. The entry for length 0 is never used, because that case returned
  // above.
  static constexpr unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t cp = b0 & kLeadMask[length];
  for (std::size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
  i += length;
  return cp;
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  // Each byte gives at most one character, so the byte count is an upper bound.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) out.push_back(DecodeUtf8(text, i));
  return out;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (IsKeptByte(c)) {
    out.push_back(static_cast<char>(c - kKeptByteBase));
    return;
  }
  // Kept bytes lie inside the surrogate range, so they must be tested before this line turns
  // surrogates into U+FFFD.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string EncodeUtf8(std::u32string_view chars) {
  std::string out;
  out.reserve(chars.size());
  for (char32_t c : chars) AppendUtf8(out, c);
  return out;
}

std::size_t CharsBefore(std::string_view text, std::size_t bytes) {
  // An offset inside a character counts that character. In "aé" (61 C3 A9), a bytes value of 2
  // gives 2.
  bytes = std::min(bytes, text.size());
  std::size_t chars = 0;
  for (std::size_t i = 0; i < bytes; i = Next(text, i)) ++chars;
  return chars;
}

std::size_t BytesBefore(std::string_view text, std::size_t chars) {
  std::size_t i = 0;
  for (std::size_t n = 0; n < chars && i < text.size(); ++n) i = Next(text, i);
  return i;
}

char32_t FoldCase(char32_t c) {
  if (c < 0x80) return (c >= U'A' && c <= U'Z') ? c + 32 : c;
  // Anything outside the table's span, including kept bytes and 0x80 to 0xBF, is returned
  // unchanged without scanning. Row 0 is ASCII, which is handled above.
  if (c < kCases[1].first || c > std::rbegin(kCases)->last) return c;
  for (const CaseRange& r : kCases) {
    // Rows are sorted, so no later row can hold c.
    if (c < r.first) break;
    if (IsUpperOf(r, c)) return Shift(c, r.delta);
  }
  return c;
}

char32_t UpperCase(char32_t c) {
  if (c < 0x80) return (c >= U'a' && c <= U'z') ? c - 32 : c;
  // Long s 0x17F folds to 's', which the A-Z row raises to 'S'. Final sigma 0x3C2 folds to 0x3C3,
  // and the row starting at 0x3A3 then gives 0x3A3.
  const char32_t lower = FoldCase(c);  // long s and final sigma upper-case through s and sigma
  for (const CaseRange& r : kCases)
    if (IsLowerOf(r, lower)) return Shift(lower, -r.delta);
  return c;
}

void FoldText(std::string_view utf8, std::u32string& out) {
  out.reserve(out.size() + utf8.size());
  for (std::size_t i = 0; i < utf8.size();) out.push_back(FoldCase(DecodeUtf8(utf8, i)));
}

std::string LowerCaseName(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) AppendUtf8(out, FoldCase(DecodeUtf8(utf8, i)));
  return out;
}

int CompareNoCase(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    // Two ASCII bytes are two characters: folded without decoding (sorting a long list
    // spends its time here).
    const auto p = static_cast<unsigned char>(a[i]), q = static_cast<unsigned char>(b[j]);
    // For ASCII this fold equals FoldCase, so the result matches the decoding path below.
    if (p < 0x80 && q < 0x80) {
      const int x = (p >= 'A' && p <= 'Z') ? p + 32 : p, y = (q >= 'A' && q <= 'Z') ? q + 32 : q;
      if (x != y) return x < y ? -1 : 1;
      ++i;
      ++j;
      continue;
    }
    // Kept bytes compare by their 0xDC80-based value, so they sort after every Latin, Greek and
    // Cyrillic letter.
    const char32_t x = FoldCase(DecodeUtf8(a, i)), y = FoldCase(DecodeUtf8(b, j));
    if (x != y) return x < y ? -1 : 1;
  }
  // When every compared character matches, the text with characters left sorts after the other.
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

bool EqualsNoCase(std::string_view a, std::string_view b) { return CompareNoCase(a, b) == 0; }

std::string TrimSpaces(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  // find_last_not_of cannot fail here, because a non-space exists at first.
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

bool BeginsWithNoCase(std::string_view text, std::string_view prefix) {
  std::size_t i = 0, j = 0;
  // An empty prefix is always a match. Each step reads one character from each side, so the byte
  // lengths may differ.
  while (j < prefix.size())
    if (i >= text.size() || FoldCase(DecodeUtf8(text, i)) != FoldCase(DecodeUtf8(prefix, j))) return false;
  return true;
}

bool SortsBeforeNoCase(std::string_view a, std::string_view b) {
  const int c = CompareNoCase(a, b);
  // Texts that differ only in case still get a strict order, by bytes: "A" sorts before "a".
  return c != 0 ? c < 0 : a < b;
}

std::string WithClosingBackslash(std::string_view folder) {
  std::string out(folder);
  if (out.empty() || out.back() != '\\') out += '\\';
  return out;
}

std::string FolderPart(std::string_view path) {
  const auto slash = path.rfind('\\');
  // The closing backslash is kept: "a\\b" gives "a\\".
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string NamePart(std::string_view path) {
  const auto slash = path.rfind('\\');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace elark
