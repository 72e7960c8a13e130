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

void Win32Random::SeedFromTimeOfDay() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  gen_.seed(unsigned(((t.wHour * 60 + t.wMinute) * 60 + t.wSecond) * 1000 + t.wMilliseconds) ^ GetTickCount());
}

double Win32Random::Next() { return std::uniform_real_distribution<double>(0.0, 1.0)(gen_); }

}  // namespace elark::win32
