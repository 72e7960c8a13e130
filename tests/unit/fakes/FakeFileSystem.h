/*
 * An in-memory Windows file system: a flat vector of entries, each a file or a folder with its
 * full path, searched in order by a key that ignores ASCII case. Adding a file or folder first
 * makes any missing parent folders. Deleting removes files only, and renaming a folder rewrites
 * the paths of everything under it. Each port call first checks the failure list set by Fail:
 * calls that throw raise PlatformError with the given text and code, and the others return their
 * empty answer. Errors the fake raises itself carry a numeric code beside the message.
 */
#pragma once
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/ports/FileSystem.h"
#include "core/ports/PlatformError.h"

namespace elark::test {

// The operations of FakeFileSystem that a test can make fail.
enum class FsOp { ListFiles, Delete, Rename, Size, ShortPath, WindowsFolder, CanOpenForRead, CreateEmptyFile, Drives, SubFolders,
                  ReadBytes, AppendBytes };

// What a fake file or folder is like besides its path.
struct FakeFileOptions {
  // Size reports this only while content is empty.
  std::uint64_t size = 0;
  bool hidden = false;
  bool system = false;
  std::string shortName;    // the 8.3 name; "" when the entry has none
  bool unreadable = false;  // opening for reading fails
};

// An in-memory Windows file system: paths with drive letters and backslashes,
// names compared case-insensitively (ASCII), entries kept in the order they
// were made, which is the order listings give them.
class FakeFileSystem : public FileSystem {
 public:
  using FileOptions = FakeFileOptions;

  struct Entry {
    std::string path;  // as given, without a closing backslash
    bool folder = false;
    FileOptions options;
    std::string content;  // what ReadBytes reads and AppendBytes adds to
  };

  // What WindowsFolder returns; a test may set it.
  std::string windowsFolder = "C:\\WINDOWS";
  std::vector<std::string> drives = {"C:\\"};
  std::vector<std::string> programFolders = {"C:\\Program Files", "C:\\Program Files (x86)"};

  // Adds a file, making its folders as needed; replaces an existing file.
  FakeFileSystem& AddFile(const std::string& path, FileOptions options = {}) {
    // Parents are made even if the file already exists. An existing file then keeps its place and
    // its content; only its options are replaced.
    AddParents(path);
    if (Entry* e = Find(path)) {
      e->options = options;
      return *this;
    }
    entries_.push_back({Clean(path), false, options});
    return *this;
  }
  // Keeps every other option at its default.
  FakeFileSystem& AddFile(const std::string& path, std::uint64_t size) { return AddFile(path, FileOptions{.size = size}); }

  // Adds a file holding these bytes, or gives an existing one these bytes.
  FakeFileSystem& AddTextFile(const std::string& path, const std::string& content) {
    // AddFile keeps existing content, so the bytes are set afterwards, and Find cannot miss right
    // after AddFile.
    AddFile(path);
    Find(path)->content = content;
    return *this;
  }
  // The bytes of a file; "" when there is none.
  std::string Content(const std::string& path) const {
    const Entry* e = FindConst(path);
    return e ? e->content : std::string();
  }

  FakeFileSystem& AddFolder(const std::string& path, FileOptions options = {}) {
    AddParents(path);
    // An existing entry at this path, even a file, is left as it is.
    if (!Find(path)) entries_.push_back({Clean(path), true, options});
    return *this;
  }

  // Takes a folder away with everything in it (a drive or a share going offline).
  void RemoveFolder(const std::string& path) {
    // Matches the folder and anything under it by key plus backslash, so removing C:\a leaves
    // C:\ab.
    const std::string k = Key(path);
    std::erase_if(entries_, [&](const Entry& e) {
      const std::string ek = Key(e.path);
      return ek == k || ek.rfind(k + "\\", 0) == 0;
    });
  }

  // Makes `op` fail with `description`, for every path or only for `path`
  // (for Rename: the source path). Operations that never throw give their
  // "nothing" answer instead (false, "").
  void Fail(FsOp op, std::string description, std::string path = "", long code = 0) {
    // Failures are kept in the order added. The first match wins, and an empty path matches every
    // path.
    failures_.push_back({op, std::move(path), std::move(description), code});
  }
  void ClearFailures() { failures_.clear(); }

  bool Has(const std::string& path) const { return FindConst(path) != nullptr; }
  std::vector<std::string> Paths() const {
    std::vector<std::string> out;
    for (const auto& e : entries_) out.push_back(e.path);
    return out;
  }

  // FileSystem
  bool FileExists(const std::string& path) override {
    const Entry* e = FindConst(path);
    return e && !e->folder;
  }
  bool FolderExists(const std::string& path) override {
    return IsRoot(Clean(path)) || (FindConst(path) && FindConst(path)->folder);
  }

  std::vector<std::string> ListFiles(const std::string& pattern) override {
    Check(FsOp::ListFiles, pattern);
    // The pattern is folder\mask. For example, C:\Sounds\*.wav gives the names of files directly
    // in C:\Sounds, skipping folders, hidden and system files, and anything in subfolders.
    auto slash = pattern.rfind('\\');
    std::string folder = slash == std::string::npos ? "" : pattern.substr(0, slash);
    std::string mask = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    std::vector<std::string> out;
    for (const auto& e : entries_) {
      if (e.folder || e.options.hidden || e.options.system) continue;
      if (Key(ParentOf(e.path)) != Key(folder)) continue;
      std::string name = NameOf(e.path);
      // Mask and name are both upper-cased, so ? and * match regardless of ASCII case.
      if (WildMatch(Key(mask), Key(name))) out.push_back(name);
    }
    return out;
  }

  void Delete(const std::string& path) override {
    Check(FsOp::Delete, path);
    Entry* e = Find(path);
    if (!e) Throw(2, "The system cannot find the file specified.");
    if (e->folder) Throw(5, "Access is denied.");
    // Turns the entry pointer back into an index, because the vector is erased by iterator.
    entries_.erase(entries_.begin() + (e - entries_.data()));
  }

  void Rename(const std::string& from, const std::string& to) override {
    Check(FsOp::Rename, from);
    Entry* e = Find(from);
    if (!e) Throw(2, "The system cannot find the file specified.");
    // Refuses to rename onto an existing entry unless it is the same entry in other case, as with
    // a.wav to A.WAV.
    if (Find(to) && Key(from) != Key(to)) Throw(183, "Cannot create a file when that file already exists.");
    if (!FolderExists(ParentOf(Clean(to)))) Throw(3, "The system cannot find the path specified.");
    // Children are matched by the upper-cased old path plus backslash, then given newPath followed
    // by the rest of their own path from that backslash. For example, C:\a to C:\z turns
    // C:\a\b.wav into C:\z\b.wav.
    std::string oldKey = Key(from) + "\\";
    std::string newPath = Clean(to);
    if (e->folder) {
      for (auto& child : entries_)
        if (Key(child.path).rfind(oldKey, 0) == 0) child.path = newPath + child.path.substr(oldKey.size() - 1);
    }
    // The entry keeps its place in the order; only its path changes.
    Find(from)->path = newPath;
  }

  std::uint64_t Size(const std::string& path) override {
    Check(FsOp::Size, path);
    const Entry* e = FindConst(path);
    if (!e || e->folder) Throw(2, "The system cannot find the file specified.");
    // Content, when set, decides the size. For example, AddFile(p, 500) reports 500 until
    // AddTextFile gives the file bytes.
    return e->content.empty() ? e->options.size : e->content.size();
  }

  std::string ShortPath(const std::string& path) override {
    // Fails quietly with an empty string instead of throwing.
    if (Failing(FsOp::ShortPath, path)) return "";
    std::string clean = Clean(path);
    if (!FindConst(clean)) return "";
    std::string out;
    std::string prefix;
    size_t start = 0;
    // Walks each part of the path, showing an entry's short name where it has one and its stored
    // name otherwise. The drive part has no entry and stays as written. For example, a folder
    // C:\Program Files with shortName PROGRA~1 turns C:\Program Files\x.wav into
    // C:\PROGRA~1\x.wav.
    while (start <= clean.size()) {
      size_t end = clean.find('\\', start);
      if (end == std::string::npos) end = clean.size();
      std::string part = clean.substr(start, end - start);
      prefix = prefix.empty() ? part : prefix + "\\" + part;
      const Entry* e = FindConst(prefix);
      std::string shown = e ? (e->options.shortName.empty() ? NameOf(e->path) : e->options.shortName) : part;
      out = out.empty() ? shown : out + "\\" + shown;
      start = end + 1;
    }
    return out;
  }

  std::string WindowsFolder() override {
    Check(FsOp::WindowsFolder, "");
    return windowsFolder;
  }

  std::vector<std::string> ProgramFolders() override { return programFolders; }

  bool CanOpenForRead(const std::string& path) override {
    if (Failing(FsOp::CanOpenForRead, path)) return false;
    const Entry* e = FindConst(path);
    return e && !e->folder && !e->options.unreadable;
  }

  void CreateEmptyFile(const std::string& path) override {
    Check(FsOp::CreateEmptyFile, path);
    // Refuses any existing entry, file or folder.
    if (FindConst(path)) Throw(80, "The file exists.");
    if (!FolderExists(ParentOf(Clean(path)))) Throw(3, "The system cannot find the path specified.");
    entries_.push_back({Clean(path), false, {}});
  }

  std::string ReadBytes(const std::string& path, std::uint64_t offset, std::size_t maxCount) override {
    Check(FsOp::ReadBytes, path);
    const Entry* e = FindConst(path);
    if (!e || e->folder) Throw(2, "The system cannot find the file specified.");
    if (e->options.unreadable) Throw(32, "The process cannot access the file because it is being used by another process.");
    // An offset at or past the end reads nothing; otherwise up to maxCount bytes from offset.
    if (offset >= e->content.size()) return {};
    return e->content.substr(size_t(offset), maxCount);
  }

  void AppendBytes(const std::string& path, const std::string& bytes) override {
    Check(FsOp::AppendBytes, path);
    Entry* e = Find(path);
    // A missing file is made only if its folder exists; unlike AddFile, no parent folders are
    // made.
    if (!e) {
      if (!FolderExists(ParentOf(Clean(path)))) Throw(3, "The system cannot find the path specified.");
      entries_.push_back({Clean(path), false, {}, {}});
      e = &entries_.back();
    }
    if (e->folder) Throw(5, "Access is denied.");
    e->content += bytes;
  }

  // The fake's ANSI code page is Latin-1: each byte is the character of that number.
  std::string AnsiText(const std::string& bytes) override {
    std::string out;
    for (unsigned char c : bytes) {
      // Bytes below 0x80 pass through. Each higher byte becomes its two-byte UTF-8 form, e.g. 0xE9
      // becomes C3 A9.
      if (c < 0x80) {
        out += char(c);
      } else {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
      }
    }
    return out;
  }

  std::vector<std::string> Drives() override {
    Check(FsOp::Drives, "");
    return drives;
  }

  std::vector<std::string> SubFolders(const std::string& folder) override {
    Check(FsOp::SubFolders, folder);
    if (!FolderExists(folder)) Throw(3, "The system cannot find the path specified.");
    std::vector<std::string> out;
    for (const auto& e : entries_)
      if (e.folder && !e.options.hidden && !e.options.system && Key(ParentOf(e.path)) == Key(Clean(folder)))
        out.push_back(NameOf(e.path));
    return out;
  }

 private:
  struct Failure {
    FsOp op;
    std::string path;
    std::string description;
    long code;
  };

  // Upper-cases ASCII letters only; bytes above 0x7F are compared as they are.
  static std::string Key(const std::string& path) {
    std::string k = Clean(path);
    std::transform(k.begin(), k.end(), k.begin(), [](unsigned char c) { return char(c >= 'a' && c <= 'z' ? c - 32 : c); });
    return k;
  }
  // Drops a closing backslash, so "C:\a\" and "C:\a" name one folder; a
  // drive root is kept as "C:".
  static std::string Clean(const std::string& path) {
    std::string p = path;
    while (!p.empty() && p.back() == '\\') p.pop_back();
    return p;
  }
  static bool IsRoot(const std::string& clean) { return clean.size() == 2 && clean[1] == ':'; }
  static std::string ParentOf(const std::string& clean) {
    auto slash = clean.rfind('\\');
    return slash == std::string::npos ? "" : clean.substr(0, slash);
  }
  static std::string NameOf(const std::string& clean) {
    auto slash = clean.rfind('\\');
    return slash == std::string::npos ? clean : clean.substr(slash + 1);
  }
  // Matches left to right and backtracks to the last * on a mismatch: ? takes any one character
  // and * any run, empty included. For *.WAV against A.B.WAV, the * first takes nothing, then one
  // character at a time, until .WAV lines up with the end.
  static bool WildMatch(const std::string& mask, const std::string& name) {
    size_t m = 0, n = 0, star = std::string::npos, resume = 0;
    while (n < name.size()) {
      if (m < mask.size() && (mask[m] == '?' || mask[m] == name[n])) {
        ++m;
        ++n;
      } else if (m < mask.size() && mask[m] == '*') {
        star = m++;
        resume = n;
      } else if (star != std::string::npos) {
        m = star + 1;
        n = ++resume;
      } else {
        return false;
      }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    return m == mask.size();
  }

  // Linear search; the first entry with an equal key wins.
  Entry* Find(const std::string& path) {
    std::string k = Key(path);
    for (auto& e : entries_)
      if (Key(e.path) == k) return &e;
    return nullptr;
  }
  const Entry* FindConst(const std::string& path) const { return const_cast<FakeFileSystem*>(this)->Find(path); }

  // Recursive: the outermost missing folder is made first, and a drive root or an empty parent
  // stops it.
  void AddParents(const std::string& path) {
    std::string parent = ParentOf(Clean(path));
    if (parent.empty() || IsRoot(parent) || Find(parent)) return;
    AddParents(parent);
    entries_.push_back({parent, true, {}});
  }

  bool Failing(FsOp op, const std::string& path) const { return FailureFor(op, path) != nullptr; }
  const Failure* FailureFor(FsOp op, const std::string& path) const {
    for (const auto& f : failures_)
      if (f.op == op && (f.path.empty() || Key(f.path) == Key(path))) return &f;
    return nullptr;
  }
  // Used by the operations that report failure by throwing.
  void Check(FsOp op, const std::string& path) const {
    if (const Failure* f = FailureFor(op, path)) throw PlatformError(f->description, f->code);
  }
  [[noreturn]] static void Throw(long code, const std::string& description) { throw PlatformError(description, code); }

  std::vector<Entry> entries_;
  std::vector<Failure> failures_;
};

}  // namespace elark::test
