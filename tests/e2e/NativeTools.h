#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace e2e {

// What the end-to-end tests do through native programs (built beside the Windows build by
// the test scripts, in build/native-tools, and started through Wine's start /unix), where
// Wine has no way or only a slow one.

// Drops files onto the window under a screen point the way a file manager's drag ends on X:
// the display's drag and drop protocol (XDND), spoken by the native tool xdnd_drop
// (tools/xdnd-drop, built beside the Windows build by the test scripts), offering the files
// as a URI list. Wine turns the drop into what Windows gives the window. False, with the
// reason in InputError(), when no window there took and finished the drop.
bool DropFilesAt(POINT at, const std::vector<std::string>& paths);

// Fills a new folder with count names for the file source, prefix000000.ext on (six digits,
// the source's extension), as hard links made by the native tool many_files (tools/many-files):
// a collection of a hundred thousand sounds in a moment, where Wine's own file creation
// takes minutes at that size. False, with the reason in InputError(), when they were not made.
bool MakeManyNames(const std::string& folder, int count, const std::string& source, const std::string& prefix);

}  // namespace e2e
