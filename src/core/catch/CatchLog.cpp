#include "core/catch/CatchLog.h"

#include <cstring>
#include <vector>

#include "core/Failures.h"
#include "core/Trace.h"
#include "core/ports/FileSystem.h"
#include "core/ports/PlatformError.h"
#include "text/Text.h"

namespace elark {

namespace {

// How much of a file one ReadBytes asks for.
constexpr std::size_t kChunk = 64 * 1024;

bool IsNickSpecial(char c) { return c != '\0' && std::strchr("[]\\`_^{|}", c) != nullptr; }
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

bool IsValidUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const size_t n = Utf8SequenceLength(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

}  // namespace

std::string LogLineKind(const std::string& line) { return line.substr(0, line.find(' ')); }

std::string LogLineNick(const std::string& line) {
  const size_t first = line.find(' ');
  if (first == std::string::npos) return {};
  const size_t second = line.find(' ', first + 1);
  return line.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

std::string LogLineFile(const std::string& line) {
  const size_t first = line.find(' ');
  if (first == std::string::npos) return {};
  const size_t second = line.find(' ', first + 1);
  if (second == std::string::npos) return {};
  return CaughtFileName(line.substr(second + 1));
}

std::string CaughtFileName(const std::string& path) {
  const size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool IsPlausibleNick(const std::string& nick) {
  if (nick.empty() || nick.size() > kMaxCatchNickChars) return false;
  if (!IsAsciiLetter(nick[0]) && !IsNickSpecial(nick[0])) return false;
  for (char c : nick)
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && !IsNickSpecial(c) && c != '-') return false;
  return true;
}

bool IsAcceptableCaughtName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  size_t chars = 0;
  for (size_t i = 0; i < name.size();) {
    const char32_t c = DecodeUtf8(name, i);
    const bool control = c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029;
    const bool keptByte = c >= 0xDC80 && c <= 0xDCFF;  // a byte that was no UTF-8
    if (control || keptByte) return false;
    if (++chars > kMaxCatchFileChars) return false;
  }
  return true;
}

std::optional<CatchLogEvent> ParseCatchLogLine(const std::string& line) {
  if (line.size() > kMaxCatchLineBytes) return std::nullopt;
  const std::string t = TrimSpaces(line);
  if (t.empty()) return std::nullopt;
  const size_t first = t.find(' ');
  if (first == std::string::npos || t.find(' ', first + 1) == std::string::npos) return std::nullopt;
  CatchLogEvent e{LogLineKind(t), LogLineNick(t), LogLineFile(t)};
  if (!IsPlausibleNick(e.nick) || !IsAcceptableCaughtName(e.file)) return std::nullopt;
  return e;
}

std::string CatchLineText(const std::string& bytes, FileSystem& fs) {
  return IsValidUtf8(bytes) ? bytes : fs.AnsiText(bytes);
}

// ------------------------------------------------------------------------- the reader

bool CatchLogReader::TakeOver(const std::string& log) {
  const std::string work = WorkPath(log), rest = RestPath(log);
  if (fs_.FileExists(rest)) {
    if (fs_.FileExists(work)) {
      // A compaction stopped while copying: the work file is still whole.
      fs_.Delete(rest);
    } else {
      // ... or after the work file went: the rest is what is left to do.
      fs_.Rename(rest, work);
      offset_ = 0;
    }
  }
  if (fs_.FileExists(work)) return true;
  offset_ = 0;
  if (!fs_.FileExists(log)) return false;
  try {
    fs_.Rename(log, work);
  } catch (const PlatformError& e) {
    trace::Lazy("catch", [&] { return "the log " + log + " is not taken over now: " + e.what(); });
    return false;  // mIRC is writing to it; the next read tries again
  }
  trace::Lazy("catch", [&] { return "took over the log " + log; });
  return true;
}

bool CatchLogReader::Read(const std::string& log, const std::function<void(const std::string& line)>& each) {
  if (!TakeOver(log)) return false;
  const std::string work = WorkPath(log);

  // Every line of this read is in memory before the first is processed; a line is
  // kept only up to the longest an event can be, so memory stays bounded whatever
  // the file holds.
  std::vector<Line> lines;
  Line cur;
  std::uint64_t pos = offset_;
  bool atEnd = false;
  while (int(lines.size()) < kLinesPerRead) {
    const std::string chunk = fs_.ReadBytes(work, pos, kChunk);
    if (chunk.empty()) {
      atEnd = true;
      break;
    }
    size_t i = 0;
    for (; i < chunk.size() && int(lines.size()) < kLinesPerRead; ++i) {
      const char c = chunk[i];
      if (c == '\n') {
        cur.end = pos + i + 1;
        lines.push_back(std::move(cur));
        cur = Line{};
      } else if (cur.bytes.size() < kMaxCatchLineBytes) {
        cur.bytes += c;
      } else {
        cur.tooLong = true;
      }
    }
    pos += i;
  }
  // A last line without a line end is whole: mIRC writes to the log, not to the work file.
  if (atEnd && (!cur.bytes.empty() || cur.tooLong)) {
    cur.end = pos;
    lines.push_back(std::move(cur));
  }
  trace::Lazy("catch", [&] {
    return "read " + std::to_string(lines.size()) + " lines of " + work + " from byte " + std::to_string(offset_) +
           (atEnd ? " to its end" : "");
  });

  try {
    for (Line& l : lines) {
      offset_ = l.end;
      if (l.tooLong) continue;
      if (!l.bytes.empty() && l.bytes.back() == '\r') l.bytes.pop_back();
      each(CatchLineText(l.bytes, fs_));
    }
  } catch (...) {
    IgnoreFailureOf("the read's own failure is the one to report; the offset still marks what was processed",
                    [&] { Commit(log); });
    throw;
  }
  Commit(log);
  return !lines.empty();
}

void CatchLogReader::Commit(const std::string& log) {
  const std::string work = WorkPath(log), rest = RestPath(log);
  // Compared with the size now, so whatever was added to the file meanwhile stays.
  if (offset_ >= fs_.Size(work)) {
    fs_.Delete(work);
    offset_ = 0;
    return;
  }
  if (offset_ == 0) return;
  if (fs_.FileExists(rest)) fs_.Delete(rest);
  try {
    for (std::uint64_t at = offset_;;) {
      const std::string chunk = fs_.ReadBytes(work, at, kChunk);
      if (chunk.empty()) break;
      fs_.AppendBytes(rest, chunk);
      at += chunk.size();
    }
  } catch (const std::exception&) {
    // The work file is whole and the offset right; the next read goes on from it.
    IgnoreFailureOf("a part-written rest file is written anew by the next read", [&] { fs_.Delete(rest); });
    throw;
  }
  fs_.Delete(work);
  offset_ = 0;
  fs_.Rename(rest, work);
}

}  // namespace elark
