#include "win32/Win32Shell.h"

#include <windows.h>
#include <shellapi.h>

#include "core/ports/PlatformError.h"
#include "win32/Win32Text.h"

namespace elark::win32 {

namespace {
[[noreturn]] void ThrowLastError() {
  DWORD e = GetLastError();
  throw PlatformError(ErrorDescription(e), long(e));
}
}  // namespace

void Win32Shell::StartProgram(const std::string& commandLine, bool minimizedNoFocus) {
  Start(commandLine, minimizedNoFocus ? SW_SHOWMINNOACTIVE : SW_SHOWNORMAL);
}

void Win32Shell::StartProgramNoFocus(const std::string& commandLine) { Start(commandLine, SW_SHOWNOACTIVATE); }

void Win32Shell::Start(const std::string& commandLine, WORD show) {
  std::wstring cmd = Widen(commandLine);
  // A bare path with spaces is quoted, so that "C:\Program Files\x.exe" cannot start "C:\Program".
  if (!cmd.empty() && cmd.front() != L'"' && cmd.find(L' ') != std::wstring::npos &&
      GetFileAttributesW(cmd.c_str()) != INVALID_FILE_ATTRIBUTES)
    cmd = L"\"" + cmd + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = show;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) ThrowLastError();
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}

void Win32Shell::OpenDocument(const std::string& target, const std::string& workingFolder) {
  std::wstring file = Widen(target), dir = Widen(workingFolder);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.hwnd = Owner();
  info.lpVerb = nullptr;  // the default action
  info.lpFile = file.c_str();
  info.lpDirectory = dir.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&info)) ThrowLastError();
}

namespace {
constexpr UINT kDisplayToc = 0x0001;  // HH_DISPLAY_TOC
constexpr UINT kCloseAll = 0x0012;    // HH_CLOSE_ALL
constexpr DWORD kSearchSystem32 = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32
}  // namespace

void Win32Shell::OpenHelpContents(const std::string& helpFile) {
  std::wstring file = Widen(helpFile);
  if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) ThrowLastError();
  if (!htmlHelp_) {
    // The viewer's library comes from the system folder only, never from beside the program.
    if (!hhctrl_) hhctrl_ = LoadLibraryExW(L"hhctrl.ocx", nullptr, kSearchSystem32);
    if (!hhctrl_) ThrowLastError();
    htmlHelp_ = reinterpret_cast<HtmlHelpFn>(reinterpret_cast<void*>(GetProcAddress(hhctrl_, "HtmlHelpW")));
    if (!htmlHelp_) ThrowLastError();
  }
  SetLastError(0);
  if (!htmlHelp_(Owner(), file.c_str(), kDisplayToc, 0)) {
    const DWORD e = GetLastError();
    if (e) throw PlatformError(ErrorDescription(e), long(e));
    throw PlatformError("The help viewer could not show " + helpFile + ".");
  }
}

void Win32Shell::QuitHelp(const std::string&) {
  // Only a viewer this program started needs telling; nothing is loaded just to close it.
  if (htmlHelp_) htmlHelp_(nullptr, nullptr, kCloseAll, 0);
}

bool Win32Shell::UnderWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

namespace {
bool FolderHasEntries(const std::wstring& folder) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  bool any = false;
  do {
    const std::wstring name = data.cFileName;
    if (name != L"." && name != L"..") any = true;
  } while (!any && FindNextFileW(find, &data));
  FindClose(find);
  return any;
}

std::wstring SystemFolder() {
  wchar_t dir[MAX_PATH] = {};
  const UINT n = GetSystemDirectoryW(dir, MAX_PATH);
  return n && n < MAX_PATH ? std::wstring(dir, n) : std::wstring(L"C:\\windows\\system32");
}
}  // namespace

bool Win32Shell::HelpViewerShowsPages() {
  if (!UnderWine()) return true;
  // The viewer draws its pages with mshtml, which under Wine needs Wine's Gecko. mshtml may
  // be switched off altogether (WINEDLLOVERRIDES="mshtml=", as the project's scripts do: no
  // offer to download Gecko); otherwise Gecko is either installed into the prefix
  // (system32\gecko) or unpacked where Wine's own files are (/usr/share/wine/gecko); these are
  // looked at: starting the engine could bring up Wine's offer to download Gecko.
  const std::wstring system = SystemFolder();
  HMODULE mshtml = LoadLibraryExW(L"mshtml.dll", nullptr, kSearchSystem32);
  if (!mshtml) return false;
  FreeLibrary(mshtml);
  return FolderHasEntries(system + L"\\gecko") || FolderHasEntries(L"\\\\?\\unix\\usr\\share\\wine\\gecko");
}

void Win32Shell::OpenInBrowser(const std::string& page) {
  std::wstring file = Widen(page);
  if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) ThrowLastError();
  if (!UnderWine()) {
    OpenDocument(page, "");
    return;
  }
  // winebrowser turns the Windows path into a file: URL of the Linux path and starts the first
  // browser of HKCU\Software\Wine\WineBrowser "Browsers" that it finds (xdg-open by default).
  Start("\"" + Narrow(SystemFolder()) + "\\winebrowser.exe\" \"" + page + "\"", SW_SHOWNORMAL);
}

void Win32Random::SeedFromTimeOfDay() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  gen_.seed(unsigned(((t.wHour * 60 + t.wMinute) * 60 + t.wSecond) * 1000 + t.wMilliseconds) ^ GetTickCount());
}

double Win32Random::Next() { return std::uniform_real_distribution<double>(0.0, 1.0)(gen_); }

}  // namespace elark::win32
