/*
 * Drops files onto a screen point by running the native xdnd_drop tool through Wine's start.exe.
 * Wine's wine_get_unix_file_name turns the tool's path under the build folder, and each file, into
 * a Unix path. The point and the quoted paths then become start's command line, and the run's exit
 * code decides the result, with every failure recorded through Refuse.
 */
#include "Drop.h"

#include "Driver.h"
#include "Input.h"

namespace e2e {

namespace {

// The Unix path Wine gives a Windows path, "" when it gives none.
std::string UnixPath(const std::string& windowsPath) {
  using ToUnix = char*(CDECL*)(LPCWSTR);
  // Looked up once per process; it is null where kernel32 has no such export, and then every path
  // gives "".
  static const auto toUnix = reinterpret_cast<ToUnix>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!toUnix) return "";
  char* unix = toUnix(W(windowsPath).c_str());
  if (!unix) return "";
  std::string out(unix);
  // The Unix name comes on the process heap, so it is copied before it is freed.
  HeapFree(GetProcessHeap(), 0, unix);
  return out;
}

}  // namespace

bool DropFilesAt(POINT at, const std::vector<std::string>& paths) {
  // A Unix program is started through Wine's start, which waits for it and gives its code.
  const std::string tool = UnixPath(BuildDir() + "\\..\\native-tools\\xdnd_drop");
  if (tool.empty()) return Refuse("Wine gives no Unix path for the build folder");
  wchar_t system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  const std::string start = U(system) + "\\start.exe";
  // xdnd_drop takes the x and y of the point first, then one quoted Unix path for each file.
  std::string args = "/wait /unix \"" + tool + "\" " + std::to_string(at.x) + " " + std::to_string(at.y);
  for (const std::string& p : paths) {
    const std::string unix = UnixPath(p);
    if (unix.empty()) return Refuse("Wine gives no Unix path for " + p);
    args += " \"" + unix + "\"";
  }
  Process drop = Process::Start(start, args);
  if (!drop.Id()) return Refuse("cannot start " + start + " (error " + std::to_string(GetLastError()) + ")");
  if (!drop.WaitExit(30000)) {
    // Killed so that a drop that hangs does not outlive the test.
    drop.Kill();
    return Refuse("the drop did not end within 30 s");
  }
  // With /wait, start's exit code is the tool's own, so any nonzero code means the drop was
  // refused or not finished.
  if (drop.ExitCode() != 0) return Refuse("the drop was not taken (xdnd_drop exit code " + std::to_string(drop.ExitCode()) + ")");
  return true;
}

}  // namespace e2e
