#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/ui/Form.h"
#include "win32/Win32Dialogs.h"
#include "win32/Win32WindowSystem.h"

namespace elark {
namespace {

// A window like the splash: shown, active, and gone by its own timer a moment later.
class SelfClosing : public Form {
 public:
  explicit SelfClosing(WindowSystem& w) : Form(w, "frmSelfClosing") {
    SetCaption("Self-closing");
    SetClosesItself(true);
    Move(0, 0, 3000, 2000);
    Timer* t = AddTimer("tmrUnload", 300, true);
    t->OnTimer = [this] { Unload(CloseReason::ProgramClose); };
  }
};

// A box shown while the splash is active stays until the user answers it, however long
// after the splash has closed itself.
TEST(Win32Dialogs, AMessageOutlivesTheSelfClosingWindowItCameOver) {
  win32::Win32WindowSystem ws(GetModuleHandleW(nullptr));
  win32::Win32Dialogs dialogs(ws);
  SelfClosing splash(ws);
  splash.Show();
  const HWND splashWindow = ws.WindowOf(splash);
  ASSERT_TRUE(IsWindow(splashWindow));

  std::atomic<bool> answeredAfterSplashWent{false};
  std::thread user([&] {
    for (int i = 0; i < 200; ++i) {
      HWND box = FindWindowW(L"#32770", L"Startup message");
      if (box && !IsWindow(splashWindow)) {
        Sleep(500);  // well past the splash's end, the box is still up
        if (IsWindow(box)) {
          answeredAfterSplashWent = true;
          PostMessageW(box, WM_COMMAND, IDOK, 0);
        }
        return;
      }
      Sleep(25);
    }
  });
  const MsgAnswer answer =
      dialogs.Message(MessageRequest{"Still here?", MsgButtons::OK, MsgIcon::Stop, "Startup message", 1});
  user.join();
  EXPECT_TRUE(answeredAfterSplashWent);
  EXPECT_EQ(answer, MsgAnswer::OK);
  EXPECT_FALSE(splash.Loaded());
}

class Bar : public Form {
 public:
  explicit Bar(WindowSystem& w) : Form(w, "frmBar") {
    SetBorderStyle(BorderStyle::FixedSingle);
    SetCaption("Bar");
    SetKeptUncovered(true);
  }
};

// A box opens off the toolbar window, belonging to it, even where the system would centre it
// over that window (here across the middle of the screen).
TEST(Win32Dialogs, AMessageOpensOffTheToolbarWindowAndBelongsToIt) {
  win32::Win32WindowSystem ws(GetModuleHandleW(nullptr));
  win32::Win32Dialogs dialogs(ws);
  Bar bar(ws);
  const ScreenMetrics m = ws.Metrics();
  bar.Move(0, m.ToTwipsY(m.heightPixels / 2 - 40), m.ToTwipsX(m.widthPixels), m.ToTwipsY(80));
  bar.Show();
  const HWND barWindow = ws.WindowOf(bar);
  SetForegroundWindow(barWindow);
  RECT barRect{}, boxRect{};
  GetWindowRect(barWindow, &barRect);
  HWND owner = nullptr;
  std::thread user([&] {
    for (int i = 0; i < 200; ++i) {
      if (HWND box = FindWindowW(L"#32770", L"Placed message")) {
        Sleep(200);  // placed when first activated
        GetWindowRect(box, &boxRect);
        owner = GetWindow(box, GW_OWNER);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        return;
      }
      Sleep(25);
    }
  });
  dialogs.Message(MessageRequest{"Where am I?", MsgButtons::OK, MsgIcon::None, "Placed message", 1});
  user.join();
  RECT over;
  EXPECT_FALSE(IntersectRect(&over, &boxRect, &barRect))
      << boxRect.left << "," << boxRect.top << " - " << boxRect.right << "," << boxRect.bottom;
  EXPECT_GT(boxRect.bottom, boxRect.top);
  EXPECT_EQ(owner, barWindow);
}

}  // namespace
}  // namespace elark
