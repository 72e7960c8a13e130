#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/catch/CatchLog.h"
#include "fakes/FakeFileSystem.h"

namespace elark {
namespace {

// What a line of the log turns into: kind, nick and file, or nothing at all.
TEST(CatchLogLineTest, LinesAsMircWritesThemAndLinesThatAreDropped) {
  struct Case {
    std::string line;
    std::optional<CatchLogEvent> want;
  };
  const std::string nick64(64, 'n'), name250 = std::string(246, 'f') + ".wav";
  const Case cases[] = {
      {"NOSOUND alice ding.wav", CatchLogEvent{"NOSOUND", "alice", "ding.wav"}},
      {"   NOSOUND alice ding.wav  ", CatchLogEvent{"NOSOUND", "alice", "ding.wav"}},
      {"nosound alice x.wav", CatchLogEvent{"nosound", "alice", "x.wav"}},  // any other kind is a failed transfer
      {"NOSOUND alice my sound.wav", CatchLogEvent{"NOSOUND", "alice", "my sound.wav"}},
      {"GETFAIL alice c:\\sounds\\in\\song.mp3", CatchLogEvent{"GETFAIL", "alice", "song.mp3"}},
      {"GETFAIL alice c:song.mp3", CatchLogEvent{"GETFAIL", "alice", "song.mp3"}},
      {"NOSOUND [away]`b0b^-_ tune.mid", CatchLogEvent{"NOSOUND", "[away]`b0b^-_", "tune.mid"}},
      {"NOSOUND eve caf\xC3\xA9.wav", CatchLogEvent{"NOSOUND", "eve", "caf\xC3\xA9.wav"}},
      // Paths lose their folders whichever separator they use.
      {"NOSOUND eve ..\\..\\..\\windows\\win.ini", CatchLogEvent{"NOSOUND", "eve", "win.ini"}},
      {"NOSOUND eve a/../../b.wav", CatchLogEvent{"NOSOUND", "eve", "b.wav"}},
      {"NOSOUND " + nick64 + " " + name250, CatchLogEvent{"NOSOUND", nick64, name250}},
      // Blank, or not three fields.
      {"", std::nullopt},
      {"     ", std::nullopt},
      {"NOSOUND", std::nullopt},
      {"NOSOUND alice", std::nullopt},
      {"NOSOUND  ding.wav", std::nullopt},  // no nick between the two spaces
      // Not what mIRC writes about another user's sound.
      {"NOSOUND e\x01ve x.wav", std::nullopt},
      {"NOSOUND eve x\x07.wav", std::nullopt},
      {"NOSOUND eve x\tb.wav", std::nullopt},
      {"NOSOUND eve x\rb.wav", std::nullopt},
      {"NOSOUND eve x\xC2\x85.wav", std::nullopt},  // a control character of Latin-1
      {"NOSOUND eve x\xFF.wav", std::nullopt},      // a byte that is no UTF-8
      {"NOSOUND 9lives x.wav", std::nullopt},
      {"NOSOUND #chan x.wav", std::nullopt},
      {"NOSOUND /msg x.wav", std::nullopt},
      {"NOSOUND ev\xC3\xA9 x.wav", std::nullopt},
      {"NOSOUND " + nick64 + "n x.wav", std::nullopt},
      {"NOSOUND eve " + std::string(247, 'f') + ".wav", std::nullopt},
      {"NOSOUND eve ..", std::nullopt},
      {"NOSOUND eve sounds\\", std::nullopt},
      {"NOSOUND eve " + std::string(5000, 'a'), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.substr(0, 80));
    const std::optional<CatchLogEvent> got = ParseCatchLogLine(c.line);
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (!got) continue;
    EXPECT_EQ(got->kind, c.want->kind);
    EXPECT_EQ(got->nick, c.want->nick);
    EXPECT_EQ(got->file, c.want->file);
  }
}

TEST(CatchLogLineTest, FieldsOfALine) {
  EXPECT_EQ(LogLineKind("GETFAIL bob c:\\in\\a b.mp3"), "GETFAIL");
  EXPECT_EQ(LogLineNick("GETFAIL bob c:\\in\\a b.mp3"), "bob");
  EXPECT_EQ(LogLineFile("GETFAIL bob c:\\in\\a b.mp3"), "a b.mp3");
  EXPECT_EQ(LogLineNick("GETFAIL  x.wav"), "");
  EXPECT_EQ(LogLineFile("GETFAIL bob"), "");
}

TEST(CatchLogLineTest, AnsiLinesAreConverted) {
  test::FakeFileSystem fs;  // its ANSI code page is Latin-1
  EXPECT_EQ(CatchLineText("NOSOUND eve caf\xE9.wav", fs), "NOSOUND eve caf\xC3\xA9.wav");
  EXPECT_EQ(CatchLineText("NOSOUND eve caf\xC3\xA9.wav", fs), "NOSOUND eve caf\xC3\xA9.wav");
}

// The reader takes the log over before it reads it, and leaves what it did not process.
class CatchLogReaderTest : public ::testing::Test {
 protected:
  const std::string log = "C:\\irc\\catch.log";
  const std::string work = CatchLogReader::WorkPath(log);
  const std::string rest = CatchLogReader::RestPath(log);
  test::FakeFileSystem fs;
  CatchLogReader reader{fs};
  std::vector<std::string> got;

  void SetUp() override { fs.AddFolder("C:\\irc"); }
  // mIRC's /write: one line and CR LF at the end of the log.
  void Write(const std::string& line) { fs.AppendBytes(log, line + "\r\n"); }
  bool Read() {
    return reader.Read(log, [&](const std::string& line) { got.push_back(line); });
  }
  static std::string Line(int i) { return "NOSOUND u" + std::to_string(i) + " s" + std::to_string(i) + ".wav"; }
  std::vector<std::string> Lines(int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i < to; ++i) out.push_back(Line(i));
    return out;
  }
};

TEST_F(CatchLogReaderTest, ReadsEveryLineInOrderAndDeletesWhatItProcessed) {
  EXPECT_FALSE(Read());  // no log yet
  Write("NOSOUND alice ding.wav");
  Write("");
  Write("GETFAIL bob c:\\in\\song.mp3");
  EXPECT_TRUE(Read());
  EXPECT_EQ(got, (std::vector<std::string>{"NOSOUND alice ding.wav", "", "GETFAIL bob c:\\in\\song.mp3"}));
  EXPECT_FALSE(fs.Has(log));
  EXPECT_FALSE(fs.Has(work));
  EXPECT_FALSE(Read());
}

TEST_F(CatchLogReaderTest, AtMostTwoHundredLinesAReadAndTheRestLater) {
  for (int i = 0; i < 250; ++i) Write(Line(i));
  EXPECT_TRUE(Read());
  EXPECT_EQ(got, Lines(0, 200));
  // The rest waits in the work file; mIRC meanwhile starts a new log.
  std::string left;
  for (int i = 200; i < 250; ++i) left += Line(i) + "\r\n";
  EXPECT_EQ(fs.Content(work), left);
  EXPECT_FALSE(fs.Has(log));
  Write(Line(250));
  got.clear();
  EXPECT_TRUE(Read());
  EXPECT_EQ(got, Lines(200, 250));  // the older lines first
  EXPECT_TRUE(fs.Has(log));
  got.clear();
  EXPECT_TRUE(Read());
  EXPECT_EQ(got, Lines(250, 251));
  EXPECT_FALSE(fs.Has(log));
  EXPECT_FALSE(fs.Has(work));
}

TEST_F(CatchLogReaderTest, ALogMircHoldsIsTakenAtTheNextRead) {
  Write(Line(1));
  fs.Fail(test::FsOp::Rename, "The process cannot access the file because it is being used by another process.", log);
  EXPECT_FALSE(Read());
  EXPECT_TRUE(got.empty());
  EXPECT_TRUE(fs.Has(log));
  fs.ClearFailures();
  Write(Line(2));
  EXPECT_TRUE(Read());
  EXPECT_EQ(got, Lines(1, 3));
}

TEST_F(CatchLogReaderTest, AFailingLineEndsTheReadAndTheLinesAfterItWait) {
  for (int i = 0; i < 4; ++i) Write(Line(i));
  EXPECT_THROW(reader.Read(log,
                           [&](const std::string& line) {
                             got.push_back(line);
                             if (line == Line(1)) throw std::runtime_error("failed");
                           }),
               std::runtime_error);
  EXPECT_EQ(got, Lines(0, 2));
  got.clear();
  EXPECT_TRUE(Read());
  EXPECT_EQ(got, Lines(2, 4));  // the failing line is not tried again
}

TEST_F(CatchLogReaderTest, LinesAddedToTheWorkFileDuringTheReadStay) {
  // A writer that opened the log just before it was renamed writes into the work file
  // while the lines are processed.
  Write(Line(0));
  EXPECT_TRUE(reader.Read(log, [&](const std::string& line) {
    got.push_back(line);
    fs.AppendBytes(work, Line(1) + "\r\n");
  }));
  EXPECT_EQ(got, Lines(0, 1));
  EXPECT_TRUE(fs.Has(work));
  EXPECT_TRUE(Read());
  EXPECT_EQ(got, Lines(0, 2));
  EXPECT_FALSE(fs.Has(work));
}

TEST_F(CatchLogReaderTest, ACompactionThatFailsRepeatsNothing) {
  for (int i = 0; i < 210; ++i) Write(Line(i));
  fs.Fail(test::FsOp::AppendBytes, "The disk is full.", rest);
  EXPECT_THROW(Read(), std::exception);
  EXPECT_EQ(got, Lines(0, 200));
  EXPECT_FALSE(fs.Has(rest));
  fs.ClearFailures();
  got.clear();
  EXPECT_TRUE(Read());
  EXPECT_EQ(got, Lines(200, 210));
}

TEST_F(CatchLogReaderTest, ARestLeftByAnInterruptedCompactionIsFinishedFirst) {
  // Stopped after the work file went: the rest is the work.
  fs.AddTextFile(rest, Line(5) + "\r\n");
  Write(Line(6));
  EXPECT_TRUE(Read());
  EXPECT_TRUE(Read());
  EXPECT_EQ(got, Lines(5, 7));
  // Stopped while copying: the work file is whole and the rest is dropped.
  got.clear();
  fs.AddTextFile(work, Line(7) + "\r\n");
  fs.AddTextFile(rest, "NOSOUND half");
  EXPECT_TRUE(Read());
  EXPECT_EQ(got, Lines(7, 8));
  EXPECT_FALSE(fs.Has(rest));
}

TEST_F(CatchLogReaderTest, HugeLinesBinaryDataAndNoLineEnds) {
  fs.AppendBytes(log, std::string(10 * 1024 * 1024, 'A') + "\r\n" + Line(1) + "\n" + std::string("\0\xFF\r\x01", 4) +
                          "\r\n" + Line(2));
  EXPECT_TRUE(Read());
  ASSERT_EQ(got.size(), 3u);  // the 10 MB line is passed over
  EXPECT_EQ(got[0], Line(1));
  EXPECT_EQ(got[1], fs.AnsiText(std::string("\0\xFF\r\x01", 4)));  // not UTF-8: taken as ANSI text
  EXPECT_EQ(got[2], Line(2));
  EXPECT_FALSE(fs.Has(work));
}

}  // namespace
}  // namespace elark
