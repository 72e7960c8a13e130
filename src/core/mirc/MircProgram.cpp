/*
 * Resolves mIRC's program path when its file may be named either "mirc.exe" or "mIRC32.exe".
 * ExistingMircProgram checks a configured path and, if that file is missing, tries the other name
 * in the same folder. FindMircFolder relies on it: it tries the running mIRC first, then the
 * configured path, then a "mIRC" folder under each program folder, comparing names without regard
 * to case.
 */
#include "core/mirc/MircProgram.h"

#include "text/Text.h"

namespace elark {

std::string MircProgramIn(FileSystem& files, const std::string& folder) {
  const std::string base = WithClosingBackslash(folder);
  for (const char* name : kMircProgramNames) {
    if (files.FileExists(base + name)) return base + name;
  }
  // Neither name exists here, so the result names a file that is not there yet.
  return base + kMircProgramNames[0];
}

std::optional<std::string> ExistingMircProgram(FileSystem& files, const std::string& path) {
  if (path.empty()) return std::nullopt;
  if (files.FileExists(path)) return path;
  const std::string folder = FolderPart(path);
  // What follows the folder part is the bare file name, the only part compared with the known
  // names.
  const std::string name = path.substr(folder.size());
  bool isMirc = false;
  // A name such as "MIRC.EXE" still counts as one of mIRC's files.
  for (const char* known : kMircProgramNames) isMirc = isMirc || CompareNoCase(name, known) == 0;
  if (!isMirc) return std::nullopt;
  for (const char* other : kMircProgramNames) {
    // Skips the name the path already has, since that file was just found missing.
    if (CompareNoCase(name, other) != 0 && files.FileExists(folder + other)) return folder + other;
  }
  return std::nullopt;
}

std::string FindMircFolder(MircLink& link, FileSystem& files, const std::string& configured) {
  // An empty result, when mIRC is not running, moves on to the configured path.
  const std::string running = FolderPart(link.RunningMircProgram());
  if (!running.empty()) return running;
  if (const auto program = ExistingMircProgram(files, configured)) {
    const std::string folder = FolderPart(*program);
    if (!folder.empty()) return folder;
  }
  for (const std::string& programs : files.ProgramFolders()) {
    // A blank program folder would turn into the relative path "mIRC\", so it is skipped.
    if (programs.empty()) continue;
    const std::string folder = WithClosingBackslash(programs) + "mIRC\\";
    for (const char* name : kMircProgramNames) {
      if (files.FileExists(folder + name)) return folder;
    }
  }
  return "";
}

}  // namespace elark
