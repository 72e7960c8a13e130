#pragma once
#include <string>

namespace elark {

// Where the program's trace goes: on Windows the debugger's output (OutputDebugString), which
// WINEDEBUG=+debugstr shows under Wine. Never a file of the user's.
class TraceSink {
 public:
  virtual ~TraceSink() = default;
  // One line of the trace, without its line end.
  virtual void Write(const std::string& line) = 0;
};

}  // namespace elark
