#pragma once
#include <stdexcept>
#include <string>

namespace elark {

// A failure of the record store: what() describes it, ready to be shown after a line feed;
// Code() is SQLite's result code or the system's error number when there is one. The store
// knows nothing of the program around it: core shows this description as it shows any
// failure it catches.
class StoreError : public std::runtime_error {
 public:
  explicit StoreError(const std::string& description, long code = 0)
      : std::runtime_error(description), code_(code) {}
  long Code() const { return code_; }

 private:
  long code_;
};

}  // namespace elark
