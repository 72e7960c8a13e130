#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "NativeTools.h"
#include "Fixture.h"
#include "store/TinyDB.h"

namespace e2e {
namespace {

const std::string kWeb = " - https://echolark.example.org/";

// Places of the buttons in the full toolbar.
enum Button { kConnect = 2, kCreate = 7, kMode = 11, kPlay = 13, kDelete = 14, kSelect = 15, kPause = 18,
              kLocal = 20, kLock = 21 };

// The platform's short name of a file, without its folder.
std::string ShortName(const std::string& path) {
  wchar_t buf[MAX_PATH] = {};
  GetShortPathNameW(W(path).c_str(), buf, MAX_PATH);
  std::string s = U(buf);
  return s.substr(s.find_last_of('\\') + 1);
}

class PlayE2E : public ProgramE2E, protected StandInLines {
 protected:
  void SetUp() override {
    ProgramE2E::SetUp();
    wav = folder + "\\wav";
    mp3 = folder + "\\mp3";
    std::filesystem::create_directories(std::filesystem::path(W(wav)));
    std::filesystem::create_directories(std::filesystem::path(W(mp3)));
  }

  // The stand-in, writing what it receives to a file of its own.
  void StartMirc() {
    outFile = folder + "\\mirc" + std::to_string(++mircRuns) + ".txt";
    mirc = Process::Start(FakeMircExe(), "-mirc -out \"" + outFile + "\"");
    ASSERT_TRUE(WaitTop(mirc.Id(), "mIRC", std::nullopt, 10000));
    seen = 0;
  }

  // The program with one media type per entry of types ({type, folder, player}).
  MainWindow Start(const std::vector<std::array<std::string, 3>>& types, const std::function<void()>& extra = {}) {
    return StartConfigured([&] {
      RegWrite("Media Files", "NumFiles", std::to_string(types.size()));
      for (size_t i = 0; i < types.size(); ++i) {
        RegWrite("Media Files", std::to_string(i) + "Type", types[i][0]);
        RegWrite("Media Files", std::to_string(i) + "Folder", types[i][1] + "\\");
        RegWrite("Media Files", std::to_string(i) + "Player", types[i][2]);
      }
      if (extra) extra();
    });
  }
  void CreateDatabaseAndPlay(const MainWindow& main, int files) {
    ASSERT_TRUE(main.Click(kCreate)) << InputError();
    ExpectBox("Media files added to new database: " + std::to_string(files) + ".", "Echolark", "OK");
    ASSERT_TRUE(main.Click(kMode)) << InputError();
    ASSERT_TRUE(WaitFor([&] { return main.Enabled(kPlay); }, 10000)) << "play mode did not start";
  }
  void LockOnto(const MainWindow& main, const std::string& channel) {
    ASSERT_TRUE(main.Click(kLock)) << InputError();
    HWND box = WaitTop(program.Id(), "ElarkForm", std::string("Channel Lock"), 10000);
    ASSERT_TRUE(box) << "no channel question";
    HWND edit = FindChildByClass(box, "Edit");
    ASSERT_TRUE(edit);
    ASSERT_TRUE(ReplaceText(edit, channel)) << InputError();
    ASSERT_TRUE(WaitFor([&] { return EditText(edit) == channel; }, 5000)) << EditText(edit);
    ASSERT_TRUE(ClickControl(FindChildByText(box, "OK"))) << InputError();
    ASSERT_TRUE(WaitFor([&] { return main.Pressed(kLock); }, 5000));
  }
  HWND Chooser(const MainWindow& main) {
    HWND chooser = FindTop(program.Id(), "ElarkForm", std::string("Select Sound to Play"));
    if (!chooser) {
      EXPECT_TRUE(main.Click(kSelect)) << InputError();
      chooser = WaitTop(program.Id(), "ElarkForm", std::string("Select Sound to Play"), 10000);
    }
    return chooser;
  }
  // Types a prefix into the chooser, waits for its entry to be chosen, and presses Enter.
  void ChooseAndPlay(const MainWindow& main, const std::string& prefix, const std::string& entry) {
    HWND chooser = Chooser(main);
    ASSERT_TRUE(chooser);
    HWND edit = FindChildByClass(chooser, "Edit");
    HWND list = FindList(chooser);
    ASSERT_TRUE(ReplaceText(edit, prefix)) << InputError();
    ASSERT_TRUE(WaitFor([&] { int i = ListIndexOf(list); return i >= 0 && ListText(list, i) == entry; }, 5000))
        << "typing " << prefix << " did not choose " << entry;
    ASSERT_TRUE(PressKey(edit, VK_RETURN)) << InputError();
  }

  // The chosen entry's text, "(nothing)" when none is chosen; and a wait for it to be want.
  static std::string ChosenText(HWND list) {
    const int i = ListIndexOf(list);
    return i < 0 ? std::string("(nothing)") : ListText(list, i);
  }
  static bool Becomes(HWND list, const std::string& want, int ms) {
    return WaitFor([&] { return ChosenText(list) == want; }, ms);
  }

  std::string wav, mp3;
  int mircRuns = 0;
};

TEST_F(PlayE2E, BroadcastLockedLocalAndUnlockedThenDeleteTheLastSound) {
  const std::string longName = wav + "\\A long sound name.wav";
  WriteTone(longName, 28000);
  WriteTone(wav + "\\beep.wav", 800);
  WriteTone(wav + "\\zed.wav", 800);
  StartMirc();
  MainWindow main = Start({{"WAV", wav, "WaveAudio:MCI"}}, [] {
    RegWrite("Display", "Size", "0");
    RegWrite("Display", "Length", "0");
  });
  ASSERT_TRUE(WaitFor([&] { return main.Pressed(kConnect); }, 5000));
  CreateDatabaseAndPlay(main, 3);
  const std::string shortName = ShortName(longName);
  ASSERT_FALSE(shortName.empty());
  ASSERT_NE(shortName, "A long sound name.wav");

  LockOnto(main, "chat");
  EXPECT_EQ(RegRead("Options", "Channel Lock"), "#chat");
  ChooseAndPlay(main, "a l", "a long sound name.wav");
  EXPECT_EQ(Next(2), (std::vector<std::string>{"/splay stop", "/sound #chat " + shortName + kWeb + " - File: " + shortName}));

  // Details: the record editor on the chosen record.
  HWND chooser = Chooser(main);
  ASSERT_TRUE(ClickControl(FindChildByText(chooser, "De&tails..."))) << InputError();
  HWND editor = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    for (HWND h : TopWindows(program.Id()))
      if (ClassOf(h) == "ElarkForm" && TextOf(h).rfind("Database Editor - Record: ", 0) == 0) return (editor = h) != nullptr;
    return false;
  }, 10000));
  HWND fileBox = FindChildByClass(editor, "Edit");  // the first box holds the file name
  EXPECT_TRUE(WaitFor([&] { return EditText(fileBox) == "a long sound name.wav"; }, 5000)) << EditText(fileBox);
  ASSERT_TRUE(ClickControl(FindChildByText(editor, "Close"))) << InputError();
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(editor) || !IsWindowVisible(editor); }, 5000));

  // Local play: the local command and the short name, nothing more.
  ASSERT_TRUE(main.Click(kLocal)) << InputError();
  ASSERT_TRUE(WaitFor([&] { return main.Pressed(kLocal); }, 5000));
  ChooseAndPlay(main, "a l", "a long sound name.wav");
  EXPECT_EQ(Next(2), (std::vector<std::string>{"/splay stop", "/splay " + shortName}));
  ASSERT_TRUE(main.Click(kLocal)) << InputError();
  ASSERT_TRUE(WaitFor([&] { return !main.Pressed(kLocal); }, 5000));

  // "LOCK" again releases the lock without a question; the next play has no channel.
  ASSERT_TRUE(main.Click(kLock)) << InputError();
  ASSERT_TRUE(WaitFor([&] { return !main.Pressed(kLock); }, 5000));
  EXPECT_FALSE(WaitTop(program.Id(), "ElarkForm", std::string("Channel Lock"), 500));
  ChooseAndPlay(main, "a l", "a long sound name.wav");
  EXPECT_EQ(Next(2), (std::vector<std::string>{"/splay stop", "/sound " + shortName + kWeb + " - File: " + shortName}));

  // Deleting the last sound played.
  ASSERT_TRUE(main.Click(kDelete)) << InputError();
  ExpectBox("Delete " + wav + "\\a long sound name.wav?", "Echolark", "Yes");
  EXPECT_TRUE(WaitFor([&] { return !Exists(longName); }, 5000));
  EXPECT_TRUE(Exists(wav + "\\beep.wav"));
  ASSERT_TRUE(main.Click(kDelete)) << InputError();
  ExpectMessage("There is no sound to delete.");

  CloseNormally();
}

// The chooser's list takes what a list box takes: a click, the arrows and paging keys,
// typed letters, the wheel, and a double click, which plays.
TEST_F(PlayE2E, TheChoosersListTakesClicksKeysLettersTheWheelAndADoubleClick) {
  std::vector<std::string> names{"beep.wav", "zed.wav"};
  for (int i = 1; i <= 40; ++i) names.push_back((i < 10 ? "s0" : "s") + std::to_string(i) + ".wav");
  for (const std::string& name : names) WriteTone(wav + "\\" + name, 800);
  StartMirc();
  MainWindow main = Start({{"WAV", wav, "WaveAudio:MCI"}}, [] {
    RegWrite("Display", "Size", "0");
    RegWrite("Display", "Length", "0");
  });
  ASSERT_TRUE(WaitFor([&] { return main.Pressed(kConnect); }, 5000));
  CreateDatabaseAndPlay(main, 42);
  HWND chooser = Chooser(main);
  ASSERT_TRUE(chooser);
  HWND list = FindList(chooser);
  ASSERT_TRUE(list);
  ASSERT_TRUE(WaitFor([&] { return ListCount(list) == 42; }, 5000)) << ListCount(list);
  auto chosen = [&] { return ChosenText(list); };
  auto becomes = [&](const std::string& want) { return Becomes(list, want, 5000); };

  ASSERT_TRUE(ClickListEntry(list, 0)) << InputError();
  EXPECT_TRUE(becomes("beep.wav")) << chosen();
  ASSERT_TRUE(Key(VK_DOWN)) << InputError();
  EXPECT_TRUE(becomes("s01.wav")) << chosen();
  ASSERT_TRUE(Key(VK_END)) << InputError();
  EXPECT_TRUE(becomes("zed.wav")) << chosen();
  ASSERT_TRUE(Key(VK_PRIOR)) << InputError();  // a page up: between the ends
  EXPECT_TRUE(WaitFor([&] { const int i = ListIndexOf(list); return i > 1 && i < 41; }, 5000)) << chosen();
  ASSERT_TRUE(Key(VK_HOME)) << InputError();
  EXPECT_TRUE(becomes("beep.wav")) << chosen();
  // Letters typed together search for them all: "s" the next s..., "s2" the first s2...
  ASSERT_TRUE(Type("s2")) << InputError();
  EXPECT_TRUE(becomes("s20.wav")) << chosen();

  // The wheel scrolls the list and leaves the choice.
  ASSERT_TRUE(Key(VK_HOME)) << InputError();
  ASSERT_TRUE(becomes("beep.wav")) << chosen();
  ASSERT_TRUE(WaitFor([&] { return SendMessageW(list, LVM_GETTOPINDEX, 0, 0) == 0; }, 5000));
  ASSERT_TRUE(Wheel(list, -2)) << InputError();
  EXPECT_TRUE(WaitFor([&] { return SendMessageW(list, LVM_GETTOPINDEX, 0, 0) > 0; }, 5000)) << "the wheel did not scroll";
  EXPECT_EQ(chosen(), "beep.wav");

  ASSERT_TRUE(Wheel(list, 2)) << InputError();
  EXPECT_TRUE(WaitFor([&] { return SendMessageW(list, LVM_GETTOPINDEX, 0, 0) == 0; }, 5000)) << "the wheel did not scroll back";

  // A double click plays the entry.
  ASSERT_TRUE(ClickListEntry(list, 3, true)) << InputError();
  EXPECT_TRUE(becomes("s03.wav")) << chosen();
  const std::string played = ShortName(wav + "\\s03.wav");
  EXPECT_EQ(Next(2), (std::vector<std::string>{"/splay stop", "/sound " + played + kWeb + " - File: " + played}));

  CloseNormally();
}

// A collection of a hundred thousand sounds: the chooser shows them all, and takes a
// click, the keys and type-ahead to a name far down as it does with a few; the name
// reached plays.
TEST_F(PlayE2E, AHundredThousandSoundsAreReachedByClickKeysAndTypeAheadAndPlay) {
  constexpr int kCount = 100000;
  const std::string tone = folder + "\\tone.wav";
  WriteTone(tone, 800);
  const std::string many = folder + "\\many";
  ASSERT_TRUE(MakeManyNames(many, kCount, tone, "sound ")) << InputError();
  StartMirc();
  MainWindow main = Start({{"WAV", many, "WaveAudio:MCI"}}, [] {
    RegWrite("Display", "Size", "0");
    RegWrite("Display", "Length", "0");
  });
  ASSERT_TRUE(WaitFor([&] { return main.Pressed(kConnect); }, 5000));
  CreateDatabaseAndPlay(main, kCount);
  HWND chooser = Chooser(main);
  ASSERT_TRUE(chooser);
  HWND list = FindList(chooser);
  ASSERT_TRUE(list);
  ASSERT_TRUE(WaitFor([&] { return ListCount(list) == kCount; }, 20000)) << ListCount(list);
  auto chosen = [&] { return ChosenText(list); };
  auto becomes = [&](const std::string& want) { return Becomes(list, want, 10000); };

  ASSERT_TRUE(ClickListEntry(list, 1)) << InputError();
  EXPECT_TRUE(becomes("sound 000001.wav")) << chosen();
  ASSERT_TRUE(Key(VK_END)) << InputError();
  EXPECT_TRUE(becomes("sound 099999.wav")) << chosen();
  ASSERT_TRUE(Key(VK_UP)) << InputError();
  EXPECT_TRUE(becomes("sound 099998.wav")) << chosen();
  ASSERT_TRUE(Key(VK_HOME)) << InputError();
  EXPECT_TRUE(becomes("sound 000000.wav")) << chosen();
  // Type-ahead to a name far down, from the top.
  ASSERT_TRUE(Type("sound 09876")) << InputError();
  EXPECT_TRUE(becomes("sound 098760.wav")) << chosen();

  // The entry reached is in sight: a double click on it plays it.
  ASSERT_TRUE(ClickListEntry(list, 98760, true)) << InputError();
  EXPECT_TRUE(becomes("sound 098760.wav")) << chosen();
  const std::string played = ShortName(many + "\\sound 098760.wav");
  EXPECT_EQ(Next(2), (std::vector<std::string>{"/splay stop", "/sound " + played + kWeb + " - File: " + played}));

  CloseNormally();
}

TEST_F(PlayE2E, SizeAndLengthAndAnExternalPlayer) {
  const std::string longName = wav + "\\A long sound name.wav";
  WriteTone(longName, 28000);  // 3.5 seconds, 28,044 bytes
  const std::string song = mp3 + "\\song.mp3";
  std::ofstream(std::filesystem::path(W(song)), std::ios::binary) << std::string(1234, 'x');
  const std::string player = BuildDir() + "\\tools\\testplayer\\testplayer.exe";
  const std::string playerLog = folder + "\\player.txt";
  SetEnvironmentVariableW(L"ELARK_TESTPLAYER_LOG", W(playerLog).c_str());  // handed down to the player
  StartMirc();
  MainWindow main = Start({{"WAV", wav, "WaveAudio:MCI"}, {"MP3", mp3, player}});
  ASSERT_TRUE(WaitFor([&] { return main.Pressed(kConnect); }, 5000));
  CreateDatabaseAndPlay(main, 2);
  LockOnto(main, "chat");

  const std::string shortWav = ShortName(longName);
  ChooseAndPlay(main, "a ", "a long sound name.wav");
  EXPECT_EQ(Next(2), (std::vector<std::string>{"/splay stop", "/sound #chat " + shortWav + kWeb + " - File: " + shortWav +
                                                                " - Size: 28,044 - Length: 3.5 seconds"}));

  // Another type: the player plays it here, the channel gets the announcement.
  const std::string shortMp3 = ShortName(song);
  ChooseAndPlay(main, "so", "song.mp3");
  EXPECT_EQ(Next(2), (std::vector<std::string>{"/splay stop", "/CTCP #chat SOUND " + shortMp3 + kWeb + " - File: " +
                                                                shortMp3 + " - Size: 1,234"}));
  const std::string started = "show=7|" + player + " \"" + mp3 + "\\song.mp3\"\r\n";
  EXPECT_TRUE(WaitFor([&] { return ReadFile(playerLog) == started; }, 5000)) << ReadFile(playerLog);

  // Without a channel the player still plays it, and the user is asked to lock one.
  ASSERT_TRUE(main.Click(kLock)) << InputError();
  ASSERT_TRUE(WaitFor([&] { return !main.Pressed(kLock); }, 5000));
  ChooseAndPlay(main, "so", "song.mp3");
  ExpectMessage("Please lock onto a channel to broadcast the file " + mp3 + "\\song.mp3");
  EXPECT_EQ(ReadFile(playerLog), started + started);
  EXPECT_EQ(Next(1), std::vector<std::string>{"/splay stop"});
  EXPECT_EQ(Next(1, 1000), std::vector<std::string>{});

  SetEnvironmentVariableW(L"ELARK_TESTPLAYER_LOG", nullptr);
  CloseNormally();
}

// Timed play counts five ticks of a one-second timer that runs all along, so the first
// tick after the count is set may already be due: a play comes 3 to 5 s later.
constexpr DWORD kSoonestPlay = 2900;
constexpr DWORD kLatestPlay = 9000;

TEST_F(PlayE2E, TimedPlayPauseAndMircGoingAway) {
  WriteTone(wav + "\\tick.wav", 800);
  StartMirc();
  MainWindow main = Start({{"WAV", wav, "WaveAudio:MCI"}}, [] {
    RegWrite("Options", "Timed", "1");
    RegWrite("Options", "TimedDelay", "15");
  });
  ASSERT_TRUE(WaitFor([&] { return main.Pressed(kConnect); }, 5000));
  ASSERT_TRUE(main.Click(kCreate)) << InputError();
  ExpectBox("Media files added to new database: 1.", "Echolark", "OK");

  // The first random play about five seconds after play mode starts.
  DWORD start = GetTickCount();
  ASSERT_TRUE(main.Click(kMode)) << InputError();
  std::vector<std::string> got = Next(2, 15000);
  DWORD took = GetTickCount() - start;
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].rfind("/sound tick.wav" + kWeb, 0), 0u) << got[1];
  EXPECT_GE(took, kSoonestPlay);
  EXPECT_LE(took, kLatestPlay);

  // Paused, nothing plays even after the delay; resumed, the next play comes 5 s later.
  ASSERT_TRUE(main.Click(kPause)) << InputError();
  ASSERT_TRUE(WaitFor([&] { return main.Pressed(kPause); }, 5000));
  EXPECT_EQ(Next(1, 17000), std::vector<std::string>{});
  start = GetTickCount();
  ASSERT_TRUE(main.Click(kPause)) << InputError();
  ASSERT_TRUE(WaitFor([&] { return !main.Pressed(kPause); }, 5000));
  got = Next(2, 15000);
  took = GetTickCount() - start;
  ASSERT_EQ(got.size(), 2u);
  EXPECT_GE(took, kSoonestPlay);
  EXPECT_LE(took, kLatestPlay);

  // The stand-in quits: a play fails, the play-error window tells why and goes by itself.
  FakeMircCtl("quit");
  ASSERT_TRUE(mirc.WaitExit(10000));
  const DWORD clicked = GetTickCount();
  ASSERT_TRUE(main.Click(kPlay)) << InputError();
  HWND error = WaitTop(program.Id(), "ElarkForm", std::string("Play Error:"), 10000);
  ASSERT_TRUE(error) << "no play-error window";
  const DWORD failed = GetTickCount();
  HWND label = FindChildByClass(error, "Static");
  ASSERT_TRUE(label);
  EXPECT_EQ(TextOf(label).rfind("Unable to communicate with mIRC or could not play tick.wav.\n", 0), 0u) << TextOf(label);
  EXPECT_FALSE(WaitMessageBox(program.Id(), 0));

  // mIRC is back and linked: timed play tries again 5 s after the failure.
  StartMirc();
  ASSERT_TRUE(main.Click(kConnect)) << InputError();
  ASSERT_TRUE(WaitFor([&] { return main.Pressed(kConnect); }, 5000));
  got = Next(2, 15000);
  const DWORD arrived = GetTickCount();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], "/splay stop");
  // The count starts when the play fails, between the click and the window being found.
  EXPECT_GE(arrived - clicked, kSoonestPlay);
  EXPECT_LE(arrived - failed, kLatestPlay);
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(error) || !IsWindowVisible(error); }, 3000));
  EXPECT_LE(GetTickCount() - failed, 8000u);

  CloseNormally();
}

// The live library: files that come, are renamed and go while the program runs are in the
// chooser's list within seconds, and a sound that came plays at once.
TEST_F(PlayE2E, FilesThatComeAreRenamedAndGoReachTheChooserAndPlay) {
  WriteTone(wav + "\\alpha.wav", 800);
  WriteTone(wav + "\\bravo.wav", 800);
  StartMirc();
  MainWindow main = Start({{"WAV", wav, "WaveAudio:MCI"}}, [] {
    RegWrite("Display", "Size", "0");
    RegWrite("Display", "Length", "0");
  });
  ASSERT_TRUE(WaitFor([&] { return main.Pressed(kConnect); }, 5000));
  CreateDatabaseAndPlay(main, 2);
  HWND chooser = Chooser(main);
  ASSERT_TRUE(chooser);
  HWND list = FindList(chooser);
  ASSERT_TRUE(list);
  auto items = [&] { return ListItems(list); };

  auto listShows = [&](const std::vector<std::string>& want) {
    return WaitFor([&] { return items() == want; }, 15000);
  };
  ASSERT_TRUE(listShows({"alpha.wav", "bravo.wav"})) << ::testing::PrintToString(items());

  WriteTone(wav + "\\Newbie.wav", 800);
  EXPECT_TRUE(listShows({"alpha.wav", "bravo.wav", "newbie.wav"})) << ::testing::PrintToString(items());
  std::filesystem::rename(std::filesystem::path(W(wav + "\\alpha.wav")), std::filesystem::path(W(wav + "\\Zulu.wav")));
  EXPECT_TRUE(listShows({"bravo.wav", "newbie.wav", "zulu.wav"})) << ::testing::PrintToString(items());
  std::filesystem::remove(std::filesystem::path(W(wav + "\\bravo.wav")));
  EXPECT_TRUE(listShows({"newbie.wav", "zulu.wav"})) << ::testing::PrintToString(items());

  // A sound dropped on the chooser from another folder is copied into its media folder and
  // joins the list.
  const std::string elsewhere = folder + "\\elsewhere";
  std::filesystem::create_directories(std::filesystem::path(W(elsewhere)));
  WriteTone(elsewhere + "\\Dropped.wav", 800);
  RECT r{};
  GetWindowRect(list, &r);
  ASSERT_TRUE(DropFilesAt({(r.left + r.right) / 2, (r.top + r.bottom) / 2}, {elsewhere + "\\Dropped.wav"}))
      << InputError();
  EXPECT_TRUE(WaitFor([&] { return Exists(wav + "\\Dropped.wav"); }, 10000)) << "the dropped file was not copied";
  EXPECT_TRUE(Exists(elsewhere + "\\Dropped.wav")) << "the dropped file was moved, not copied";
  EXPECT_TRUE(listShows({"dropped.wav", "newbie.wav", "zulu.wav"})) << ::testing::PrintToString(items());

  ChooseAndPlay(main, "new", "newbie.wav");
  const std::string shortName = ShortName(wav + "\\Newbie.wav");
  EXPECT_EQ(Next(2), (std::vector<std::string>{"/splay stop", "/sound " + shortName + kWeb + " - File: " + shortName}));

  CloseNormally();
  elark::TinyDB db;
  db.Open(folder + "\\Elark32.sdb");
  ASSERT_TRUE(db.IsOpen());
  std::vector<std::string> names = db.Collect("Filename", "Filename", "HasLike", "");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"dropped.wav", "newbie.wav", "zulu.wav"}));
}

}  // namespace
}  // namespace e2e
