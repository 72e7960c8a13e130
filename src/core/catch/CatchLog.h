#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace elark {

class FileSystem;

// The auto-catch log that mIRC appends to: one event a line, "KIND NICK PATH". Every
// nick and path in it comes from other people on IRC, so a line is only taken when it
// looks like what mIRC writes, and the path is cut down to a bare file name.

// A line longer than this (in bytes) is dropped: IRC lines are far shorter.
constexpr std::size_t kMaxCatchLineBytes = 4096;
// The longest nick taken, in characters.
constexpr std::size_t kMaxCatchNickChars = 64;
// The longest file name taken, in characters (as long as a record's file name).
constexpr std::size_t kMaxCatchFileChars = 250;

// The fields of a trimmed line: the text before the first space; the text between the
// first and the second space; the text after the second space reduced to its file name.
std::string LogLineKind(const std::string& line);
std::string LogLineNick(const std::string& line);
std::string LogLineFile(const std::string& line);

// The text after the last "\", "/" or ":", so that no lookup leaves the media folders.
std::string CaughtFileName(const std::string& path);
// A nick as IRC allows it: a letter or one of []\`_^{|} first, then also digits and "-".
bool IsPlausibleNick(const std::string& nick);
// A file name without control characters, not "." or "..", not too long.
bool IsAcceptableCaughtName(const std::string& name);

struct CatchLogEvent {
  std::string kind;  // "NOSOUND" is a missing sound; anything else a failed transfer
  std::string nick;
  std::string file;  // bare file name
};

// One line (UTF-8, without its line end) as an event; nothing for a blank line, a line
// that cannot be split into three fields, or one that is hostile or absurd.
std::optional<CatchLogEvent> ParseCatchLogLine(const std::string& line);

// Bytes of a log line as UTF-8 text: UTF-8 as it is, anything else taken as the ANSI
// code page that older mIRC releases write in.
std::string CatchLineText(const std::string& bytes, FileSystem& fs);

// Reads the log without losing or repeating a line. The log is first renamed to a work
// file beside it, so mIRC starts a new log for what it writes meanwhile; the lines are
// read from the work file, and only the processed ones leave it: the rest stay there
// for the next read, which finishes the work file before it takes the log again.
class CatchLogReader {
 public:
  static constexpr int kLinesPerRead = 200;

  explicit CatchLogReader(FileSystem& fs) : fs_(fs) {}

  static std::string WorkPath(const std::string& log) { return log + ".wrk"; }
  // Where the unprocessed rest is copied before it replaces the work file.
  static std::string RestPath(const std::string& log) { return log + ".rst"; }

  // Hands up to kLinesPerRead lines to each, in the order written, as UTF-8 without
  // their line ends (a line too long to be an event is passed over). False when there
  // was nothing to read: no log, or mIRC holds it so that it cannot be taken over yet.
  // A line whose handler throws counts as processed; the throw ends the read.
  // Failures of the file system throw PlatformError; what was processed stays processed.
  bool Read(const std::string& log, const std::function<void(const std::string& line)>& each);

  // Where in the work file the unprocessed lines begin (0 after a compaction).
  std::uint64_t Offset() const { return offset_; }

 private:
  struct Line {
    std::string bytes;
    std::uint64_t end = 0;  // offset just past its line end
    bool tooLong = false;
  };
  // Recovers from a compaction cut short, then makes sure a work file exists.
  bool TakeOver(const std::string& log);
  // Drops the processed part of the work file.
  void Commit(const std::string& log);

  FileSystem& fs_;
  std::uint64_t offset_ = 0;
};

}  // namespace elark
