/*
 * Tests MircLink, which opens a DDE conversation with mIRC, pokes command lines to it and reports
 * failures, and tests the free functions that find mIRC's program and folder. FakeWindows answers
 * lookups of top-level windows by class, and FakeDdeClient logs each open, poke and close in a log
 * the fixture shares. The events callback given to MircLink runs during each send, so tests use it
 * to log the order of calls, to end the conversation, or to start a second send in the middle of
 * the first. Connection results are checked from one table of cases.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/mirc/MircLink.h"
#include "core/mirc/MircProgram.h"
#include "core/ports/PlatformError.h"
#include "fakes/FakeDdeClient.h"
#include "fakes/FakeDialogs.h"
#include "fakes/FakeFileSystem.h"

namespace elark {
namespace {

using namespace std::chrono_literals;
using test::FakeDdeClient;

// A DDE client whose server is scripted by the test; every call lands in a shared log.

class FakeWindows : public MircWindowFinder {
 public:
  // A window class counts as present only when the test put it in the set.
  bool TopLevelWindowExists(const std::string& className) override {
    return classes.count(className) > 0;
  }
  // A program is known only for a present class with an entry; otherwise the empty string comes
  // back, which the "running, program unknown" case below treats as no answer.
  std::string TopLevelWindowProgram(const std::string& className) override {
    return classes.count(className) && programs.count(className) ? programs.at(className) : "";
  }
  std::set<std::string> classes;
  std::map<std::string, std::string> programs;
};

// One log is shared by the DDE fake and the events callback, so a test can see whether the events
// ran before or after the poke.
class MircLinkTest : public ::testing::Test {
 protected:
  std::vector<std::string> log;
  FakeDdeClient dde{log};
  FakeWindows windows;
  test::FakeDialogs dialogs;
  int doEventsRuns = 0;
  MircLink link{dde, windows, dialogs, [this] {
                  ++doEventsRuns;
                  log.push_back("events");
                }};
};

const std::string kServerOff =
    "Unable to communicate with mIRC.  The mIRC DDE Server is not running.\n\n"
    "Type the following line in the mIRC Status window and try again:\n\t/ddeserver on mIRC";
const std::string kNotRunning = "Unable to establish DDE link: mIRC is not running.";

// One connect attempt: the window classes present, whether the fake server answers, whether
// opening fails on the platform, whether boxes are suppressed, and the link state, number of opens
// and box text expected.
struct ConnectCase {
  const char* name;
  std::set<std::string> classes;
  bool serverOn;
  bool openThrows;
  bool quiet;
  bool linked;      // expected afterwards
  int opens;        // conversation attempts expected
  std::string message;  // "" when no box is expected
};

// Only the exact classes mIRC and mIRC32 lead to an open; mirc32x and Notepad do not. A platform
// failure is reported with the same text as a server that is off, and the quiet flag suppresses
// every box.
TEST(MircLinkConnect, Cases) {
  const ConnectCase cases[] = {
      {"not running, quiet", {}, true, false, true, false, 0, ""},
      {"not running", {}, true, false, false, false, 0, kNotRunning},
      {"unrelated window", {"mirc32x", "Notepad"}, true, false, false, false, 0, kNotRunning},
      {"old class", {"mIRC32"}, true, false, false, true, 1, ""},
      {"current class", {"mIRC"}, true, false, false, true, 1, ""},
      {"server off", {"mIRC"}, false, false, false, false, 1, kServerOff},
      {"server off, quiet", {"mIRC"}, false, false, true, false, 1, ""},
      {"platform fails", {"mIRC32"}, true, true, false, false, 1, kServerOff},
      {"platform fails, quiet", {"mIRC32"}, true, true, true, false, 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> caseLog;
    FakeDdeClient caseDde{caseLog};
    FakeWindows caseWindows;
    test::FakeDialogs caseDialogs;
    // Each case builds its own fakes and link, so no case's state carries into the next.
    MircLink caseLink{caseDde, caseWindows, caseDialogs, [] {}};
    caseWindows.classes = c.classes;
    caseDde.serverOn = c.serverOn;
    caseDde.openThrows = c.openThrows;

    const MircLink::Outcome outcome = caseLink.ConnectMirc(c.quiet);

    // The outcome is derived from the row: no opens means NotRunning, a link means Linked, and
    // anything else ServerOff.
    EXPECT_EQ(outcome, c.opens == 0 ? MircLink::Outcome::NotRunning
                       : c.linked   ? MircLink::Outcome::Linked
                                    : MircLink::Outcome::ServerOff);
    EXPECT_EQ(caseLink.IsMircLinked(), c.linked);
    EXPECT_EQ(caseLink.CheckMircLink(), c.linked);
    EXPECT_EQ(caseDde.opens, c.opens);
    if (c.opens > 0) {
      EXPECT_EQ(caseLog.front(), "open mIRC|COMMAND 50000");
    }
    if (c.message.empty()) {
      EXPECT_TRUE(caseDialogs.messages.empty());
    } else {
      ASSERT_EQ(caseDialogs.messages.size(), 1u);
      const auto& box = caseDialogs.messages[0];
      EXPECT_EQ(box.text, c.message);
      // Every box is an OK box with the exclamation icon and the title Echolark.
      EXPECT_EQ(box.icon, MsgIcon::Exclamation);
      EXPECT_EQ(box.buttons, MsgButtons::OK);
      EXPECT_EQ(box.title, "Echolark");
    }
  }
}

TEST_F(MircLinkTest, ServerOffMessageEndsWithTabAndInstruction) {
  windows.classes = {"mIRC"};
  dde.serverOn = false;
  link.ConnectMirc(false);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  const std::string& text = dialogs.messages[0].text;
  const std::string tail = "\n\t/ddeserver on mIRC";
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

// While the link is up, further connects open nothing and show no box, whether quiet or not.
TEST_F(MircLinkTest, ConnectWhileLinkedDoesNothing) {
  windows.classes = {"mIRC"};
  link.ConnectMirc(false);
  link.ConnectMirc(false);
  link.ConnectMirc(true);
  EXPECT_EQ(dde.opens, 1);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_TRUE(link.CheckMircLink());
}

// A failed connect leaves the link down, so a later connect tries again; only the first attempt
// showed a box.
TEST_F(MircLinkTest, ConnectSucceedsAfterUserTurnsServerOn) {
  windows.classes = {"mIRC"};
  dde.serverOn = false;
  link.ConnectMirc(false);
  EXPECT_FALSE(link.CheckMircLink());
  dde.serverOn = true;  // the user typed /ddeserver on mIRC
  link.ConnectMirc(false);
  EXPECT_TRUE(link.CheckMircLink());
  EXPECT_EQ(dialogs.messages.size(), 1u);
}

// OutgoingText starts as the label's fixed text. A send stores the line first, runs the events
// once, then pokes the line with an empty item, passing tabs and non-ASCII bytes through
// unchanged.
TEST_F(MircLinkTest, SendSetsOutgoingTextRunsEventsOnceThenPokesWithEmptyItem) {
  EXPECT_EQ(link.OutgoingText(), "This label used for DDE communication with mIRC.");
  windows.classes = {"mIRC"};
  link.ConnectMirc(true);
  log.clear();

  const std::string line = "/sound #chan bell.wav - d\xC3\xA9j\xC3\xA0 vu\t!";
  link.SendMircCommand(line);

  EXPECT_EQ(link.OutgoingText(), line);
  EXPECT_EQ(log, (std::vector<std::string>{"events", "poke [] " + line}));
  EXPECT_EQ(dde.received, std::vector<std::string>{line});
  EXPECT_TRUE(dialogs.messages.empty());
}

// A send that is not linked throws PlatformError yet still stores the line; a refused poke throws
// the fake's own message. The two opens come from the two connects, so no send reconnected, and no
// box appears.
TEST_F(MircLinkTest, SendFailuresGoBackToTheCallerWithoutMessageOrReconnect) {
  // Not linked at all.
  windows.classes = {"mIRC"};
  dde.serverOn = false;
  link.ConnectMirc(true);
  EXPECT_THROW(link.SendMircCommand("/splay stop"), PlatformError);
  EXPECT_EQ(link.OutgoingText(), "/splay stop");

  // Linked, but mIRC refuses or does not answer in time.
  dde.serverOn = true;
  link.ConnectMirc(true);
  dde.pokeError = "The DDE server refused the data.";
  try {
    link.SendMircCommand("!nick bell.wav");
    ADD_FAILURE() << "a refused poke was reported as success";
  } catch (const PlatformError& e) {
    EXPECT_STREQ(e.what(), "The DDE server refused the data.");
  }
  EXPECT_TRUE(dde.received.empty());
  EXPECT_EQ(dde.opens, 2);
  EXPECT_TRUE(dialogs.messages.empty());
}

// Once the conversation ends on mIRC's side, CheckMircLink reports false every time it is asked
// and never opens a new conversation.
TEST_F(MircLinkTest, MircEndingTheConversationIsNoticedAndNotReopened) {
  windows.classes = {"mIRC"};
  link.ConnectMirc(true);
  ASSERT_TRUE(link.CheckMircLink());

  dde.open = false;  // mIRC quit or turned its server off
  windows.classes.clear();

  EXPECT_FALSE(link.CheckMircLink());
  EXPECT_FALSE(link.CheckMircLink());
  EXPECT_THROW(link.SendMircCommand("/splay stop"), PlatformError);
  EXPECT_EQ(dde.opens, 1);
  EXPECT_TRUE(dialogs.messages.empty());
}

// The events callback ends the conversation before the poke, so the send throws and the log holds
// only the open.
TEST_F(MircLinkTest, ConversationEndedWhilePendingEventsRunFailsTheSend) {
  windows.classes = {"mIRC"};
  std::vector<std::string> ownLog;
  FakeDdeClient ownDde{ownLog};
  MircLink ownLink{ownDde, windows, dialogs, [&] { ownDde.open = false; }};
  ownLink.ConnectMirc(true);
  EXPECT_THROW(ownLink.SendMircCommand("/splay stop"), PlatformError);
  EXPECT_EQ(ownLog, (std::vector<std::string>{"open mIRC|COMMAND 50000"}));
}

// A timer's play can send from inside the events a send lets run: each line goes out as
// its caller asked, in the order asked.
TEST_F(MircLinkTest, ASendAskedDuringASendGoesOutAfterItWithItsOwnLine) {
  windows.classes = {"mIRC"};
  std::vector<std::string> ownLog;
  FakeDdeClient ownDde{ownLog};
  std::function<void()> inner;
  // std::exchange empties inner before it runs, so the nested send's own events call finds nothing
  // and cannot recurse.
  MircLink ownLink{ownDde, windows, dialogs, [&] {
                     if (auto run = std::exchange(inner, nullptr)) run();
                   }};
  ownLink.ConnectMirc(true);

  inner = [&] { ownLink.SendMircCommand("/splay stop"); };
  // The outer line goes out before the nested one, and OutgoingText ends on the last line asked
  // for.
  ownLink.SendMircCommand("/sound #chan bell.wav");
  EXPECT_EQ(ownDde.received, (std::vector<std::string>{"/sound #chan bell.wav", "/splay stop"}));

  ownDde.received.clear();
  inner = [&] { ownLink.SendMircCommand("/splay stop"); };
  EXPECT_NO_THROW(ownLink.SendMircCommand("/sound #chan gong.wav"));
  EXPECT_EQ(ownDde.received, (std::vector<std::string>{"/sound #chan gong.wav", "/splay stop"}));
  EXPECT_EQ(ownLink.OutgoingText(), "/splay stop");
}

// Disconnecting closes the conversation through the client and leaves the link down.
TEST_F(MircLinkTest, DisconnectClosesTheConversation) {
  windows.classes = {"mIRC32"};
  link.ConnectMirc(true);
  link.DisconnectMirc();
  EXPECT_FALSE(link.IsMircLinked());
  EXPECT_FALSE(link.CheckMircLink());
  EXPECT_EQ(log.back(), "close");
}

// A configured path naming one of mIRC's two program files finds the other one beside it.
TEST(MircProgram, ExistingProgramTakesEitherName) {
  // Either name is found whatever its letter case; when both files exist the configured one is
  // kept. A configured program that is neither name is returned only if it exists, and an empty
  // path finds nothing.
  const struct {
    std::vector<std::string> files;
    std::string configured;
    std::optional<std::string> program;
  } cases[] = {
      {{"D:\\irc\\mirc.exe"}, "D:\\irc\\mIRC32.exe", "D:\\irc\\mirc.exe"},
      {{"D:\\irc\\mIRC32.exe"}, "D:\\irc\\mirc.exe", "D:\\irc\\mIRC32.exe"},
      {{"D:\\irc\\mirc.exe"}, "D:\\irc\\MIRC32.EXE", "D:\\irc\\mirc.exe"},
      {{"D:\\irc\\mIRC32.exe", "D:\\irc\\mirc.exe"}, "D:\\irc\\mIRC32.exe", "D:\\irc\\mIRC32.exe"},
      {{"D:\\irc\\other.exe"}, "D:\\irc\\other.exe", "D:\\irc\\other.exe"},
      {{"D:\\irc\\mirc.exe"}, "D:\\irc\\other.exe", std::nullopt},  // another program is not mIRC
      {{"E:\\mirc.exe"}, "D:\\irc\\mIRC32.exe", std::nullopt},       // only beside it
      {{}, "", std::nullopt},
  };
  for (const auto& c : cases) {
    test::FakeFileSystem files;
    for (const std::string& f : c.files) files.AddFile(f);
    EXPECT_EQ(ExistingMircProgram(files, c.configured), c.program) << c.configured;
  }
}

// Where the wizard looks for mIRC: the running mIRC's program, the configured path, then
// "mIRC" in each program folder.
TEST(MircProgram, FindsTheFolderOfMirc) {
  // Each case gives the running classes and their programs, the files on disk, the configured path
  // and the folder expected, which ends in a backslash or is empty when nothing is found.
  const struct {
    const char* what;
    std::map<std::string, std::string> running;  // window class -> its program
    std::vector<std::string> files;
    std::string configured;
    std::string folder;
  } cases[] = {
      {"the running mIRC first", {{"mIRC", "E:\\Apps\\mIRC 7\\mirc.exe"}},
       {"C:\\Program Files\\mIRC\\mirc.exe", "C:\\mIRC\\mIRC32.exe"}, "C:\\mIRC\\mIRC32.exe",
       "E:\\Apps\\mIRC 7\\"},
      {"an old running mIRC", {{"mIRC32", "D:\\old\\mIRC32.exe"}}, {}, "C:\\mIRC\\mIRC32.exe", "D:\\old\\"},
      {"running, program unknown", {{"mIRC", ""}}, {"C:\\Program Files (x86)\\mIRC\\mirc.exe"},
       "C:\\mIRC\\mIRC32.exe", "C:\\Program Files (x86)\\mIRC\\"},
      {"the configured path, either name", {}, {"C:\\mIRC\\mirc.exe", "C:\\Program Files\\mIRC\\mirc.exe"},
       "C:\\mIRC\\mIRC32.exe", "C:\\mIRC\\"},
      {"the second program folder", {}, {"C:\\Program Files\\mIRC\\readme.txt",
       "C:\\Program Files (x86)\\mIRC\\mIRC32.exe"}, "C:\\mIRC\\mIRC32.exe", "C:\\Program Files (x86)\\mIRC\\"},
      {"nowhere", {}, {"C:\\Program Files\\irc\\mirc.exe"}, "C:\\mIRC\\mIRC32.exe", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeWindows windows;
    for (const auto& [cls, program] : c.running) {
      windows.classes.insert(cls);
      windows.programs[cls] = program;
    }
    FakeDdeClient dde;
    test::FakeDialogs dialogs;
    // A link is built on the case's windows, and FindMircFolder is given it together with the
    // files.
    MircLink link{dde, windows, dialogs, [] {}};
    test::FakeFileSystem files;
    for (const std::string& f : c.files) files.AddFile(f);
    EXPECT_EQ(FindMircFolder(link, files, c.configured), c.folder);
  }
}

}  // namespace
}  // namespace elark
