#pragma once
#include <optional>
#include <string>

namespace elark {

// The three ways stored text is read as a number. nullopt is a read failure.

// The longest numeric prefix (leading blanks skipped; no number gives 0),
// rounded half-to-even into -32768..32767; outside that range fails.
std::optional<int> ReadLeadingNumber(const std::string& text);

// The whole text (blanks around it allowed) must be a number; rounded as above.
std::optional<int> ReadStrictInteger(const std::string& text);

// The whole text must be a number; single precision.
std::optional<float> ReadDecimal(const std::string& text);

// The value of the numeric prefix without any range or rounding (0 when none).
double NumericPrefixValue(const std::string& text);

// A number as decimal text the way the program writes it back ("90", "2.5").
std::string FormatNumber(double value);

}  // namespace elark
