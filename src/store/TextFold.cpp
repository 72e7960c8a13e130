/*
 * Turns UTF-8 text into case-folded code points for case-blind comparison. Decode reads one code
 * point at a time and advances the index. Fold maps that code point to its lower-case form.
 * FoldText runs both over the whole text and appends the results to out.
 */
#include "store/TextFold.h"

namespace elark {
namespace {

// One code point from text at i; an invalid byte maps to U+DC80..U+DCFF,
// which valid UTF-8 never yields.
char32_t Decode(std::string_view text, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  std::size_t length;
  char32_t cp, least;
  if ((b0 & 0xE0) == 0xC0) {
    length = 2, cp = b0 & 0x1F, least = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, cp = b0 & 0x0F, least = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4, cp = b0 & 0x07, least = 0x10000;
  } else {
    ++i;
    return 0xDC00 + b0;
  }
  // A sequence cut short by the end of the text counts as one invalid byte; only the lead byte is
  // consumed, so the bytes after it are decoded on their own.
  if (i + length > text.size()) {
    ++i;
    return 0xDC00 + b0;
  }
  for (std::size_t k = 1; k < length; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return 0xDC00 + b0;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // Rejects overlong forms (C0 80 gives 0, below least 0x80), values past U+10FFFF and surrogates.
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xDC00 + b0;
  }
  i += length;
  return cp;
}

// Simple case folding of the scripts a sound's name or title is likely in.
char32_t Fold(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149) return c;
    if (c == 0x178) return 0xFF;
    if (c == 0x17F) return 's';
    // In these two runs capitals sit at odd code points (0x139 to 0x13A); elsewhere in the block
    // they sit at even ones (0x100 to 0x101).
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
    return (c & 1) ? c : c + 1;
  }
  if (c >= 0x370 && c <= 0x3FF) {
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
    if (c == 0x386) return 0x3AC;
    if (c >= 0x388 && c <= 0x38A) return c + 37;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 63;
    if (c == 0x3C2) return 0x3C3;
    return c;
  }
  if (c >= 0x400 && c <= 0x52F) {
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    // 0x400..0x40F fold to 0x450..0x45F.
    if (c <= 0x40F) return c + 80;
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || c >= 0x4D0) return (c & 1) ? c : c + 1;
    if (c == 0x4C0) return 0x4CF;
    if (c >= 0x4C1 && c <= 0x4CE) return (c & 1) ? c + 1 : c;
  }
  return c;
}

}  // namespace

void FoldText(std::string_view utf8, std::u32string& out) {
  // Each byte yields at most one code point, so the size of utf8 is enough room.
  out.reserve(out.size() + utf8.size());
  for (std::size_t i = 0; i < utf8.size();) out.push_back(Fold(Decode(utf8, i)));
}

}  // namespace elark
