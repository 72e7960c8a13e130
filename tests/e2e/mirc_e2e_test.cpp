#include <gtest/gtest.h>

#include "Fixture.h"

namespace e2e {
namespace {

const char* const kNotRunning = "Unable to establish DDE link: mIRC is not running.";
const char* const kServerOff =
    "Unable to communicate with mIRC.  The mIRC DDE Server is not running.\n\n"
    "Type the following line in the mIRC Status window and try again:\n\t/ddeserver on mIRC";

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

class MircE2E : public ProgramE2E {
 protected:
  // The stand-in, with the window class of a current mIRC, logging what it receives.
  void StartMirc(const std::string& extraArgs = {}) {
    outFile = folder + "\\mirc-received.txt";
    mirc = Process::Start(FakeMircExe(), "-mirc -out \"" + outFile + "\" " + extraArgs);
    ASSERT_TRUE(WaitTop(mirc.Id(), "mIRC", std::nullopt, 10000));
  }
  std::string outFile;
};

TEST_F(MircE2E, WithoutMircStartIsSilentAndConnectSaysItIsNotRunning) {
  auto main = StartConfigured();
  // A link check runs every two seconds: none in this time says anything.
  EXPECT_FALSE(WaitMessageBox(program.Id(), 2500));
  EXPECT_FALSE(main.Pressed(2));
  ASSERT_TRUE(main.Click(2)) << InputError();
  ExpectMessage(kNotRunning);
  EXPECT_FALSE(main.Pressed(2));
}

TEST_F(MircE2E, ServerOffThenOnThenConnectedOnce) {
  StartMirc("-ddeoff");
  auto main = StartConfigured();
  EXPECT_FALSE(WaitMessageBox(program.Id(), 0));  // the silent attempt at start said nothing
  ASSERT_TRUE(main.Click(2)) << InputError();
  ExpectMessage(kServerOff);
  EXPECT_FALSE(main.Pressed(2));

  FakeMircCtl("on");
  ASSERT_TRUE(main.Click(2)) << InputError();
  EXPECT_TRUE(WaitFor([&] { return main.Pressed(2); }, 1500)) << "button 2 not pressed at once";
  EXPECT_FALSE(WaitMessageBox(program.Id(), 500));

  // Connecting again while linked: no message, no second conversation.
  ASSERT_TRUE(main.Click(2)) << InputError();
  EXPECT_FALSE(WaitMessageBox(program.Id(), 1000));
  EXPECT_TRUE(main.Pressed(2));
  EXPECT_EQ(Count(ReadFile(outFile), "*** CONNECT"), 1u);
}

TEST_F(MircE2E, MircQuittingReleasesButtonTwoWithinTwoSeconds) {
  StartMirc();
  auto main = StartConfigured();
  ASSERT_TRUE(WaitFor([&] { return main.Pressed(2); }, 4000)) << "the silent connect at start did not link";
  FakeMircCtl("quit");
  ASSERT_TRUE(mirc.WaitExit(10000));
  EXPECT_TRUE(WaitFor([&] { return !main.Pressed(2); }, 2500));
  // Nothing reconnects by itself, and nothing was said.
  EXPECT_FALSE(WaitMessageBox(program.Id(), 0));
}

TEST_F(MircE2E, ClosingWhileLinkedWaitsWithTheProgressWindowAndEndsTheConversation) {
  StartMirc();
  auto main = StartConfigured();
  ASSERT_TRUE(WaitFor([&] { return main.Pressed(2); }, 4000));
  DWORD start = GetTickCount();
  ASSERT_TRUE(CloseByKeyboard(main.form)) << InputError();
  HWND progress = WaitTop(program.Id(), "ElarkForm", std::string("Working..."), 3000);
  ASSERT_TRUE(progress) << "no progress window while closing";
  // The window is made, then given its line and the toolbar its caption.
  EXPECT_TRUE(WaitFor([&] { return FindChildByText(progress, "Please wait while Echolark closes") != nullptr; }, 3000));
  EXPECT_TRUE(WaitFor([&] { return TextOf(main.form).rfind("Closing - ", 0) == 0; }, 3000)) << TextOf(main.form);
  ASSERT_TRUE(program.WaitExit(15000));
  EXPECT_GE(GetTickCount() - start, 1900u);
  // Every conversation opened (also the first, configuring start's) was ended.
  EXPECT_TRUE(WaitFor([&] {
    std::string log = ReadFile(outFile);
    return Count(log, "*** TERMINATE") == Count(log, "*** CONNECT");
  }, 3000)) << ReadFile(outFile);
}

}  // namespace
}  // namespace e2e
