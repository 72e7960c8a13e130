/*
 * Carries out the FileSystem port with the wide-character Win32 calls: each UTF-8 path is widened
 * for the call, and each name or path returned is narrowed back. Failures throw PlatformError with
 * the system's description and error code. Listings run through FindEach, which holds the find
 * handle in a ScopedHandle and hands each kept name on as it is found; Find gathers those names
 * into a vector.
 */
#include "win32/Win32FileSystem.h"

#include <windows.h>

#include <algorithm>

#include "core/ports/PlatformError.h"
#include "win32/Win32Text.h"

namespace elark::win32 {

namespace {

[[noreturn]] void ThrowError(DWORD code) { throw PlatformError(ErrorDescription(code), long(code)); }
[[noreturn]] void ThrowLastError() { ThrowError(GetLastError()); }

// A handle closed with Close when it goes out of scope.
template <BOOL(WINAPI* Close)(HANDLE)>
class ScopedHandle {
 public:
  explicit ScopedHandle(HANDLE h) : h_(h) {}
  // INVALID_HANDLE_VALUE is what both FindFirstFileExW and CreateFileW return on failure, so a
  // failed open is never closed.
  ~ScopedHandle() {
    if (h_ != INVALID_HANDLE_VALUE) Close(h_);
  }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};
using FindHandle = ScopedHandle<FindClose>;
using FileHandle = ScopedHandle<CloseHandle>;

// Entries with any of these attributes are left out of ListFiles and VisitFiles.
constexpr DWORD kNotOrdinary = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// Every entry matching a pattern whose attributes pass `keep`. A pattern that
// matches nothing, or a folder that does not exist, gives an empty list when
// `missingIsEmpty`; any other failure throws.
// Hands each kept entry's name to take as it is found.
template <typename Keep, typename Take>
void FindEach(const std::wstring& pattern, FINDEX_SEARCH_OPS search, bool missingIsEmpty, Keep keep, Take take) {
  WIN32_FIND_DATAW data{};
  FindHandle h(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, search, nullptr, 0));
  if (h.get() == INVALID_HANDLE_VALUE) {
    DWORD err = GetLastError();
    // A pattern with no match always gives no entries; a missing folder gives none only when
    // missingIsEmpty, and otherwise throws like any other error.
    if (err == ERROR_FILE_NOT_FOUND || err == ERROR_NO_MORE_FILES || (missingIsEmpty && err == ERROR_PATH_NOT_FOUND))
      return;
    ThrowError(err);
  }
  do {
    if (keep(data)) take(Narrow(data.cFileName));
  } while (FindNextFileW(h.get(), &data));
  // FindNextFileW ends the loop by failing, and only ERROR_NO_MORE_FILES means the listing is
  // complete; any other error throws after earlier names were already handed to take.
  DWORD err = GetLastError();
  if (err != ERROR_NO_MORE_FILES) ThrowError(err);
}

template <typename Keep>
std::vector<std::string> Find(const std::wstring& pattern, FINDEX_SEARCH_OPS search, bool missingIsEmpty, Keep keep) {
  std::vector<std::string> out;
  FindEach(pattern, search, missingIsEmpty, keep, [&](std::string name) { out.push_back(std::move(name)); });
  return out;
}

bool IsOrdinaryFile(const WIN32_FIND_DATAW& d) { return (d.dwFileAttributes & kNotOrdinary) == 0; }

}  // namespace

bool Win32FileSystem::FileExists(const std::string& path) {
  // GetFileAttributesW takes the path literally: no wildcard expansion.
  DWORD attr = GetFileAttributesW(Widen(path).c_str());
  // A folder, a missing path and any failure to read the attributes all give false.
  return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32FileSystem::FolderExists(const std::string& path) {
  DWORD attr = GetFileAttributesW(Widen(path).c_str());
  return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::string> Win32FileSystem::ListFiles(const std::string& pattern) {
  return Find(Widen(pattern), FindExSearchNameMatch, true, IsOrdinaryFile);
}

void Win32FileSystem::VisitFiles(const std::string& pattern, const std::function<void(std::string_view name)>& visit) {
  FindEach(Widen(pattern), FindExSearchNameMatch, true, IsOrdinaryFile,
           [&](const std::string& name) { visit(name); });
}

void Win32FileSystem::Delete(const std::string& path) {
  if (!DeleteFileW(Widen(path).c_str())) ThrowLastError();
}

void Win32FileSystem::Rename(const std::string& from, const std::string& to) {
  // MoveFileW refuses to replace an existing file, which is what we want.
  if (!MoveFileW(Widen(from).c_str(), Widen(to).c_str())) ThrowLastError();
}

void Win32FileSystem::Copy(const std::string& from, const std::string& to) {
  // FALSE lets the copy overwrite an existing destination, unlike Rename.
  if (!CopyFileW(Widen(from).c_str(), Widen(to).c_str(), FALSE)) ThrowLastError();
}

std::uint64_t Win32FileSystem::Size(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(Widen(path).c_str(), GetFileExInfoStandard, &data)) ThrowLastError();
  // Joins the two 32-bit halves: high 1 and low 5 give 4294967301.
  return (std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::string Win32FileSystem::ShortPath(const std::string& path) {
  std::wstring wide = Widen(path);
  // Sized from the platform's answer, so a long path is not cut off.
  DWORD needed = GetShortPathNameW(wide.c_str(), nullptr, 0);
  // Without a buffer the call gives the size needed, terminator included; with one it gives the
  // length without it, or a larger size if the path grew meanwhile. So for needed 20, a success
  // returns 19 and is kept, while 20 or more retries at that size, at most three times; every
  // failure gives an empty string.
  for (int attempt = 0; needed != 0 && attempt < 3; ++attempt) {
    std::wstring buf(needed, L'\0');
    DWORD len = GetShortPathNameW(wide.c_str(), buf.data(), needed);
    if (len == 0) break;
    if (len < needed) {
      buf.resize(len);
      return Narrow(buf);
    }
    needed = len;
  }
  return "";
}

std::string Win32FileSystem::WindowsFolder() {
  std::wstring buf(MAX_PATH, L'\0');
  UINT len = GetWindowsDirectoryW(buf.data(), UINT(buf.size()));
  if (len == 0) ThrowLastError();
  // A result of at least the buffer size is the size needed, terminator included, so the buffer
  // grows to it and the call is made once more.
  if (len >= buf.size()) {
    buf.assign(len, L'\0');
    len = GetWindowsDirectoryW(buf.data(), UINT(buf.size()));
    if (len == 0 || len >= buf.size()) ThrowLastError();
  }
  buf.resize(len);
  return Narrow(buf);
}

std::vector<std::string> Win32FileSystem::ProgramFolders() {
  // A 32-bit program sees "ProgramFiles" as the folder of 32-bit programs; the one of
  // 64-bit programs is "ProgramW6432" (absent on a 32-bit Windows).
  std::vector<std::string> out;
  for (const wchar_t* name : {L"ProgramW6432", L"ProgramFiles(x86)", L"ProgramFiles"}) {
    wchar_t buf[MAX_PATH] = {};
    const DWORD len = GetEnvironmentVariableW(name, buf, MAX_PATH);
    // An unset variable gives 0 and a value too long for the buffer gives its needed size; both
    // are skipped.
    if (len == 0 || len >= MAX_PATH) continue;
    std::string folder = Narrow(std::wstring(buf, len));
    while (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
    // Compared without case, so a folder named by two variables is listed once, under the first of
    // them.
    const bool known = std::any_of(out.begin(), out.end(), [&](const std::string& f) {
      return CompareStringOrdinal(Widen(f).c_str(), -1, Widen(folder).c_str(), -1, TRUE) == CSTR_EQUAL;
    });
    if (!known) out.push_back(folder);
  }
  return out;
}

bool Win32FileSystem::CanOpenForRead(const std::string& path) {
  // Share everything: mIRC may hold the file open while it writes to it.
  HANDLE h = CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  // True only when the file opens for reading and its handle closes again; nothing is read.
  return CloseHandle(h) != 0;
}

void Win32FileSystem::CreateEmptyFile(const std::string& path) {
  // CREATE_NEW fails when the file already exists, so an existing file is never emptied and the
  // call throws instead.
  HANDLE h = CreateFileW(Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) ThrowLastError();
  if (!CloseHandle(h)) ThrowLastError();
}

std::string Win32FileSystem::ReadBytes(const std::string& path, std::uint64_t offset, std::size_t maxCount) {
  FileHandle h(CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (h.get() == INVALID_HANDLE_VALUE) ThrowLastError();
  LARGE_INTEGER at;
  at.QuadPart = LONGLONG(offset);
  if (!SetFilePointerEx(h.get(), at, nullptr, FILE_BEGIN)) ThrowLastError();
  std::string out;
  // One ReadFile takes at most a DWORD's worth; callers ask for far less.
  const DWORD want = DWORD(std::min<std::size_t>(maxCount, 1u << 30));
  out.resize(want);
  DWORD got = 0;
  if (want && !ReadFile(h.get(), out.data(), want, &got, nullptr)) ThrowLastError();
  out.resize(got);
  return out;
}

void Win32FileSystem::AppendBytes(const std::string& path, const std::string& bytes) {
  // FILE_APPEND_DATA puts every write at the end of the file, OPEN_ALWAYS creates the file when it
  // is missing, and others may only read it meanwhile.
  FileHandle h(CreateFileW(Widen(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
  if (h.get() == INVALID_HANDLE_VALUE) ThrowLastError();
  size_t done = 0;
  while (done < bytes.size()) {
    // Written in pieces of at most 1 MiB; a write that takes nothing throws rather than looping
    // for ever.
    const DWORD chunk = DWORD(std::min<size_t>(bytes.size() - done, 1u << 20));
    DWORD written = 0;
    if (!WriteFile(h.get(), bytes.data() + done, chunk, &written, nullptr)) ThrowLastError();
    if (written == 0) ThrowError(ERROR_WRITE_FAULT);
    done += written;
  }
}

std::string Win32FileSystem::AnsiText(const std::string& bytes) {
  // Empty input, and input too long for an int count, give an empty string.
  if (bytes.empty() || bytes.size() > 0x7FFFFFFF) return {};
  const int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(bytes.size()), nullptr, 0);
  if (n <= 0) return {};
  std::wstring w(size_t(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(bytes.size()), w.data(), n);
  return Narrow(w);
}

std::vector<std::string> Win32FileSystem::Drives() {
  DWORD needed = GetLogicalDriveStringsW(0, nullptr);
  if (needed == 0) ThrowLastError();
  // The reply is a run of NUL-terminated roots ending in an empty one; a larger answer on the
  // second call means drives appeared in between.
  std::wstring buf(needed + 1, L'\0');
  DWORD len = GetLogicalDriveStringsW(DWORD(buf.size()), buf.data());
  if (len == 0) ThrowLastError();
  if (len > buf.size()) ThrowError(ERROR_INSUFFICIENT_BUFFER);
  std::vector<std::string> out;
  for (const wchar_t* p = buf.c_str(); *p; p += wcslen(p) + 1) out.push_back(Narrow(p));
  return out;
}

std::vector<std::string> Win32FileSystem::SubFolders(const std::string& folder) {
  std::wstring pattern = Widen(folder);
  if (pattern.empty() || pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  // A missing folder is an error here: the picker must tell the user.
  return Find(pattern, FindExSearchLimitToDirectories, false, [](const WIN32_FIND_DATAW& d) {
    if (!(d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    if (d.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) return false;
    std::wstring name = d.cFileName;
    return name != L"." && name != L"..";
  });
}

}  // namespace elark::win32
