#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Fixture.h"

namespace e2e {
namespace {

// Places of the buttons in the full toolbar.
enum Button { kConnect = 2, kCreate = 7, kMode = 11, kPlay = 13, kSelect = 15, kLock = 21, kShow = 26, kCatch = 27, kSkip = 28, kRefresh = 29,
              kClear = 30 };

// Selects every entry as a user does: a click on the first, then Shift+End; waits until all are.
bool SelectAll(HWND list) {
  if (!ClickListEntry(list, 0) || !Key(VK_END, kShift)) return false;
  std::vector<int> all(size_t(ListCount(list)));
  for (size_t i = 0; i < all.size(); ++i) all[i] = int(i);
  if (!WaitFor([&] { return ListSelection(list) == all; }, 5000)) return Refuse("Shift+End did not select them all");
  return true;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class CatchE2E : public ProgramE2E, protected StandInLines {
 protected:
  void SetUp() override {
    ProgramE2E::SetUp();
    wav = folder + "\\wav";
    log = folder + "\\Elark32.cat";
    std::filesystem::create_directories(std::filesystem::path(W(wav)));
    std::ofstream(std::filesystem::path(W(wav + "\\have.wav")), std::ios::binary) << "RIFF";
  }

  // The stand-in, the program with a WAV folder holding have.wav, its database, play
  // mode on with auto-catch, and the Catch List shown.
  MainWindow StartCatching() {
    outFile = folder + "\\mirc.txt";
    mirc = Process::Start(FakeMircExe(), "-mirc -out \"" + outFile + "\"");
    EXPECT_TRUE(WaitTop(mirc.Id(), "mIRC", std::nullopt, 10000));
    MainWindow main = StartConfigured([&] {
      RegWriteWavFolder(wav, "WaveAudio:MCI");
    });
    EXPECT_TRUE(WaitFor([&] { return main.Pressed(kConnect); }, 5000));
    EXPECT_TRUE(main.Click(kCreate)) << InputError();
    ExpectBox("Media files added to new database: 1.", "Echolark", "OK");
    EXPECT_TRUE(main.Click(kMode)) << InputError();
    EXPECT_TRUE(WaitFor([&] { return main.Enabled(kShow); }, 10000)) << "play mode did not start";
    EXPECT_TRUE(main.Click(kShow)) << InputError();
    catchList = nullptr;
    EXPECT_TRUE(WaitFor([&] {
      for (HWND h : TopWindows(program.Id()))
        if (ClassOf(h) == "ElarkForm" && TextOf(h).rfind("Catch List", 0) == 0) return (catchList = h) != nullptr;
      return false;
    }, 10000)) << "the Catch List did not show";
    list = catchList ? FindList(catchList) : nullptr;
    EXPECT_TRUE(list);
    EXPECT_TRUE(WaitFor([&] { return main.Enabled(kCatch) && main.Enabled(kClear); }, 5000));
    return main;
  }
  void Ctl(const std::string& what, const std::string& nick, const std::string& file) {
    FakeMircCtl(what + " " + nick + " \"" + file + "\" \"" + log + "\"");
  }
  // Raw bytes at the end of the log, as a /write of them would leave them.
  void AppendRaw(const std::string& bytes) {
    HANDLE f = CreateFileW(W(log).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(f, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(f);
  }

  std::string wav, log;
  HWND catchList = nullptr, list = nullptr;
};

TEST_F(CatchE2E, CaughtRequestedFloodedAndOfferedAgain) {
  MainWindow main = StartCatching();
  ASSERT_TRUE(list);

  // Within a read's five seconds the sound is listed and the log is gone.
  const DWORD start = GetTickCount();
  Ctl("nosound", "alice", "ding.wav");
  ASSERT_TRUE(WaitFor([&] { return ListCount(list) == 1; }, 8000)) << "nothing caught";
  EXPECT_LE(GetTickCount() - start, 7000u);
  EXPECT_EQ(ListText(list, 0), "alice ding.wav");
  EXPECT_FALSE(Exists(log));
  EXPECT_TRUE(WaitFor([&] { return EndsWith(TextOf(main.form), "Catch List: 1 File Listed"); }, 3000))
      << TextOf(main.form);
  EXPECT_EQ(TextOf(catchList), "Catch List: 1 File Listed");

  // Listed once, whatever the letter case; another nick is another entry.
  Ctl("nosound", "alice", "ding.wav");
  Ctl("nosound", "alice", "DING.WAV");
  Ctl("nosound", "bob", "ding.wav");
  ASSERT_TRUE(WaitFor([&] { return ListCount(list) == 2 && !Exists(log); }, 8000));
  EXPECT_EQ(ListItems(list), (std::vector<std::string>{"alice ding.wav", "bob ding.wav"}));
  EXPECT_EQ(ListSelection(list), std::vector<int>{0});

  // "CATCH" with the first entry selected.
  ASSERT_TRUE(main.Click(kCatch)) << InputError();
  EXPECT_EQ(Next(1), std::vector<std::string>{"!alice ding.wav"});
  ASSERT_TRUE(WaitFor([&] { return ListCount(list) == 1; }, 5000));
  EXPECT_EQ(ListText(list, 0), "bob ding.wav");

  // Eight selected: five requests, then the question; No keeps the other three.
  for (int i = 1; i <= 7; ++i) Ctl("nosound", "n" + std::to_string(i), "s" + std::to_string(i) + ".wav");
  ASSERT_TRUE(WaitFor([&] { return ListCount(list) == 8; }, 12000)) << ListCount(list);
  ASSERT_TRUE(SelectAll(list)) << InputError();
  ASSERT_TRUE(main.Click(kCatch)) << InputError();
  auto box = WaitMessageBox(program.Id(), 15000);
  ASSERT_TRUE(box) << "no flood question";
  EXPECT_EQ(box->text, "Are you sure you want to flood the channel?");
  EXPECT_EQ(box->title, "Flood Confirmation");
  EXPECT_EQ(Next(5), (std::vector<std::string>{"!bob ding.wav", "!n1 s1.wav", "!n2 s2.wav", "!n3 s3.wav",
                                                "!n4 s4.wav"}));
  ASSERT_TRUE(Answer(*box, "No")) << InputError();
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(box->h); }, 5000));
  EXPECT_EQ(ListItems(list), (std::vector<std::string>{"n5 s5.wav", "n6 s6.wav", "n7 s7.wav"}));
  EXPECT_EQ(Next(1, 1000), std::vector<std::string>{});

  // A failed transfer: the question names file and nick; Yes asks for it again.
  Ctl("getfail", "alice", "c:\\sounds\\in\\song.mp3");
  ExpectBox("song.mp3\nfrom\nalice\ndid not complete.  Request this file again?", "Echolark", "Yes");
  EXPECT_EQ(Next(1), std::vector<std::string>{"!alice song.mp3"});
  EXPECT_EQ(ListCount(list), 3);

  // A requested sound arrives: mIRC writes it into the WAV folder, and its entry leaves.
  WriteTone(wav + "\\s6.wav", 400);
  EXPECT_TRUE(WaitFor([&] { return ListItems(list) == std::vector<std::string>{"n5 s5.wav", "n7 s7.wav"}; }, 15000))
      << ::testing::PrintToString(ListItems(list));

  // "SKIP" drops the selected entries and sends nothing.
  ASSERT_TRUE(SelectAll(list)) << InputError();
  ASSERT_TRUE(main.Click(kSkip)) << InputError();
  ASSERT_TRUE(WaitFor([&] { return ListCount(list) == 0; }, 5000));
  EXPECT_EQ(Next(1, 1000), std::vector<std::string>{});
  EXPECT_TRUE(WaitFor([&] { return EndsWith(TextOf(main.form), "Catch List: Empty"); }, 3000));

  CloseNormally();
}

TEST_F(CatchE2E, HostileLinesAndALogWrittenWhileItIsRead) {
  MainWindow main = StartCatching();
  ASSERT_TRUE(list);

  // A file where a path with folders in it would lead.
  std::ofstream(std::filesystem::path(W(folder + "\\b.wav")), std::ios::binary) << "RIFF";
  AppendRaw("NOSOUND eve ..\\..\\..\\windows\\win.ini\r\nNOSOUND eve a/../../b.wav\r\nNOSOUND e\x01ve x.wav\r\n"
            "NOSOUND eve x\x07y.wav\r\n" + std::string(200000, 'z') + "\r\n" + std::string("\0\xFF\xFE\x01\r\n", 6));
  // The unknown type is told as for any sound of a type not configured.
  auto box = WaitMessageBox(program.Id(), 10000);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->title, "Configuration Problem Detected");
  EXPECT_NE(box->text.find("the file win.ini due to"), std::string::npos) << box->text;
  ASSERT_TRUE(Answer(*box, "OK")) << InputError();
  ASSERT_TRUE(WaitFor([&] { return ListCount(list) == 1 && !Exists(log); }, 8000));
  EXPECT_EQ(ListText(list, 0), "eve b.wav");  // looked up in the WAV folder, where there is none
  EXPECT_EQ(Next(1, 1000), std::vector<std::string>{});
  EXPECT_FALSE(WaitMessageBox(program.Id(), 0));

  // 500 lines written in small bursts while the program reads: none lost, none twice.
  ASSERT_TRUE(main.Click(kClear)) << InputError();
  ExpectBox("Clear the Catch List?", "Echolark", "Yes");
  FakeMircCtl("burst 500 0 15 \"" + log + "\"");
  ASSERT_TRUE(WaitFor([&] { return ListCount(list) >= 500; }, 90000)) << ListCount(list);
  // One more read finds nothing more of the burst: it takes a line written after it, alone.
  Ctl("nosound", "zz", "last.wav");
  ASSERT_TRUE(WaitFor([&] { return ListCount(list) > 500 && !Exists(log); }, 15000)) << ListCount(list);
  std::vector<std::string> want;
  for (int i = 0; i < 500; ++i) want.push_back("u" + std::to_string(i) + " s" + std::to_string(i) + ".wav");
  want.push_back("zz last.wav");
  EXPECT_EQ(ListItems(list), want);
  EXPECT_FALSE(Exists(log));
  EXPECT_FALSE(Exists(log + ".wrk"));
  EXPECT_EQ(Next(1, 500), std::vector<std::string>{});
  EXPECT_TRUE(program.Running());

  CloseNormally();
}

// With keys only: a window that goes gives the keyboard to the window it came from, never to
// mIRC nor to nothing, and an input box takes what is typed into it.
TEST_F(CatchE2E, TheKeyboardGoesBackToTheToolbarWindowAndInputBoxesTakeTyping) {
  WriteTone(wav + "\\have.wav", 400);  // played from the chooser at the end
  MainWindow main = StartCatching();
  ASSERT_TRUE(list);
  const size_t sentAtStart = ReceivedLines(outFile).size();
  Ctl("nosound", "alice", "ding.wav");
  ASSERT_TRUE(WaitFor([&] { return ListCount(list) == 1; }, 8000)) << "nothing caught";

  // Escape minimises the Catch List and the toolbar window has the keyboard: End and Enter
  // there press its last button, which asks before it clears, and nothing goes to mIRC. The
  // Catch button then sends the one request.
  ASSERT_TRUE(ClickListEntry(list, 0)) << InputError();
  ASSERT_TRUE(WaitFor([&] { return ActiveWindow() == catchList; }, 5000));
  ASSERT_TRUE(Key(VK_ESCAPE)) << InputError();
  EXPECT_TRUE(WaitFor([&] { return IsIconic(catchList) && ActiveWindow() == main.form; }, 5000))
      << "after Escape on the Catch List the active window is "
      << (ActiveWindow() ? TextOf(ActiveWindow()) : "none");
  ASSERT_TRUE(Key(VK_END)) << InputError();
  ASSERT_TRUE(Key(VK_RETURN)) << InputError();
  ExpectBox("Clear the Catch List?", "Echolark", "No");
  EXPECT_TRUE(WaitFor([&] { return ActiveWindow() == main.form; }, 5000));
  EXPECT_EQ(ListCount(list), 1);
  ASSERT_TRUE(main.Click(kCatch)) << InputError();
  ASSERT_TRUE(WaitFor([&] { return ReceivedLines(outFile).size() > sentAtStart; }, 10000)) << "Catch sent nothing";
  auto lines = ReceivedLines(outFile);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + long(sentAtStart), lines.end()),
            std::vector<std::string>{"!alice ding.wav"});

  // "Channel Lock" opens with the keyboard in its box: typing and Enter lock onto the channel.
  ASSERT_TRUE(main.Click(kLock)) << InputError();
  HWND box = WaitTop(program.Id(), "ElarkForm", std::string("Channel Lock"), 10000);
  ASSERT_TRUE(box) << "no channel question";
  HWND edit = FindChildByClass(box, "Edit");
  ASSERT_TRUE(edit);
  ASSERT_TRUE(WaitFor([&] { return ActiveWindow() == box && KeyboardFocus() == edit; }, 5000))
      << "the keyboard is on " << (KeyboardFocus() ? ClassOf(KeyboardFocus()) + " " + TextOf(KeyboardFocus()) : "nothing");
  ASSERT_TRUE(Type("chat")) << InputError();
  ASSERT_TRUE(WaitFor([&] { return EditText(edit) == "chat"; }, 5000)) << EditText(edit);
  ASSERT_TRUE(Key(VK_RETURN)) << InputError();
  ASSERT_TRUE(WaitFor([&] { return main.Pressed(kLock); }, 5000)) << "not locked";
  EXPECT_EQ(RegRead("Options", "Channel Lock"), "#chat");
  EXPECT_TRUE(WaitFor([&] { return ActiveWindow() == main.form; }, 5000));

  // The chooser: the next play goes to that channel; closed, it leaves the toolbar window active.
  ASSERT_TRUE(main.Click(kSelect)) << InputError();
  HWND chooser = WaitTop(program.Id(), "ElarkForm", std::string("Select Sound to Play"), 10000);
  ASSERT_TRUE(chooser);
  ASSERT_TRUE(WaitFor([&] { return ActiveWindow() == chooser; }, 5000));
  const size_t sentBeforePlay = ReceivedLines(outFile).size();
  ASSERT_TRUE(Type("have")) << InputError();
  ASSERT_TRUE(Key(VK_RETURN)) << InputError();
  ASSERT_TRUE(WaitFor([&] {
    lines = ReceivedLines(outFile);
    for (size_t i = sentBeforePlay; i < lines.size(); ++i)
      if (lines[i].rfind("/sound ", 0) == 0) return true;
    return false;
  }, 10000)) << "nothing played";
  for (size_t i = sentBeforePlay; i < lines.size(); ++i)
    if (lines[i].rfind("/sound ", 0) == 0) EXPECT_EQ(lines[i].rfind("/sound #chat have.wav", 0), 0u) << lines[i];
  if (IsWindowVisible(chooser)) {
    ASSERT_TRUE(CloseByKeyboard(chooser)) << InputError();
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(chooser) || !IsWindowVisible(chooser); }, 5000));
  }
  EXPECT_TRUE(WaitFor([&] { return ActiveWindow() == main.form; }, 5000))
      << "after the chooser closed the active window is " << (ActiveWindow() ? TextOf(ActiveWindow()) : "none");
}

}  // namespace
}  // namespace e2e
