#pragma once
#include <windows.h>

#include <string>

namespace elark::win32 {

std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& wide);
// The platform's description of an error code, without the trailing line break.
std::string ErrorDescription(DWORD code);

}  // namespace elark::win32
