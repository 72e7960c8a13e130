#pragma once
#include <stdexcept>
#include <string>

namespace elark {

// A failure reported by the platform (or the record store). what() is the
// platform's own description, ready to be shown after a line feed.
class PlatformError : public std::runtime_error {
 public:
  explicit PlatformError(const std::string& description, long code = 0)
      : std::runtime_error(description), code_(code) {}
  long Code() const { return code_; }

 private:
  long code_;
};

}  // namespace elark
