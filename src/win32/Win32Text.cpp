/*
 * Converts between UTF-8 std::string and UTF-16 std::wstring with the Win32 code page functions,
 * and turns system error codes into text for PlatformError messages.
 */
#include "win32/Win32Text.h"

namespace elark::win32 {

std::wstring Widen(const std::string& utf8) {
  if (utf8.empty()) return {};
  // A first call with no buffer returns the length needed in units, and a second call fills a
  // string of exactly that size; empty input returns before, since a zero length would make the
  // call fail.
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
  std::wstring w(n, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), w.data(), n);
  return w;
}

std::string Narrow(const std::wstring& wide) {
  if (wide.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string s(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), s.data(), n, nullptr, nullptr);
  return s;
}

std::string ErrorDescription(DWORD code) {
  wchar_t* buf = nullptr;
  DWORD len = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, code, 0, reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
  std::wstring text = len && buf ? std::wstring(buf, len) : L"";
  if (buf) LocalFree(buf);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
  // When the system has no text for the code, or the text holds only line breaks and spaces, the
  // result is "Error " and the number, such as "Error 1234".
  if (text.empty()) return "Error " + std::to_string(code);
  return Narrow(text);
}

}  // namespace elark::win32
