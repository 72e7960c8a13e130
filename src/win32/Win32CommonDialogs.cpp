#include "win32/Win32CommonDialogs.h"

#include <commdlg.h>

#include <cstring>
#include <vector>

#include "core/ports/PlatformError.h"
#include "win32/Win32Text.h"

namespace elark::win32 {

namespace {

[[noreturn]] void ThrowLast() {
  const DWORD e = GetLastError();
  throw PlatformError(ErrorDescription(e), long(e));
}

// Global memory holding the bytes, ready to be handed to the clipboard.
HGLOBAL GlobalCopy(const void* bytes, size_t size) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!h) ThrowLast();
  void* p = GlobalLock(h);
  if (!p) {
    GlobalFree(h);
    ThrowLast();
  }
  std::memcpy(p, bytes, size);
  GlobalUnlock(h);
  return h;
}

// Holds the clipboard open; another program may have it for a moment, so a few tries.
class OpenedClipboard {
 public:
  explicit OpenedClipboard(HWND owner) {
    for (int attempt = 0; attempt < 10; ++attempt) {
      if (OpenClipboard(owner)) return;
      Sleep(20);
    }
    ThrowLast();
  }
  ~OpenedClipboard() { CloseClipboard(); }
  OpenedClipboard(const OpenedClipboard&) = delete;
  OpenedClipboard& operator=(const OpenedClipboard&) = delete;
};

void Put(UINT format, HGLOBAL data) {
  if (!SetClipboardData(format, data)) {
    const DWORD e = GetLastError();
    GlobalFree(data);  // still ours when the clipboard refused it
    throw PlatformError(ErrorDescription(e), long(e));
  }
}

}  // namespace

void PutClipboardText(HWND owner, const std::string& text) {
  const std::wstring wide = Widen(text);
  // The ANSI form, made before the clipboard is opened so that nothing fails half-way.
  int n = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), int(wide.size()) + 1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) ThrowLast();
  std::string ansi(size_t(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.c_str(), int(wide.size()) + 1, ansi.data(), n, nullptr, nullptr);
  HGLOBAL unicode = GlobalCopy(wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
  HGLOBAL narrow = nullptr;
  try {
    narrow = GlobalCopy(ansi.data(), ansi.size());
  } catch (...) {
    GlobalFree(unicode);
    throw;
  }
  OpenedClipboard clipboard(owner);
  if (!EmptyClipboard()) {
    GlobalFree(unicode);
    GlobalFree(narrow);
    ThrowLast();
  }
  try {
    Put(CF_UNICODETEXT, unicode);
  } catch (...) {
    GlobalFree(narrow);
    throw;
  }
  Put(CF_TEXT, narrow);
}

std::optional<std::string> AskOpenFile(HWND owner, const OpenFileRequest& request) {
  // "Name|patterns|" pairs become the dialog's NUL-separated list, ended by two NULs.
  std::wstring filter = Widen(request.filter);
  if (!filter.empty() && filter.back() != L'|') filter += L'|';
  for (wchar_t& c : filter)
    if (c == L'|') c = L'\0';
  filter += L'\0';
  const std::wstring title = Widen(request.title);
  const std::wstring extension = Widen(request.defaultExtension);
  std::vector<wchar_t> file(32768, L'\0');

  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter.size() > 1 ? filter.c_str() : nullptr;
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = DWORD(file.size());
  ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
  ofn.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  // The program's own folder stays its current folder whatever the user browses to.
  ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST;
  if (request.fileMustExist) ofn.Flags |= OFN_FILEMUSTEXIST;
  if (request.hideReadOnly) ofn.Flags |= OFN_HIDEREADONLY;
  if (GetOpenFileNameW(&ofn)) return Narrow(file.data());
  const DWORD e = CommDlgExtendedError();
  if (e == 0) return std::nullopt;  // cancelled
  throw PlatformError("The file dialog could not be shown (error " + std::to_string(e) + ").", long(e));
}

}  // namespace elark::win32
