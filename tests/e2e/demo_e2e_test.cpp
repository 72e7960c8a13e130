#include <gtest/gtest.h>

#include <filesystem>

#include "Fixture.h"

namespace e2e {
namespace {

enum Button { kMode = 11, kPlay = 13, kShow = 26, kCatch = 27 };

using DemoE2E = ProgramE2E;

// What ./run.sh --demo does, in this test's prefix: the set-up, the stand-in that plays
// sounds the library lacks, and the program, one click from play mode.
TEST_F(DemoE2E, TheDemoPlaysIntoTheStandInAndCatchesWhatOthersPlay) {
  const std::string library = folder + "\\demo";
  Process setup = Process::Start(BuildDir() + "\\tools\\demosetup\\demosetup.exe",
                                 "\"" + library + "\" -mirc \"" + FakeMircExe() + "\"");
  ASSERT_TRUE(setup.WaitExit(120000));
  ASSERT_EQ(setup.ExitCode(), 0u) << "the demo set-up failed";
  EXPECT_EQ(RegRead("Data Files", "Database"), library + "\\Elark32.sdb");
  EXPECT_EQ(RegRead("Options", "Display Wizard"), "0");

  const std::string outFile = folder + "\\mirc.txt";
  mirc = Process::Start(FakeMircExe(), "-mirc -demo \"" + library + "\\Elark32.cat\" -out \"" + outFile + "\"");
  ASSERT_TRUE(WaitTop(mirc.Id(), "mIRC", std::nullopt, 10000));

  // No wizard and no tip: the toolbar window comes up linked to the stand-in.
  MainWindow main = StartAndWaitMain();
  ASSERT_TRUE(WaitFor([&] { return main.Pressed(2); }, 10000)) << "not linked to the stand-in";
  EXPECT_FALSE(main.Enabled(kPlay));

  ASSERT_TRUE(main.Click(kMode)) << InputError();
  ASSERT_TRUE(WaitFor([&] { return main.Enabled(kPlay); }, 10000)) << "play mode did not start";
  ASSERT_TRUE(main.Click(kPlay)) << InputError();
  ASSERT_TRUE(WaitFor([&] { return ReceivedLines(outFile).size() >= 2; }, 15000));
  auto lines = ReceivedLines(outFile);
  EXPECT_EQ(lines[0], "/splay stop");
  EXPECT_EQ(lines[1].rfind("/sound ", 0), 0u) << lines[1];

  // 15 s after the link started, "dave" plays a sound the library lacks; the next read of
  // the catch log lists it.
  ASSERT_TRUE(WaitFor([&] { return TextOf(main.form) == "Echolark - Catch List: 1 File Listed"; }, 40000))
      << TextOf(main.form);
  ASSERT_TRUE(main.Click(kShow)) << InputError();
  HWND catchList = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    for (HWND w : TopWindows(program.Id()))
      if (TextOf(w).rfind("Catch List", 0) == 0) catchList = w;
    return catchList != nullptr;
  }, 10000));
  HWND list = FindList(catchList);
  ASSERT_TRUE(list);
  EXPECT_EQ(ListText(list, 0), "dave applause.wav");
  ASSERT_TRUE(WaitFor([&] { return main.Enabled(kCatch); }, 5000));
  ASSERT_TRUE(main.Click(kCatch)) << InputError();
  ASSERT_TRUE(WaitFor([&] { return ReceivedLines(outFile).size() >= 3; }, 15000));
  EXPECT_EQ(ReceivedLines(outFile)[2], "!dave applause.wav");
}

}  // namespace
}  // namespace e2e
