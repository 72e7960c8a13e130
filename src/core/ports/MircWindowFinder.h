#pragma once
#include <string>

namespace elark {

// Finds out whether a program runs by the class of its main window.
class MircWindowFinder {
 public:
  virtual ~MircWindowFinder() = default;
  // True when a top-level window of the class exists, whatever its title.
  virtual bool TopLevelWindowExists(const std::string& className) = 0;
  // The full path of the program file that owns a top-level window of the class; "" when
  // there is none or the platform cannot tell. Never throws.
  virtual std::string TopLevelWindowProgram(const std::string& className) = 0;
};

}  // namespace elark
