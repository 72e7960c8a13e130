#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace elark {

// The file system as core sees it. Paths are Windows paths in UTF-8 (drive
// letters, backslashes); names compare case-insensitively, as on Windows.
// Failures throw PlatformError carrying the platform's own description.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // True when a file (not a folder) exists at exactly this path. Wildcards
  // in the path are not expanded. Never throws.
  virtual bool FileExists(const std::string& path) = 0;
  // True when a folder exists at exactly this path. Never throws.
  virtual bool FolderExists(const std::string& path) = 0;

  // Names (without folder) of the ordinary files matching a pattern such as
  // "C:\sounds\*.WAV": no folders, hidden or system files, in the order the
  // platform gives them. A folder that does not exist or holds no match gives
  // an empty list; other failures (an unreadable drive) throw.
  virtual std::vector<std::string> ListFiles(const std::string& pattern) = 0;
  // The same listing, each name handed to visit as it is found and not kept: for folders of
  // any size. (Unless a platform does better, the names are listed first.)
  virtual void VisitFiles(const std::string& pattern, const std::function<void(std::string_view name)>& visit) {
    for (const std::string& name : ListFiles(pattern)) visit(name);
  }

  // (Named so as not to collide with the Win32 macros DeleteFile, MoveFile.)
  virtual void Delete(const std::string& path) = 0;
  // Renames or moves a file; fails when something already exists at `to`.
  virtual void Rename(const std::string& from, const std::string& to) = 0;
  // Copies a file, replacing a file already at `to`.
  virtual void Copy(const std::string& from, const std::string& to) = 0;
  // Size in bytes of a file.
  virtual std::uint64_t Size(const std::string& path) = 0;

  // The short (8.3) form of a full path, or "" when the platform gives none
  // (for example the file does not exist). Never throws.
  virtual std::string ShortPath(const std::string& path) = 0;

  // The Windows folder as the platform reports it (normally without a
  // closing backslash).
  virtual std::string WindowsFolder() = 0;
  // The folders programs are installed in (on a 64-bit Windows the one for 64-bit
  // programs first, then the one for 32-bit programs), each once, without a closing
  // backslash. Never throws.
  virtual std::vector<std::string> ProgramFolders() = 0;

  // True when the file can be opened for reading (and it is closed again).
  // Never throws.
  virtual bool CanOpenForRead(const std::string& path) = 0;
  // Creates a new, empty file; fails when something already exists there, so
  // that probing a path never truncates a file that is in use.
  virtual void CreateEmptyFile(const std::string& path) = 0;

  // Up to maxCount bytes of a file from offset on; fewer at its end, "" at or past it.
  virtual std::string ReadBytes(const std::string& path, std::uint64_t offset, std::size_t maxCount) = 0;
  // Appends bytes to a file, creating it when there is none.
  virtual void AppendBytes(const std::string& path, const std::string& bytes) = 0;
  // Text that another program wrote in the platform's ANSI code page, as UTF-8.
  // Never throws.
  virtual std::string AnsiText(const std::string& bytes) = 0;

  // The roots of the drives, such as "C:\", in the platform's order.
  virtual std::vector<std::string> Drives() = 0;
  // Names of the folders directly inside a folder (no ".", "..", hidden or
  // system folders), in the platform's order; throws when the folder cannot
  // be read.
  virtual std::vector<std::string> SubFolders(const std::string& folder) = 0;
};

}  // namespace elark
