// testplayer: stands in for an external media player in the end-to-end tests.
//
//   testplayer.exe ANY ARGUMENTS
//     Appends one line to the file named by the environment variable ELARK_TESTPLAYER_LOG
//     (else "testplayer.log" beside the program), in UTF-8 ending in CR LF:
//       show=N|COMMAND LINE
//     where N is the window state it was asked to start in (7: minimised without focus)
//     and COMMAND LINE is its whole command line exactly as given. Then it exits.
#include <windows.h>

#include <string>

namespace {

std::string Utf8(const std::wstring& w) {
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(size_t(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

std::wstring LogPath() {
  wchar_t buf[MAX_PATH * 2] = {};
  DWORD n = GetEnvironmentVariableW(L"ELARK_TESTPLAYER_LOG", buf, MAX_PATH * 2);
  if (n > 0 && n < MAX_PATH * 2) return buf;
  n = GetModuleFileNameW(nullptr, buf, MAX_PATH * 2);
  std::wstring path(buf, n);
  return path.substr(0, path.find_last_of(L'\\') + 1) + L"testplayer.log";
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  STARTUPINFOW si{};
  si.cb = sizeof si;
  GetStartupInfoW(&si);
  const int show = (si.dwFlags & STARTF_USESHOWWINDOW) ? si.wShowWindow : -1;
  const std::string line = "show=" + std::to_string(show) + "|" + Utf8(GetCommandLineW()) + "\r\n";
  HANDLE f = CreateFileW(LogPath().c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  WriteFile(f, line.data(), DWORD(line.size()), &written, nullptr);
  CloseHandle(f);
  return 0;
}
