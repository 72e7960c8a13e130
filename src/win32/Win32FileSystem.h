/*
 * Declares the Win32 file system: the FileSystem port's calls, each carried out with the
 * wide-character Win32 functions on UTF-8 paths and throwing PlatformError on failure, except
 * where a method reports a bool or an empty result instead.
 */
#pragma once
#include <string>
#include <vector>

#include "core/ports/FileSystem.h"

namespace elark::win32 {

// The file system through the wide-character Win32 calls.
class Win32FileSystem : public FileSystem {
 public:
  bool FileExists(const std::string& path) override;
  bool FolderExists(const std::string& path) override;
  // Ordinary files only; a pattern with no match or a missing folder gives an empty list.
  std::vector<std::string> ListFiles(const std::string& pattern) override;
  void VisitFiles(const std::string& pattern, const std::function<void(std::string_view name)>& visit) override;
  void Delete(const std::string& path) override;
  void Rename(const std::string& from, const std::string& to) override;
  void Copy(const std::string& from, const std::string& to) override;
  std::uint64_t Size(const std::string& path) override;
  std::string ShortPath(const std::string& path) override;
  std::string WindowsFolder() override;
  std::vector<std::string> ProgramFolders() override;
  bool CanOpenForRead(const std::string& path) override;
  void CreateEmptyFile(const std::string& path) override;
  std::string ReadBytes(const std::string& path, std::uint64_t offset, std::size_t maxCount) override;
  void AppendBytes(const std::string& path, const std::string& bytes) override;
  std::string AnsiText(const std::string& bytes) override;
  std::vector<std::string> Drives() override;
  // Unlike ListFiles, a missing folder throws here.
  std::vector<std::string> SubFolders(const std::string& folder) override;
};

}  // namespace elark::win32
