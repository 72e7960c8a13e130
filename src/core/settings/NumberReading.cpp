/*
 * Reads stored text as numbers in three ways and writes numbers back as text. NumberLength scans a
 * plain decimal literal by hand (sign, digits, fraction, exponent), and only that span reaches
 * strtod, which by itself would also accept forms such as hex, "inf" or "nan". The leading reader
 * takes any such prefix, while the whole readers require the number to fill the text apart from
 * blanks. Integer results pass through RoundToInt16, which fails outside the 16-bit range.
 */
#include "core/settings/NumberReading.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace elark {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the number that starts at text[pos] (sign, digits, fraction,
// exponent); 0 when there is none.
size_t NumberLength(const std::string& text, size_t pos) {
  size_t i = pos;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) { ++i; ++digits; }
  if (i < text.size() && text[i] == '.') {
    size_t j = i + 1, frac = 0;
    while (j < text.size() && IsDigit(text[j])) { ++j; ++frac; }
    // A point counts only with a digit on one side: "5." and ".5" are numbers, but "-." has no
    // digits and gives length 0.
    if (digits + frac > 0) { i = j; digits += frac; }
  }
  if (digits == 0) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    size_t expDigits = 0;
    while (j < text.size() && IsDigit(text[j])) { ++j; ++expDigits; }
    // An exponent without digits is left off: "3e" and "3e+" both measure 1, so they read as 3.
    if (expDigits > 0) i = j;
  }
  return i - pos;
}

double ParseNumber(const std::string& text, size_t pos, size_t len) {
  return std::strtod(text.substr(pos, len).c_str(), nullptr);
}

std::optional<int> RoundToInt16(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  // For example, 2.5 rounds to 2 and 3.5 to 4; 32767.4 gives 32767, while 32767.6 rounds to 32768
  // and fails the range check.
  double r = std::nearbyint(value);  // the default rounding mode: halves to even
  if (r < -32768.0 || r > 32767.0) return std::nullopt;
  return static_cast<int>(r);
}

// The value of the whole text, blanks around it allowed; nullopt otherwise.
std::optional<double> WholeNumber(const std::string& text) {
  size_t pos = 0;
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  size_t len = NumberLength(text, pos);
  if (len == 0) return std::nullopt;
  size_t end = pos + len;
  while (end < text.size() && IsBlank(text[end])) ++end;
  if (end != text.size()) return std::nullopt;
  return ParseNumber(text, pos, len);
}

}  // namespace

double NumericPrefixValue(const std::string& text) {
  size_t pos = 0;
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  size_t len = NumberLength(text, pos);
  // "  45abc" gives 45, and "abc" or "" gives 0.
  return len == 0 ? 0.0 : ParseNumber(text, pos, len);
}

std::optional<int> ReadLeadingNumber(const std::string& text) {
  return RoundToInt16(NumericPrefixValue(text));
}

std::optional<int> ReadStrictInteger(const std::string& text) {
  auto value = WholeNumber(text);
  if (!value) return std::nullopt;
  return RoundToInt16(*value);
}

std::optional<float> ReadDecimal(const std::string& text) {
  auto value = WholeNumber(text);
  if (!value) return std::nullopt;
  float f = static_cast<float>(*value);
  if (!std::isfinite(f)) return std::nullopt;
  return f;
}

std::string FormatNumber(double value) {
  if (value == 0.0) return "0";  // also turns -0 into "0"
  char buf[64];
  // Up to 15 significant digits: 90 gives "90", 2.5 gives "2.5" and 1e20 gives "1e+20".
  std::snprintf(buf, sizeof buf, "%.15g", value);
  return buf;
}

}  // namespace elark
