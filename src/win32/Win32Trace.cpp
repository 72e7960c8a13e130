#include "win32/Win32Trace.h"

#include <windows.h>

#include <shellapi.h>

#include "win32/Win32Text.h"

namespace elark::win32 {

void Win32Trace::Write(const std::string& line) {
  // The ANSI form: it is the one Wine shows on its "debugstr" channel (the wide one goes
  // through another channel there), and any debugger on Windows reads it too.
  const std::wstring wide = L"Echolark: " + Widen(line) + L"\n";
  const int n = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return;
  std::string ansi(size_t(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, ansi.data(), n, nullptr, nullptr);
  OutputDebugStringA(ansi.c_str());
}

bool TraceRequested(const wchar_t* commandLine) {
  wchar_t value[8] = {};
  const DWORD n = GetEnvironmentVariableW(L"ELARK_TRACE", value, 8);
  if (n > 0 && !(n == 1 && value[0] == L'0')) return true;
  if (!commandLine || !*commandLine) return false;
  int count = 0;
  LPWSTR* args = CommandLineToArgvW(commandLine, &count);
  if (!args) return false;
  bool wanted = false;
  for (int i = 0; i < count; ++i)
    if (lstrcmpiW(args[i], L"/trace") == 0 || lstrcmpiW(args[i], L"-trace") == 0) wanted = true;
  LocalFree(args);
  return wanted;
}

}  // namespace elark::win32
