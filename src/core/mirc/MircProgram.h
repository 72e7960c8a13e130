#pragma once
#include <optional>
#include <string>

#include "core/mirc/MircLink.h"
#include "core/ports/FileSystem.h"

namespace elark {

// mIRC's program file goes by two names: today's releases install "mirc.exe", older ones
// "mIRC32.exe". Wherever the program builds or checks mIRC's path it takes either.
inline constexpr const char* kMircProgramNames[] = {"mirc.exe", "mIRC32.exe"};

// mIRC's program file in a folder (ending with a backslash): the folder and whichever of the
// two names exists there; "mirc.exe" when both do, or neither (what mIRC installs today).
std::string MircProgramIn(FileSystem& files, const std::string& folder);

// The file to start for a configured path: the path itself when it exists; when it names
// one of mIRC's two program files and is not there, the other one in the same folder if that
// exists; otherwise nothing.
std::optional<std::string> ExistingMircProgram(FileSystem& files, const std::string& path);

// The folder (ending with a backslash) that holds mIRC, looked for in this order: the running
// mIRC's own program file, the configured path (as ExistingMircProgram takes it), then the
// usual install folders ("mIRC" in each of the platform's program folders). "" when mIRC is
// found in none of them.
std::string FindMircFolder(MircLink& link, FileSystem& files, const std::string& configured);

}  // namespace elark
