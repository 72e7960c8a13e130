#include "win32/Win32Shell.h"

#include <windows.h>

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
  std::wstring cmd = Widen(commandLine);
  // A bare path with spaces is quoted, so that "C:\Program Files\x.exe" cannot start "C:\Program".
  if (!cmd.empty() && cmd.front() != L'"' && cmd.find(L' ') != std::wstring::npos &&
      GetFileAttributesW(cmd.c_str()) != INVALID_FILE_ATTRIBUTES)
    cmd = L"\"" + cmd + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = minimizedNoFocus ? SW_SHOWMINNOACTIVE : SW_SHOWNORMAL;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) ThrowLastError();
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}

void Win32Shell::OpenHelpContents(const std::string& helpFile) {
  std::wstring file = Widen(helpFile);
  if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) ThrowLastError();
  if (!WinHelpW(GetActiveWindow(), file.c_str(), HELP_FINDER, 0)) ThrowLastError();
}

void Win32Shell::QuitHelp(const std::string& helpFile) {
  WinHelpW(nullptr, Widen(helpFile).c_str(), HELP_QUIT, 0);
}

void Win32Random::SeedFromTimeOfDay() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  gen_.seed(unsigned(((t.wHour * 60 + t.wMinute) * 60 + t.wSecond) * 1000 + t.wMilliseconds) ^ GetTickCount());
}

double Win32Random::Next() { return std::uniform_real_distribution<double>(0.0, 1.0)(gen_); }

}  // namespace elark::win32
