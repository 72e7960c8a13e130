// Throws random bytes at the auto-catch log's reader and line parser and checks that
// every line comes out exactly once, in order, and that nothing a line says gets past
// the parser's rules.
//
//   elark_catch_fuzz [--inputs N] [--seed S]
//
// Each input is a log as random as this can make it: mIRC's own lines, the same with
// bytes flipped, binary data, ANSI and UTF-8 text, lines of up to 10 MB, files without
// line ends. It is written in pieces, as mIRC would between reads, while renames fail
// (mIRC holds the log), line handlers fail and the copy of an unprocessed rest fails.
// The reader must hand out each line no longer than the parser takes exactly once and
// in order, no other line, and leave no file behind once everything is read. Every
// line handed out also goes through the parser, whose events must have a plausible
// nick and a bare file name without control characters. Prints how many inputs ran;
// the exit code is 1 when any check failed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/catch/CatchLog.h"
#include "fakes/FakeFileSystem.h"
#include "text/Text.h"

using elark::CatchLogReader;
using elark::kMaxCatchLineBytes;

namespace {

const std::string kLog = "C:\\irc\\Elark32.cat";

class Fuzz {
 public:
  explicit Fuzz(unsigned seed) : rng_(seed) {}

  int Run(int inputs) {
    for (int n = 0; n < inputs; ++n) {
      One(n);
      ++ran_;
    }
    return failures_;
  }
  long long Lines() const { return lines_; }
  long long Bytes() const { return bytes_; }
  long long Events() const { return events_; }
  int Ran() const { return ran_; }

 private:
  int Pick(int n) { return int(rng_() % unsigned(n)); }
  bool Chance(int percent) { return Pick(100) < percent; }

  std::string Nick() {
    static const std::string first = "abcxyzABCXYZ[]\\`_^{|}";
    static const std::string rest = "abcxyzABCXYZ0189-[]\\`_^{|}";
    std::string s(1, first[size_t(Pick(int(first.size())))]);
    for (int i = Pick(12); i > 0; --i) s += rest[size_t(Pick(int(rest.size())))];
    return s;
  }
  std::string Name() {
    static const char* const parts[] = {"ding", "my sound", "caf\xC3\xA9", "caf\xE9", "..", "a/../../b",
                                        "c:\\sounds\\in\\song", "x\x01y", "\xE2\x80\xA8", "tune"};
    static const char* const exts[] = {".wav", ".mp3", ".mid", ".ini", "", "."};
    return std::string(parts[Pick(10)]) + exts[Pick(6)];
  }
  std::string MircLine() {
    static const char* const kinds[] = {"NOSOUND", "GETFAIL", "nosound", "", "NOSOUND NOSOUND"};
    std::string line = std::string(kinds[Pick(5)]) + " " + Nick() + " " + Name();
    if (Chance(10)) line = "  " + line + "   ";
    return line;
  }
  std::string RandomBytes(size_t n) {
    std::string s(n, '\0');
    for (char& c : s) c = char(rng_() & 0xFF);
    return s;
  }
  void Mutate(std::string& s) {
    for (int i = Pick(4); i > 0 && !s.empty(); --i) {
      const size_t at = size_t(Pick(int(s.size())));
      switch (Pick(4)) {
        case 0: s[at] = char(rng_() & 0xFF); break;
        case 1: s.insert(at, 1, "\r\n \x00\xFF:\\/"[Pick(9)]); break;
        case 2: s.erase(at, 1); break;
        default: s.insert(at, RandomBytes(size_t(Pick(8)))); break;
      }
    }
  }

  // One piece as mIRC would write it between two reads: whole lines.
  std::string Piece() {
    std::string p;
    for (int i = Pick(Chance(5) ? 600 : 30); i >= 0; --i) {
      std::string line;
      switch (Pick(10)) {
        case 0: line = RandomBytes(size_t(Pick(200))); break;
        case 1: line = std::string(size_t(kMaxCatchLineBytes - 2 + size_t(Pick(5))), 'q'); break;
        case 2: line = Pick(100) == 0 ? std::string(10u << 20, 'L') : std::string(size_t(Pick(70000)), 'L'); break;
        case 3: line = ""; break;
        default: line = MircLine(); if (Chance(30)) Mutate(line); break;
      }
      p += line + (Chance(10) ? "\n" : "\r\n");
    }
    return p;
  }

  // The lines a reader must hand out for this text, in order.
  std::vector<std::string> Expected(const std::string& all, elark::FileSystem& fs) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < all.size()) {
      size_t nl = all.find('\n', at);
      const size_t end = nl == std::string::npos ? all.size() : nl;
      std::string raw = all.substr(at, end - at);
      at = nl == std::string::npos ? all.size() : nl + 1;
      if (raw.size() > kMaxCatchLineBytes) continue;
      if (!raw.empty() && raw.back() == '\r') raw.pop_back();
      out.push_back(elark::CatchLineText(raw, fs));
    }
    return out;
  }

  void Fail(int input, const std::string& why) {
    if (++failures_ <= 20) std::printf("input %d: %s\n", input, why.c_str());
  }

  void CheckEvent(int input, const std::string& line) {
    const auto e = elark::ParseCatchLogLine(line);
    if (!e) return;
    ++events_;
    if (!elark::IsPlausibleNick(e->nick)) Fail(input, "implausible nick taken: " + e->nick);
    if (e->file.find_first_of("\\/:") != std::string::npos) Fail(input, "file with a folder: " + e->file);
    if (!elark::IsAcceptableCaughtName(e->file)) Fail(input, "unacceptable file taken");
    const std::string request = "!" + e->nick + " " + e->file;
    for (size_t i = 0; i < request.size();) {
      const char32_t c = elark::DecodeUtf8(request, i);
      if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F)) Fail(input, "control character in a request");
    }
  }

  void One(int input) {
    elark::test::FakeFileSystem fs;
    fs.AddFolder("C:\\irc");
    CatchLogReader reader(fs);
    std::vector<std::string> pieces;
    for (int i = Pick(4); i >= 0; --i) pieces.push_back(Piece());
    // The last piece may end anywhere: a file without a line end at its close.
    if (Chance(30)) pieces.back() += RandomBytes(size_t(Pick(40)));
    std::string all;
    for (const auto& p : pieces) all += p;
    bytes_ += (long long)all.size();
    const std::vector<std::string> want = Expected(all, fs);

    std::vector<std::string> got;
    size_t next = 0;
    int idle = 0;
    for (int round = 0; round < 100000; ++round) {
      if (next < pieces.size() && (Chance(60) || idle > 0)) fs.AppendBytes(kLog, pieces[next++]);
      fs.ClearFailures();
      if (Chance(10)) fs.Fail(elark::test::FsOp::Rename, "in use", kLog);
      if (Chance(5)) fs.Fail(elark::test::FsOp::AppendBytes, "disk full", CatchLogReader::RestPath(kLog));
      const bool throwing = Chance(5);
      bool read = false;
      try {
        read = reader.Read(kLog, [&](const std::string& line) {
          got.push_back(line);
          CheckEvent(input, line);
          if (throwing && Chance(20)) throw std::runtime_error("handler failed");
        });
      } catch (const std::exception&) {
        read = true;
      }
      const bool filesLeft = fs.Has(kLog) || fs.Has(CatchLogReader::WorkPath(kLog)) ||
                             fs.Has(CatchLogReader::RestPath(kLog));
      idle = read ? 0 : idle + 1;
      if (next == pieces.size() && !filesLeft) break;
      if (idle > 50) {
        Fail(input, "the reader stopped with files left");
        break;
      }
    }
    lines_ += (long long)got.size();
    if (got.size() != want.size()) {
      Fail(input, "handed out " + std::to_string(got.size()) + " lines of " + std::to_string(want.size()));
      return;
    }
    for (size_t i = 0; i < want.size(); ++i) {
      if (got[i] != want[i]) {
        Fail(input, "line " + std::to_string(i) + " differs");
        return;
      }
      if (got[i].size() > 2 * kMaxCatchLineBytes) Fail(input, "line longer than a line can be");
    }
  }

  std::mt19937 rng_;
  int failures_ = 0;
  int ran_ = 0;
  long long lines_ = 0, bytes_ = 0, events_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  int inputs = 2000;
  unsigned seed = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--inputs") == 0) inputs = std::atoi(argv[i + 1]);
    else if (std::strcmp(argv[i], "--seed") == 0) seed = unsigned(std::strtoul(argv[i + 1], nullptr, 10));
  }
  std::printf("catch log fuzz: %d inputs, seed %u\n", inputs, seed);
  const auto start = std::chrono::steady_clock::now();
  Fuzz fuzz(seed);
  const int failures = fuzz.Run(inputs);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("inputs run: %d (%lld MB of log, %lld lines read, %lld events taken) in %.1f s\n", fuzz.Ran(),
              fuzz.Bytes() >> 20, fuzz.Lines(), fuzz.Events(), seconds);
  std::printf("failures: %d\n", failures);
  return failures == 0 ? 0 : 1;
}
