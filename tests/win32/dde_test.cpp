// The DDE link against the stand-in mIRC, a separate process, over real DDE messages.
#include <gtest/gtest.h>
#include <windows.h>
#include <dde.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "../unit/fakes/FakeDialogs.h"
#include "core/mirc/MircLink.h"
#include "core/ports/PlatformError.h"
#include "win32/Win32Dde.h"
#include "win32/Win32Text.h"

namespace elark {
namespace {

using namespace std::chrono_literals;

// Keeps the module path up to its last slash or backslash; the path is limited to MAX_PATH
// characters.
std::wstring ExeDir() {
  wchar_t buf[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, buf, MAX_PATH);
  std::wstring p(buf, n);
  return p.substr(0, p.find_last_of(L"\\/"));
}

bool FileExists(const std::wstring& p) { return GetFileAttributesW(p.c_str()) != INVALID_FILE_ATTRIBUTES; }

// ELARK_FAKEMIRC names the stand-in; otherwise it is looked for in the build tree beside us.
std::wstring FakeMircPath() {
  wchar_t env[MAX_PATH];
  if (GetEnvironmentVariableW(L"ELARK_FAKEMIRC", env, MAX_PATH)) return env;
  for (const wchar_t* rel : {L"\\tools\\fakemirc\\fakemirc.exe", L"\\..\\tools\\fakemirc\\fakemirc.exe",
                             L"\\fakemirc.exe"}) {
    std::wstring p = ExeDir() + rel;
    if (FileExists(p)) return p;
  }
  return {};
}

// GetTempFileNameW with 0 creates a file to reserve a unique name. Deleting it at once leaves the
// name free, so a file that has not been written yet reads as empty.
std::wstring TempFile(const wchar_t* prefix) {
  wchar_t dir[MAX_PATH], file[MAX_PATH];
  GetTempPathW(MAX_PATH, dir);
  GetTempFileNameW(dir, prefix, 0, file);
  DeleteFileW(file);
  return file;
}

// Binary mode keeps CR LF as written, and a missing file gives an empty string.
std::string ReadBytes(const std::wstring& path) {
  std::ifstream f(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Runs every message already queued for this thread without blocking, including the DDE replies
// sent to the client's windows.
void PumpAll() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

// Polls until done or the time is up, letting our own messages run.
template <class Done>
bool WaitUntil(Done done, std::chrono::milliseconds limit = 5000ms) {
  // The condition is checked first, so one that already holds returns true without pumping. The
  // result is false only once the limit has passed with the condition still unmet.
  auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    PumpAll();
    Sleep(20);
  }
  return true;
}

// The first call measures the length and the second converts, both in the current ANSI code page;
// empty input gives an empty string.
std::string Ansi(const std::wstring& w) {
  int n = WideCharToMultiByte(CP_ACP, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(size_t(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, w.data(), int(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

// One running stand-in mIRC.
class FakeMirc {
 public:
  FakeMirc(std::wstring cls, std::wstring extraArgs) : class_(std::move(cls)) {
    out_ = TempFile(L"fmo");
    std::wstring cmd = L"\"" + FakeMircPath() + L"\" -class " + class_ + L" -out \"" + out_ + L"\" " + extraArgs;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    // CreateProcessW may write into the command line, which is why it gets the string's own
    // mutable buffer.
    started_ = CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_);
    if (started_) {
      CloseHandle(pi_.hThread);
      // The link finds mIRC by window class, so the constructor waits up to 10 s for that window.
      // If it never appears, Running stays false.
      WaitUntil([&] { return FindWindowW(class_.c_str(), nullptr) != nullptr; }, 10000ms);
    }
  }
  ~FakeMirc() {
    if (started_) {
      // Only a process still running is asked to quit; a test may already have quit or killed it.
      if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) {
        Control(L"quit");
        if (!WaitForExit()) TerminateProcess(pi_.hProcess, 9);
        WaitForSingleObject(pi_.hProcess, 5000);
      }
      CloseHandle(pi_.hProcess);
    }
    DeleteFileW(out_.c_str());
  }
  bool Running() const { return started_ && FindWindowW(class_.c_str(), nullptr) != nullptr; }
  // Runs "fakemirc -class C -ctl args" and returns its exit code (-1 when it did not finish).
  int Control(const std::wstring& args) {
    std::wstring cmd = L"\"" + FakeMircPath() + L"\" -class " + class_ + L" -ctl " + args;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
    CloseHandle(pi.hThread);
    DWORD code = DWORD(-1);
    // Our DDE window must stay responsive while the stand-in acts on the request.
    WaitUntil([&] { return WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; }, 10000ms);
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    // GetExitCodeProcess reports STILL_ACTIVE for a process that is still running, so a wait that
    // ran out maps to -1.
    return code == STILL_ACTIVE ? -1 : int(code);
  }
  bool WaitForExit() {
    return WaitUntil([&] { return WaitForSingleObject(pi_.hProcess, 0) == WAIT_OBJECT_0; }, 5000ms);
  }
  void Kill() {
    TerminateProcess(pi_.hProcess, 9);
    WaitForSingleObject(pi_.hProcess, 5000);
  }
  std::string Out() const { return ReadBytes(out_); }

 private:
  std::wstring class_;
  std::wstring out_;
  PROCESS_INFORMATION pi_{};
  bool started_ = false;
};

// link is declared last, because it is built from dde, windows and dialogs, which must already
// exist.
class DdeLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (FakeMircPath().empty()) GTEST_SKIP() << "fakemirc.exe not found; set ELARK_FAKEMIRC";
  }
  Win32DdeClient dde;
  Win32MircWindowFinder windows;
  test::FakeDialogs dialogs;
  int events = 0;
  // The link calls this callback; events counts the calls, and pumping keeps the DDE replies
  // flowing while the link waits.
  MircLink link{dde, windows, dialogs, [this] {
                  ++events;
                  PumpAll();
                }};
};

TEST_F(DdeLinkTest, FindsMircByEitherWindowClass) {
  ASSERT_FALSE(link.IsMircRunning());
  for (const wchar_t* cls : {L"mIRC32", L"mIRC"}) {
    SCOPED_TRACE(Ansi(cls));
    {
      FakeMirc mirc(cls, L"");
      ASSERT_TRUE(mirc.Running());
      EXPECT_TRUE(link.IsMircRunning());
      // The program file behind the window, from its process.
      EXPECT_EQ(CompareStringOrdinal(win32::Widen(link.RunningMircProgram()).c_str(), -1, FakeMircPath().c_str(), -1,
                                     TRUE),
                CSTR_EQUAL)
          << link.RunningMircProgram();
    }
    EXPECT_FALSE(link.IsMircRunning());
    EXPECT_EQ(link.RunningMircProgram(), "");
  }
}

TEST_F(DdeLinkTest, NotRunningThenServerOffThenOn) {
  link.ConnectMirc(false);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, MircLink::kNotRunningMessage);

  // The process is running with its DDE server off, so connecting shows the server-off message
  // instead of creating a link.
  FakeMirc mirc(L"mIRC", L"-ddeoff");
  ASSERT_TRUE(mirc.Running());
  link.ConnectMirc(false);
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[1].text, MircLink::kServerOffMessage);
  EXPECT_EQ(dialogs.messages[1].icon, MsgIcon::Exclamation);
  EXPECT_FALSE(link.CheckMircLink());

  ASSERT_EQ(mirc.Control(L"on"), 0);
  link.ConnectMirc(false);
  EXPECT_TRUE(link.CheckMircLink());
  link.ConnectMirc(false);  // already linked: no second conversation
  EXPECT_EQ(dialogs.messages.size(), 2u);
  // A single CONNECT in the log shows that the repeated ConnectMirc started no second
  // conversation.
  EXPECT_EQ(mirc.Out(), "*** CONNECT\r\n");
}

TEST_F(DdeLinkTest, CommandLinesArriveWholeInTheAnsiCodePage) {
  FakeMirc mirc(L"mIRC32", L"");
  link.ConnectMirc(false);
  ASSERT_TRUE(link.CheckMircLink());

  const std::wstring wide = L"/sound #chan bell.wav - caf\u00e9  \u00fcber\tend";
  // Three bytes per UTF-16 unit is enough for these characters. The resize then trims the buffer
  // to the byte count the conversion returns.
  std::string utf8(wide.size() * 3, '\0');
  utf8.resize(size_t(WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), utf8.data(),
                                         int(utf8.size()), nullptr, nullptr)));
  link.SendMircCommand(utf8);
  link.SendMircCommand("/splay stop");
  EXPECT_GE(events, 2);

  const std::string expected = "*** CONNECT\r\n" + Ansi(wide) + "\r\n/splay stop\r\n";
  EXPECT_EQ(mirc.Out(), expected);
  // The exact bytes can only be spelled out for one known code page, so this check runs only
  // there.
  if (GetACP() == 1252) {
    EXPECT_NE(mirc.Out().find("caf\xE9  \xFC" "ber\tend\r\n"), std::string::npos);
  }

  link.DisconnectMirc();
  EXPECT_FALSE(link.CheckMircLink());
  ASSERT_TRUE(WaitUntil([&] { return mirc.Out() == expected + "*** TERMINATE\r\n"; }));
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(DdeLinkTest, RefusedPokeIsAnError) {
  FakeMirc mirc(L"mIRC32", L"-nack");
  link.ConnectMirc(true);
  ASSERT_TRUE(link.IsMircLinked());
  EXPECT_THROW(link.SendMircCommand("/splay stop"), PlatformError);
  EXPECT_TRUE(link.IsMircLinked());  // refusing one line does not end the conversation
}

TEST_F(DdeLinkTest, LateAcknowledgementIsWaitedForOrTimesOut) {
  // An acknowledgement 400 ms late still arrives within the link's own wait, so the send succeeds.
  FakeMirc mirc(L"mIRC32", L"-ackdelay 400");
  ASSERT_TRUE(mirc.Running());
  link.ConnectMirc(true);
  ASSERT_TRUE(link.IsMircLinked());
  EXPECT_NO_THROW(link.SendMircCommand("/splay stop"));

  Win32DdeClient shortWait;
  ASSERT_TRUE(shortWait.Open("mIRC", "COMMAND", 100ms));
  try {
    shortWait.Poke("", "/splay stop");
    ADD_FAILURE() << "no acknowledgement within the timeout, yet success";
  } catch (const PlatformError& e) {
    EXPECT_NE(std::string(e.what()).find("Timeout"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(shortWait.IsOpen());  // an unanswered poke ends the conversation
  // Once the conversation is closed, a poke fails instead of opening a new one.
  EXPECT_THROW(shortWait.Poke("", "/splay stop"), PlatformError);
}

// The real adapter with a short transaction timeout, for the link's own code.
class ShortTimeoutDde : public DdeClient {
 public:
  bool Open(const std::string& service, const std::string& topic, std::chrono::milliseconds) override {
    return real.Open(service, topic, 300ms);
  }
  bool IsOpen() override { return real.IsOpen(); }
  void Poke(const std::string& item, const std::string& text) override { real.Poke(item, text); }
  void Close() override { real.Close(); }
  Win32DdeClient real;
};

TEST_F(DdeLinkTest, UnansweredCommandTakesTheLinkDownUntilTheUserReconnects) {
  // A 1000 ms delay is longer than the 300 ms limit, so the first command goes unanswered.
  FakeMirc mirc(L"mIRC", L"-ackdelay 1000");
  ASSERT_TRUE(mirc.Running());
  ShortTimeoutDde shortDde;
  // This link's callback only pumps messages; it counts nothing.
  MircLink shortLink{shortDde, windows, dialogs, [] { PumpAll(); }};
  shortLink.ConnectMirc(false);
  ASSERT_TRUE(shortLink.CheckMircLink());

  EXPECT_THROW(shortLink.SendMircCommand("/splay stop"), PlatformError);
  EXPECT_FALSE(shortLink.CheckMircLink());  // shown released on the button
  EXPECT_THROW(shortLink.SendMircCommand("/sound bell.wav"), PlatformError);  // nothing goes out while down

  shortLink.ConnectMirc(false);  // the user presses "CONNECT"
  EXPECT_TRUE(shortLink.CheckMircLink());
  EXPECT_TRUE(dialogs.messages.empty());
  // The stand-in may still be sleeping on its late acknowledgement when the new
  // conversation starts: the end of the old one and the start of the new one can be
  // logged in either order (a sent initiate is served before a posted terminate).
  EXPECT_TRUE(WaitUntil([&] {
    const std::string out = mirc.Out();
    return out == "*** CONNECT\r\n/splay stop\r\n*** TERMINATE\r\n*** CONNECT\r\n" ||
           out == "*** CONNECT\r\n/splay stop\r\n*** CONNECT\r\n*** TERMINATE\r\n";
  })) << mirc.Out();
}

// A DDE server on a thread of its own that acknowledges the first poke late,
// even after the conversation has ended, and never acknowledges a later one;
// every conversation is served by the same window, as mIRC does.
class LateServer {
 public:
  // Only an initiate naming this service is answered.
  static constexpr wchar_t kService[] = L"ElarkLateServer";

  // Waits until the window exists (up to the 5 s default), so a following Open finds a server
  // ready to answer.
  LateServer() {
    thread_ = std::thread([this] { Run(); });
    WaitUntil([&] { return ready_.load(); });
  }
  ~LateServer() {
    // WM_QUIT ends the server thread's GetMessageW loop, and the window is destroyed on that
    // thread before join returns.
    PostThreadMessageW(threadId_.load(), WM_QUIT, 0, 0);
    thread_.join();
  }
  int Pokes() const { return pokes_.load(); }

 private:
  void Run() {
    // Stored first, so the destructor has a thread to post WM_QUIT to once ready_ is set.
    threadId_ = GetCurrentThreadId();
    HINSTANCE inst = GetModuleHandleW(nullptr);
    WNDCLASSW wc{};
    wc.lpfnWndProc = &LateServer::Proc;
    wc.hInstance = inst;
    wc.lpszClassName = L"ElarkLateServerWindow";
    RegisterClassW(&wc);
    HWND self = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, inst, nullptr);
    // Proc reads this pointer back. Messages that arrive before it is set (while the window is
    // created) fall through to DefWindowProcW without using it.
    SetWindowLongPtrW(self, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // Set only after the window exists and carries this pointer, so the constructor cannot return
    // before the server can answer.
    ready_ = true;
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
    DestroyWindow(self);
  }

  static LRESULT CALLBACK Proc(HWND self, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* server = reinterpret_cast<LateServer*>(GetWindowLongPtrW(self, GWLP_USERDATA));
    // In every DDE message handled here, wParam is the other side's window.
    HWND client = reinterpret_cast<HWND>(wParam);
    switch (msg) {
      case WM_DDE_INITIATE: {
        wchar_t name[64] = L"";
        // An initiate with no service atom leaves name empty, so a request for any service is not
        // answered.
        if (LOWORD(lParam)) GlobalGetAtomNameW(LOWORD(lParam), name, 64);
        if (std::wstring(name) != kService) return 0;
        // The reply to an initiate is sent, not posted. It carries new atoms for the service and
        // for the topic COMMAND, whatever topic was asked for.
        SendMessageW(client, WM_DDE_ACK, reinterpret_cast<WPARAM>(self),
                     MAKELPARAM(GlobalAddAtomW(kService), GlobalAddAtomW(L"COMMAND")));
        return 0;
      }
      case WM_DDE_POKE: {
        UINT_PTR data = 0, item = 0;
        UnpackDDElParam(WM_DDE_POKE, lParam, &data, &item);
        FreeDDElParam(WM_DDE_POKE, lParam);
        // Only the item atom is released here; the poke is never read.
        if (item) GlobalDeleteAtom(ATOM(item));
        // Only the first poke sets up a reply. Later pokes are counted and never acknowledged.
        if (++server->pokes_ == 1) {
          server->firstClient_ = client;
          SetTimer(self, 1, 600, nullptr);
        }
        return 0;
      }
      case WM_TIMER: {
        KillTimer(self, 1);
        // 0x8000 in the status word marks the acknowledgement as positive.
        LPARAM ack = PackDDElParam(WM_DDE_ACK, 0x8000, 0);
        // The reply goes to the first poke's client window, whatever conversation is current by
        // then. If posting fails, no receiver will free the packed lParam, so it is freed here.
        if (!PostMessageW(server->firstClient_, WM_DDE_ACK, reinterpret_cast<WPARAM>(self), ack))
          FreeDDElParam(WM_DDE_ACK, ack);
        return 0;
      }
      case WM_DDE_TERMINATE:
        // Answers a terminate with a terminate, as the DDE protocol expects.
        PostMessageW(client, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(self), 0);
        return 0;
    }
    return DefWindowProcW(self, msg, wParam, lParam);
  }

  std::thread thread_;
  std::atomic<DWORD> threadId_{0};
  std::atomic<bool> ready_{false};
  std::atomic<int> pokes_{0};
  HWND firstClient_ = nullptr;
};

// Timeline: the first poke gives up at 300 ms, and its acknowledgement arrives at 600 ms, while
// the second poke is waiting 2000 ms. Taking it for the second poke's answer would end the wait
// early with success.
TEST(DdeLateAcknowledgement, IsNeverTakenForTheAnswerToTheNextPoke) {
  LateServer server;
  Win32DdeClient dde;
  ASSERT_TRUE(dde.Open("ElarkLateServer", "COMMAND", 300ms));
  EXPECT_THROW(dde.Poke("", "first"), PlatformError);  // times out; its answer comes at 600 ms
  EXPECT_FALSE(dde.IsOpen());

  ASSERT_TRUE(dde.Open("ElarkLateServer", "COMMAND", 2000ms));
  const auto start = std::chrono::steady_clock::now();
  try {
    dde.Poke("", "second");  // never answered: the late answer to "first" arrives while this waits
    ADD_FAILURE() << "the late acknowledgement of the first poke was taken for the second's";
  } catch (const PlatformError& e) {
    EXPECT_NE(std::string(e.what()).find("Timeout"), std::string::npos) << e.what();
  }
  // A lower bound of 1500 ms leaves room for timing slack below the 2000 ms timeout, yet it is far
  // above the 600 ms at which a wrongly taken acknowledgement would have ended the wait.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 1500ms);
  EXPECT_EQ(server.Pokes(), 2);
}

TEST_F(DdeLinkTest, MircEndingTheConversationIsNoticed) {
  struct Case {
    const char* name;
    void (*end)(FakeMirc&);
  };
  const Case cases[] = {
      {"server turned off", [](FakeMirc& m) { ASSERT_EQ(m.Control(L"off"), 0); }},
      {"mIRC quits", [](FakeMirc& m) {
         ASSERT_EQ(m.Control(L"quit"), 0);
         ASSERT_TRUE(m.WaitForExit());
       }},
      {"mIRC killed", [](FakeMirc& m) { m.Kill(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeMirc mirc(L"mIRC", L"");
    link.ConnectMirc(false);
    ASSERT_TRUE(link.CheckMircLink());
    c.end(mirc);
    // The link has to notice the end within 2 s by pumping messages; nothing is sent to find it
    // out.
    EXPECT_TRUE(WaitUntil([&] { return !link.CheckMircLink(); }, 2000ms));
    EXPECT_THROW(link.SendMircCommand("/splay stop"), PlatformError);
    EXPECT_FALSE(link.IsMircLinked());  // nothing reconnects on its own
  }
  // None of these endings shows the user a message.
  EXPECT_TRUE(dialogs.messages.empty());
}

// These lines match the "NOSOUND $nick $filename" and "GETFAIL $nick $filename" forms of the
// script lines used in the clipboard test.
TEST_F(DdeLinkTest, StandInWritesCatchLogLines) {
  FakeMirc mirc(L"mIRC32", L"");
  std::wstring log = TempFile(L"fml");
  ASSERT_EQ(mirc.Control(L"nosound Nick bell.wav \"" + log + L"\""), 0);
  ASSERT_EQ(mirc.Control(L"getfail Other horn.mid \"" + log + L"\""), 0);
  EXPECT_EQ(ReadBytes(log), "NOSOUND Nick bell.wav\r\nGETFAIL Other horn.mid\r\n");
  DeleteFileW(log.c_str());
}

}  // namespace
}  // namespace elark
