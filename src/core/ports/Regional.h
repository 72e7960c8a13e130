#pragma once
#include <string>

namespace elark {

// The user's regional settings as far as the program shows numbers.
class Regional {
 public:
  virtual ~Regional() = default;
  // Between groups of three digits ("," in English).
  virtual std::string ThousandsSeparator() = 0;
  // Before the fraction ("." in English).
  virtual std::string DecimalSeparator() = 0;
};

}  // namespace elark
