#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace e2e {

// Drops files onto the window under a screen point the way a file manager's drag ends on X:
// the display's drag and drop protocol (XDND), spoken by the native tool xdnd_drop
// (tools/xdnd-drop, built beside the Windows build by the test scripts), offering the files
// as a URI list. Wine turns the drop into what Windows gives the window. False, with the
// reason in InputError(), when no window there took and finished the drop.
bool DropFilesAt(POINT at, const std::vector<std::string>& paths);

}  // namespace e2e
