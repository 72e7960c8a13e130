#pragma once
#include <string>

#include "core/ports/TraceSink.h"

namespace elark::win32 {

// The program's trace to the debugger's output: each line with OutputDebugStringA (in the
// ANSI code page), prefixed "Echolark: ". Under Wine, WINEDEBUG=+debugstr shows it on the
// terminal.
class Win32Trace : public TraceSink {
 public:
  void Write(const std::string& line) override;
};

// Whether the user asked for the trace: the command-line flag "/trace" (or "-trace"), or the
// environment variable ELARK_TRACE set to anything but "" or "0".
bool TraceRequested(const wchar_t* commandLine);

}  // namespace elark::win32
