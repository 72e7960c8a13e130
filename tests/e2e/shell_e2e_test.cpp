#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "Fixture.h"

namespace e2e {
namespace {

using ShellE2E = ProgramE2E;

TEST_F(ShellE2E, FirstStartWritesDefaultsShowsSplashThenToolbarWindow) {
  ASSERT_FALSE(RegExists("Version", "CurrentVersion"));
  DWORD started = GetTickCount();
  program = Process::Start(Exe());
  ASSERT_TRUE(program.Running());

  // The splash: our form class, showing the version and platform labels.
  HWND splash = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    for (HWND h : TopWindows(program.Id()))
      if (ClassOf(h) == "ElarkForm" && FindChildByText(h, "Version 3.40") && FindChildByText(h, "Windows 64-bit"))
        return (splash = h) != nullptr;
    return false;
  }, 15000));
  EXPECT_TRUE(FindChildByText(splash, "Echolark"));
  // The legal notice is the one of the program's version information.
  std::wstring exe = W(Exe());
  std::vector<char> info(GetFileVersionInfoSizeW(exe.c_str(), nullptr));
  ASSERT_FALSE(info.empty());
  ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, DWORD(info.size()), info.data()));
  wchar_t* notice = nullptr;
  UINT len = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\StringFileInfo\\040904B0\\LegalCopyright", (void**)&notice, &len));
  EXPECT_TRUE(FindChildByText(splash, U(notice))) << U(notice);
  EXPECT_FALSE(WaitMainWindow(program.Id(), 0)) << "the toolbar window showed together with the splash";

  auto main = WaitMainWindow(program.Id(), 20000);
  ASSERT_TRUE(main);
  DWORD shownAfter = GetTickCount() - started;
  EXPECT_GE(shownAfter, 3000u);
  EXPECT_FALSE(IsWindowVisible(splash) && IsWindow(splash));
  EXPECT_EQ(TextOf(main->form), "Echolark");
  // Cleared as the wizard became due, just after the window went on top.
  EXPECT_TRUE(WaitFor([] { return RegRead("Options", "Display Wizard") == "0"; }, 5000));
  CloseWizard();
  CloseTipOfTheDay();  // shown after the wizard; the toolbar window goes back on top after it
  EXPECT_TRUE(WaitFor([&] { return (GetWindowLongW(main->form, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }, 5000));

  // Every default is in the registry.
  EXPECT_EQ(RegRead("Version", "CurrentVersion"), "3040");
  EXPECT_EQ(RegRead("Data Files", "Executable"), "C:\\mIRC\\mIRC32.exe");
  EXPECT_EQ(RegRead("Data Files", "Database"), BuildDir() + "\\Elark32.sdb");
  EXPECT_EQ(RegRead("Media Files", "NumFiles"), "0");
  EXPECT_EQ(RegRead("Options", "TimedDelay"), "90");
  EXPECT_EQ(RegRead("Comments", "PlayComment0"), "Played with Echolark");
  EXPECT_EQ(RegRead("Display", "Comment"), "0");
  EXPECT_EQ(RegRead("Categories", "Category0"), "Uncategorised");
  EXPECT_EQ(RegRead("Categories", "Category30"), "Category 30");
  EXPECT_FALSE(RegRead("Window", "CatchListLeft").empty());

  // The buttons of the subsystems that are there (addressed by their place in the full
  // toolbar): those of every state usable from the start, the play buttons greyed; no
  // message on the way.
  const std::vector<int> always = {1, 2, 3, 4, 5, 7, 8, 9, 11};  // CONFIG CONNECT HELP TIP ABOUT DCREATE ... MODE
  // PLAY DELETE SELECT NOTES PAUSE ... SCOMMENT, SHOW CATCH SKIP REFRESH CLEAR
  const std::vector<int> play = {13, 14, 15, 16, 18, 19, 20, 21, 23, 24, 26, 27, 28, 29, 30};
  EXPECT_EQ(main->ButtonCount(), int(always.size() + play.size()) + 6);  // and six separators
  for (int n : always) EXPECT_TRUE(main->Enabled(n)) << "button " << n;
  for (int n : play) {
    EXPECT_TRUE(main->Present(n)) << "button " << n;
    EXPECT_FALSE(main->Enabled(n)) << "button " << n;
  }
  EXPECT_FALSE(WaitMessageBox(program.Id(), 0));
}

TEST_F(ShellE2E, SecondCopyIsRefusedAndTheFirstKeepsRunning) {
  StartConfigured();
  Process second = Process::Start(Exe());
  auto box = WaitMessageBox(second.Id(), 15000);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->text, "Echolark is already running.");
  EXPECT_EQ(box->title, "Error");
  // The splash behind it closes itself after three seconds; the message stays until answered.
  EXPECT_TRUE(WaitFor([&] {
    for (HWND h : TopWindows(second.Id()))
      if (ClassOf(h) == "ElarkForm") return false;
    return true;
  }, 10000)) << "the second copy's splash did not close";
  EXPECT_TRUE(IsWindow(box->h));
  auto still = WaitMessageBox(second.Id(), 0);
  ASSERT_TRUE(still);
  EXPECT_EQ(still->text, "Echolark is already running.");
  ASSERT_TRUE(Answer(*still, "OK")) << InputError();
  EXPECT_TRUE(second.WaitExit(10000));
  EXPECT_TRUE(program.Running());
  EXPECT_TRUE(WaitMainWindow(program.Id(), 1000));
}

TEST_F(ShellE2E, PlayModeWithoutDatabaseShowsTheOpenFailure) {
  auto main = StartConfigured();
  RegWrite("Data Files", "Auto-Catch", "0");
  ASSERT_TRUE(main.Click(11)) << InputError();  // "MODE"
  auto box = WaitMessageBox(program.Id(), 10000);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->text, "The database does not exist - open attempt failed.");
  EXPECT_EQ(box->title, "Error");
  ASSERT_TRUE(Answer(*box, "OK")) << InputError();
  ASSERT_TRUE(WaitFor([&] { return !WaitMessageBox(program.Id(), 0); }, 5000));
  // Play mode stayed off: the next press tries to switch it on again and fails the same way.
  ASSERT_TRUE(main.Click(11)) << InputError();
  auto again = WaitMessageBox(program.Id(), 10000);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->text, "The database does not exist - open attempt failed.");
  ASSERT_TRUE(Answer(*again, "OK")) << InputError();
}

TEST_F(ShellE2E, ClosingSavesThePositionAndEndsTheProgram) {
  auto main = StartConfigured();
  SetWindowPos(main.form, nullptr, 140, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(WaitFor([&] {
    RECT r{};
    return GetWindowRect(main.form, &r) && r.left == 140 && r.top == 90;
  }, 3000));
  CloseNormally();
  EXPECT_FALSE(program.Running());
  const int tx = 15;  // twips per pixel at 96 dots per inch
  EXPECT_EQ(RegRead("Window", "MainLeft"), std::to_string(140 * tx));
  EXPECT_EQ(RegRead("Window", "MainTop"), std::to_string(90 * tx));
}

}  // namespace
}  // namespace e2e
