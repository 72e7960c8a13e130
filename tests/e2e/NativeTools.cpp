#include "NativeTools.h"

#include <cstdio>

#include "Driver.h"
#include "Input.h"

namespace e2e {

namespace {

// The Unix path Wine gives a Windows path, "" when it gives none.
std::string UnixPath(const std::string& windowsPath) {
  using ToUnix = char*(CDECL*)(LPCWSTR);
  static const auto toUnix = reinterpret_cast<ToUnix>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!toUnix) return "";
  char* unix = toUnix(W(windowsPath).c_str());
  if (!unix) return "";
  std::string out(unix);
  HeapFree(GetProcessHeap(), 0, unix);
  return out;
}

// Runs a native tool of build/native-tools with these arguments (already quoted) through
// Wine's start, waiting up to ms for start; "" when start ended with code 0, else why not.
// Start may come back before the Unix program has finished: what it makes is waited for.
std::string RunNativeTool(const std::string& name, const std::string& arguments, DWORD ms) {
  const std::string tool = UnixPath(BuildDir() + "\\..\\native-tools\\" + name);
  if (tool.empty()) return "Wine gives no Unix path for the build folder";
  // A Unix program is started through Wine's start, which waits for it and gives its code.
  wchar_t system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  const std::string start = U(system) + "\\start.exe";
  Process run = Process::Start(start, "/wait /unix \"" + tool + "\" " + arguments);
  if (!run.Id()) return "cannot start " + start + " (error " + std::to_string(GetLastError()) + ")";
  if (!run.WaitExit(ms)) {
    run.Kill();
    return name + " did not end within " + std::to_string(ms / 1000) + " s";
  }
  if (run.ExitCode() != 0) return name + " ended with exit code " + std::to_string(run.ExitCode());
  return "";
}

}  // namespace

bool DropFilesAt(POINT at, const std::vector<std::string>& paths) {
  std::string args = std::to_string(at.x) + " " + std::to_string(at.y);
  for (const std::string& p : paths) {
    const std::string unix = UnixPath(p);
    if (unix.empty()) return Refuse("Wine gives no Unix path for " + p);
    args += " \"" + unix + "\"";
  }
  const std::string failed = RunNativeTool("xdnd_drop", args, 30000);
  // Exit code 1: no window there took and finished the drop.
  return failed.empty() || Refuse("the drop was not taken: " + failed);
}

bool MakeManyNames(const std::string& folder, int count, const std::string& source, const std::string& prefix) {
  // The folder's parent is there, the folder itself not yet: Wine gives Unix paths for both.
  const std::string unixFolder = UnixPath(folder), unixSource = UnixPath(source);
  if (unixFolder.empty() || unixSource.empty()) return Refuse("Wine gives no Unix path for " + folder + " or " + source);
  const std::string failed = RunNativeTool(
      "many_files", "\"" + unixFolder + "\" " + std::to_string(count) + " \"" + unixSource + "\" \"" + prefix + "\"", 120000);
  if (!failed.empty()) return Refuse(failed);
  // The tool makes the names in order: the last one there means all are.
  char last[16];
  std::snprintf(last, sizeof last, "%06d", count - 1);
  const std::string lastName = prefix + last + source.substr(source.find_last_of('.'));
  if (count > 0 && !WaitFor([&] { return GetFileAttributesW(W(folder + "\\" + lastName).c_str()) != INVALID_FILE_ATTRIBUTES; },
                            120000))
    return Refuse("many_files did not make " + lastName + " in " + folder + " within 120 s");
  return true;
}

}  // namespace e2e
