#include <gtest/gtest.h>

#include <filesystem>

#include "Fixture.h"
#include "Input.h"

namespace e2e {
namespace {

enum Button { kCreate = 7, kMode = 11, kPlay = 13 };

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
    RegWrite("Media Files", "NumFiles", "1");
    RegWrite("Media Files", "0Type", "WAV");
    RegWrite("Media Files", "0Folder", wav + "\\");
    RegWrite("Media Files", "0Player", "WaveAudio:MCI");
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

  main.Click(kCreate);
  ExpectBox("Media files added to new database: 1.", "Echolark", "OK");
  main.Click(kMode);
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

  // "SELECT" brings the chooser forward with its box ready for typing.
  ASSERT_TRUE(Key('L', kCtrl | kAlt)) << InputError();
  HWND chooser = WaitTop(program.Id(), "ElarkForm", std::string("Select Sound to Play"), 10000);
  ASSERT_TRUE(chooser) << "the chord did not show the sound chooser";
  EXPECT_TRUE(WaitFor([&] { return ActiveWindow() == chooser; }, 5000))
      << "the chooser is not in front: " << (ActiveWindow() ? TextOf(ActiveWindow()) : "nothing");
  EXPECT_EQ(KeyboardFocus(), FindChildByClass(chooser, "Edit"));

  CloseNormally();
  // Let go at the end: the chord is free for others.
  EXPECT_TRUE(RegisterHotKey(nullptr, 9, MOD_CONTROL | MOD_ALT, 'P'));
  UnregisterHotKey(nullptr, 9);
  UnregisterHotKey(nullptr, 7);
}

}  // namespace
}  // namespace e2e
