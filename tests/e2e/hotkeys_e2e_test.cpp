#include <gtest/gtest.h>

#include <filesystem>

#include "Fixture.h"
#include "Input.h"

namespace e2e {
namespace {

enum Button { kConfig = 1, kCreate = 7, kMode = 11, kPlay = 13, kDelete = 14 };

// The platform's short name of a file, without its folder.
std::string ShortName(const std::string& path) {
  wchar_t buf[MAX_PATH] = {};
  GetShortPathNameW(W(path).c_str(), buf, MAX_PATH);
  std::string s = U(buf);
  return s.substr(s.find_last_of('\\') + 1);
}

// Hotkeys under Wine: a chord reaches the program while a window of the same prefix has the
// keyboard, which is the stand-in mIRC's here, as it is mIRC's when the user types there.
class HotkeyE2E : public ProgramE2E, protected StandInLines {};

TEST_F(HotkeyE2E, ChordsFromTheStandInsWindowPlayAndBringTheChooserForward) {
  const std::string wav = folder + "\\wav";
  std::filesystem::create_directories(std::filesystem::path(W(wav)));
  WriteTone(wav + "\\beep.wav", 800);
  outFile = folder + "\\mirc.txt";
  mirc = Process::Start(FakeMircExe(), "-mirc -out \"" + outFile + "\"");
  HWND standIn = WaitTop(mirc.Id(), "mIRC", std::nullopt, 10000);
  ASSERT_TRUE(standIn);

  // Another program holds Ctrl+Alt+M: this test's own thread.
  ASSERT_TRUE(RegisterHotKey(nullptr, 7, MOD_CONTROL | MOD_ALT, 'M'));
  MainWindow main = StartConfigured([&] {
    RegWriteWavFolder(wav, "WaveAudio:MCI");
    RegWrite("Display", "Size", "0");
    RegWrite("Display", "Length", "0");
    RegWrite("Hotkeys", "PLAY", "Ctrl+Alt+P");
    RegWrite("Hotkeys", "SELECT", "ctrl+alt+L");
    RegWrite("Hotkeys", "MODE", "Ctrl+Alt+M");
    RegWrite("Hotkeys", "AWAY", "Ctrl+Alt+");
  });
  // Told once each at the start; the settings of the user stay as they were.
  ExpectMessage("The hotkey of \"AWAY\" is stored as \"Ctrl+Alt+\", which is not a key chord; \"AWAY\" has no hotkey.");
  ExpectMessage("Ctrl+Alt+M is in use by another program; \"MODE\" has no hotkey.");
  EXPECT_EQ(RegRead("Display", "Size"), "0");
  // The program holds its chords now.
  EXPECT_FALSE(RegisterHotKey(nullptr, 8, MOD_CONTROL | MOD_ALT, 'P'));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_HOTKEY_ALREADY_REGISTERED));

  ASSERT_TRUE(main.Click(kCreate)) << InputError();
  ExpectBox("Media files added to new database: 1.", "Echolark", "OK");
  ASSERT_TRUE(main.Click(kMode)) << InputError();
  ASSERT_TRUE(WaitFor([&] { return main.Enabled(kPlay); }, 10000)) << "play mode did not start";

  // The user clicks into mIRC and types the chord there.
  ASSERT_TRUE(Click(standIn)) << InputError();
  ASSERT_TRUE(WaitFor([&] { return ActiveWindow() == standIn; }, 5000)) << "the stand-in is not in front";
  ASSERT_TRUE(Key('P', kCtrl | kAlt)) << InputError();
  const std::string name = ShortName(wav + "\\beep.wav");
  EXPECT_EQ(Next(2), (std::vector<std::string>{"/splay stop",
                                               "/sound " + name + " - https://echolark.example.org/ - File: " + name}));
  // One press, one sound; the keyboard stays in mIRC.
  Sleep(1500);
  EXPECT_EQ(ReceivedLines(outFile).size(), seen);
  EXPECT_EQ(ActiveWindow(), standIn);
  EXPECT_TRUE(main.Enabled(kPlay));

  // Inside a question of the program the chord is refused, as the toolbar would be.
  ASSERT_TRUE(main.Click(kDelete)) << InputError();
  ExpectBox("Delete " + wav + "\\beep.wav?", "Echolark", "&No", [&] {
    ASSERT_TRUE(Key('P', kCtrl | kAlt)) << InputError();
    Sleep(1500);
    EXPECT_EQ(ReceivedLines(outFile).size(), seen) << "a sound was played under the question";
  });
  EXPECT_TRUE(Exists(wav + "\\beep.wav"));
  ASSERT_TRUE(Click(standIn)) << InputError();
  ASSERT_TRUE(WaitFor([&] { return ActiveWindow() == standIn; }, 5000)) << "the stand-in is not in front";

  // "SELECT" brings the chooser forward with its box ready for typing.
  ASSERT_TRUE(Key('L', kCtrl | kAlt)) << InputError();
  HWND chooser = WaitTop(program.Id(), "ElarkForm", std::string("Select Sound to Play"), 10000);
  ASSERT_TRUE(chooser) << "the chord did not show the sound chooser";
  EXPECT_TRUE(WaitFor([&] { return ActiveWindow() == chooser; }, 5000))
      << "the chooser is not in front: " << (ActiveWindow() ? TextOf(ActiveWindow()) : "nothing");
  // The window comes forward first, then its box takes the keyboard.
  HWND typing = FindChildByClass(chooser, "Edit");
  EXPECT_TRUE(WaitFor([&] { return KeyboardFocus() == typing; }, 5000))
      << "the keyboard is not in the chooser's box but in a " << ClassOf(KeyboardFocus());

  // The Hotkeys page, by mouse and keyboard: "MODE" gets a chord no one holds.
  ASSERT_TRUE(ClickToolbarButton(main.toolbar, kConfig)) << InputError();
  HWND config = WaitTop(program.Id(), "ElarkForm", std::string("Configure"), 10000);
  ASSERT_TRUE(config);
  ASSERT_TRUE(WaitFor([&] { return ActiveWindow() == config; }, 5000));
  HWND list = FindChildByClass(config, "ListBox");
  HWND box = FindChildByClass(config, "msctls_hotkey32");
  ASSERT_TRUE(list && box);
  for (int i = 0; i < 4 && !IsWindowVisible(list); ++i) {
    ASSERT_TRUE(Key(VK_TAB, kCtrl)) << InputError();
    WaitFor([&] { return IsWindowVisible(list) != FALSE; }, 1000);
  }
  ASSERT_TRUE(IsWindowVisible(list)) << "Ctrl+Tab did not reach the Hotkeys page";
  EXPECT_EQ(ListText(list, 0), "Play Random Sound: Ctrl+Alt+P");
  EXPECT_EQ(ListText(list, 2), "Toggle Play Mode: Ctrl+Alt+M");
  ASSERT_TRUE(Click(list)) << InputError();
  ASSERT_TRUE(Key(VK_HOME) && Key(VK_DOWN) && Key(VK_DOWN)) << InputError();
  ASSERT_TRUE(WaitFor([&] { return ListIndexOf(list) == 2; }, 5000));
  // The chord this test's thread holds is named in place.
  EXPECT_TRUE(WaitFor([&] {
    return FindChildByText(config, "Ctrl+Alt+M is in use by another program; this command will have no hotkey.");
  }, 5000)) << "no warning of the chord another program holds";
  ASSERT_TRUE(Click(box)) << InputError();
  ASSERT_TRUE(Key('K', kCtrl | kAlt)) << InputError();
  EXPECT_TRUE(WaitFor([&] { return ListText(list, 2) == "Toggle Play Mode: Ctrl+Alt+K"; }, 5000))
      << ListText(list, 2);
  ASSERT_TRUE(Click(FindChildByText(config, "OK"))) << InputError();
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(config); }, 5000));
  EXPECT_TRUE(WaitFor([&] { return RegRead("Hotkeys", "MODE") == "Ctrl+Alt+K"; }, 5000)) << RegRead("Hotkeys", "MODE");
  EXPECT_EQ(RegRead("Hotkeys", "PLAY"), "Ctrl+Alt+P");
  EXPECT_FALSE(main.Enabled(kPlay));  // "CONFIG" left play mode
  // From mIRC again, the new chord switches play mode on.
  ASSERT_TRUE(Click(standIn)) << InputError();
  ASSERT_TRUE(WaitFor([&] { return ActiveWindow() == standIn; }, 5000)) << "the stand-in is not in front";
  ASSERT_TRUE(Key('K', kCtrl | kAlt)) << InputError();
  EXPECT_TRUE(WaitFor([&] { return main.Enabled(kPlay); }, 10000)) << "Ctrl+Alt+K did not switch play mode on";
  EXPECT_EQ(ActiveWindow(), standIn);

  CloseNormally();
  // Let go at the end: the chord is free for others.
  for (int key : {'P', 'L', 'K'}) {
    EXPECT_TRUE(RegisterHotKey(nullptr, 9, MOD_CONTROL | MOD_ALT, UINT(key))) << char(key);
    UnregisterHotKey(nullptr, 9);
  }
  UnregisterHotKey(nullptr, 7);
}

}  // namespace
}  // namespace e2e
