#include "win32/Win32Registry.h"

#include <windows.h>

#include <vector>

#include "core/AppInfo.h"
#include "core/ports/PlatformError.h"
#include "win32/Win32Text.h"

namespace elark::win32 {

Win32Registry::Win32Registry(std::string parentPath) : parent_(std::move(parentPath)) {}

std::string Win32Registry::SectionPath(const std::string& section) const {
  return parent_ + "\\" + kAppKey + "\\" + section;
}

std::string Win32Registry::Read(const std::string& section, const std::string& key) {
  HKEY h = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, Widen(SectionPath(section)).c_str(), 0, KEY_QUERY_VALUE, &h) != ERROR_SUCCESS)
    return "";
  std::wstring name = Widen(key);
  std::string result;
  DWORD type = 0, size = 0;
  LONG rc = RegQueryValueExW(h, name.c_str(), nullptr, &type, nullptr, &size);
  if (rc == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)) {
    // The reported byte size need not include a terminating NUL, so one extra zeroed unit is
    // allocated; a 10-byte value gets 10 / 2 + 1 = 6 units.
    std::vector<wchar_t> buf(size / sizeof(wchar_t) + 1, L'\0');
    DWORD got = DWORD(buf.size() * sizeof(wchar_t));
    rc = RegQueryValueExW(h, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &got);
    if (rc == ERROR_SUCCESS) result = Narrow(std::wstring(buf.data()));  // stops at the first NUL
  }
  RegCloseKey(h);
  // A missing value (ERROR_FILE_NOT_FOUND) yields an empty string, as does a value that is not a
  // string type; any other failure throws only after the key is closed. That includes the value
  // growing between the two queries.
  if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) throw PlatformError(ErrorDescription(rc), rc);
  return result;
}

void Win32Registry::Write(const std::string& section, const std::string& key, const std::string& value) {
  HKEY h = nullptr;
  LONG rc = RegCreateKeyExW(HKEY_CURRENT_USER, Widen(SectionPath(section)).c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                            nullptr, &h, nullptr);
  if (rc != ERROR_SUCCESS) throw PlatformError(ErrorDescription(rc), rc);
  std::wstring data = Widen(value);
  rc = RegSetValueExW(h, Widen(key).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                      DWORD((data.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(h);
  if (rc != ERROR_SUCCESS) throw PlatformError(ErrorDescription(rc), rc);
}

}  // namespace elark::win32
