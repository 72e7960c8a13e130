// Where windows open, and the arithmetic of display scales.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/ui/Form.h"
#include "win32/Win32FormWindow.h"
#include "win32/Win32WindowSystem.h"

namespace elark {
namespace {

using win32::KeptInside;
using win32::Win32WindowSystem;

RECT WorkAreaOf(HWND h) {
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  GetMonitorInfoW(MonitorFromWindow(h, MONITOR_DEFAULTTONEAREST), &mi);
  return mi.rcWork;
}

bool Inside(const RECT& r, const RECT& area) {
  return r.left >= area.left && r.top >= area.top && r.right <= area.right && r.bottom <= area.bottom;
}

TEST(KeptInside, MovesAWindowBackInsideItsArea) {
  const RECT work{0, 0, 1280, 1000};
  struct Row { RECT window; POINT at; };
  for (Row r : {Row{{100, 100, 500, 400}, {100, 100}},     // inside already
                Row{{20, -127, 520, 473}, {20, 0}},        // above the top (a chooser on the toolbar)
                Row{{-50, 300, 350, 600}, {0, 300}},       // past the left edge
                Row{{1000, 300, 1400, 600}, {880, 300}},   // past the right edge
                Row{{200, 900, 600, 1200}, {200, 700}},    // below the bottom
                Row{{1200, 950, 1500, 1250}, {980, 700}},  // off a corner
                Row{{-40, -40, 1400, 1100}, {0, 0}}}) {    // larger than the area: its caption inside
    const POINT at = KeptInside(r.window, work);
    EXPECT_EQ(at.x, r.at.x) << r.window.left << "," << r.window.top;
    EXPECT_EQ(at.y, r.at.y) << r.window.left << "," << r.window.top;
  }
  // An area that does not start at 0, 0 (a task bar on the left or top, a second monitor).
  const POINT at = KeptInside(RECT{1500, -20, 1900, 280}, RECT{1280, 40, 2560, 1024});
  EXPECT_EQ(at.x, 1500);
  EXPECT_EQ(at.y, 40);
}

class frmOwner : public Form {
 public:
  explicit frmOwner(WindowSystem& ws) : Form(ws, "frmOwner") {
    SetBorderStyle(BorderStyle::FixedSingle);
    SetCaption("Owner");
  }
};

class frmCentred : public Form {
 public:
  explicit frmCentred(WindowSystem& ws, Form& owner) : Form(ws, "frmCentred") {
    SetDialogFrame();
    SetCaption("Centred");
    SetOwner(&owner);
    SetStartUpPosition(StartUpPosition::CenterOwner);
    Move(0, 0, 7500, 6000);  // 500 x 400 pixels at 96 dpi, far larger than its owner
    Add<Button>("cmdOK", 120, 120, 1095, 375, "OK");
  }
};

// The work area of the monitor a window of the toolbar window's size opens on.
RECT ToolbarSizedWorkArea(Win32WindowSystem& ws) {
  frmOwner probe(ws);
  probe.Move(0, 0, 9090, 780);
  probe.Show();
  const RECT work = WorkAreaOf(ws.WindowOf(probe));
  probe.Unload();
  return work;
}

TEST(Placement, AWindowCentredOnItsOwnerNearAnyEdgeOpensWholeInsideTheWorkArea) {
  Win32WindowSystem ws;
  const RECT work = ToolbarSizedWorkArea(ws);
  const ScreenMetrics m = ws.Metrics();
  const int w = m.ToTwipsX(work.right - work.left), h = m.ToTwipsY(work.bottom - work.top);
  const int left = m.ToTwipsX(work.left), top = m.ToTwipsY(work.top);
  // The owner: the toolbar window's size, at 20 pixels from each edge and in each corner.
  struct Row { const char* where; int x, y; };
  const int gap = m.ToTwipsX(20);
  for (Row r : {Row{"top left", left + gap, top + gap}, Row{"top", left + w / 2, top + gap},
                Row{"top right", left + w - 9090 - gap, top + gap}, Row{"left", left + gap, top + h / 2},
                Row{"right", left + w - 9090 - gap, top + h / 2},
                Row{"bottom left", left + gap, top + h - 780 - gap},
                Row{"bottom right", left + w - 9090 - gap, top + h - 780 - gap}}) {
    frmOwner owner(ws);
    owner.Move(r.x, r.y, 9090, 780);
    owner.Show();
    frmCentred dialog(ws, owner);
    dialog.Show();
    ws.DoEvents();
    RECT got;
    GetWindowRect(ws.WindowOf(dialog), &got);
    EXPECT_TRUE(Inside(got, work)) << r.where << ": " << got.left << "," << got.top << " - " << got.right << ","
                                   << got.bottom;
    // The model knows where the window went, so that a later change of it does not put it back.
    EXPECT_EQ(m.ToPixelsX(dialog.Left()), got.left) << r.where;
    EXPECT_EQ(m.ToPixelsY(dialog.Top()), got.top) << r.where;
    dialog.Unload();
    owner.Unload();
  }
}

TEST(Placement, AWindowOpensOffTheToolbarWindowAndBelongsToTheWindowItCameFrom) {
  Win32WindowSystem ws;
  const RECT work = ToolbarSizedWorkArea(ws);
  const ScreenMetrics m = ws.Metrics();
  const int h = m.ToTwipsY(work.bottom - work.top), top = m.ToTwipsY(work.top), left = m.ToTwipsX(work.left);
  // The toolbar window in the top band at the top, the middle and the bottom of the work area.
  struct Row { const char* where; int y; };
  for (Row r : {Row{"top", top}, Row{"middle", top + h / 2 - 390}, Row{"bottom", top + h - 780}}) {
    frmOwner toolbar(ws);
    toolbar.SetKeptUncovered(true);
    toolbar.Move(left + 1500, r.y, 9090, 780);
    // Loaded hidden before the toolbar window exists, as the chooser is at the start.
    frmCentred dialog(ws, toolbar);
    dialog.Load();
    toolbar.Show();
    HWND bar = ws.WindowOf(toolbar);
    SetWindowPos(bar, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    dialog.Show();
    ws.DoEvents();
    HWND h = ws.WindowOf(dialog);
    EXPECT_EQ(GetWindow(h, GW_OWNER), bar) << r.where;
    RECT got, barRect, over;
    GetWindowRect(h, &got);
    GetWindowRect(bar, &barRect);
    EXPECT_FALSE(IntersectRect(&over, &got, &barRect))
        << r.where << ": " << got.left << "," << got.top << " - " << got.right << "," << got.bottom;
    EXPECT_TRUE(Inside(got, work)) << r.where;
    // Still centred across its owner.
    EXPECT_LE(std::abs((got.left + got.right) - (barRect.left + barRect.right)), 2) << r.where;
    // The owner goes first (the program's end closes the last made first): the window it owned
    // is not taken with it.
    toolbar.Unload();
    EXPECT_TRUE(IsWindow(h)) << r.where;
    EXPECT_EQ(ws.WindowOf(dialog), h) << r.where;
    dialog.Unload();
  }
}

class frmCombos : public Form {
 public:
  explicit frmCombos(WindowSystem& ws) : Form(ws, "frmCombos") {
    SetDialogFrame();
    SetCaption("Combos");
    Move(0, 0, 6000, 3000);
    // Higher than their font makes them, as every box is at a larger scale.
    list = Add<ComboBox>("cboList", 120, 120, 2000, 600, "");
    list->SetStyle(ComboStyle::DropDownList);
    typed = Add<ComboBox>("cboTyped", 120, 960, 2000, 600, "");
    button = Add<Button>("cmdBeside", 2280, 120, 1095, 600, "?");
  }
  ComboBox* list;
  ComboBox* typed;
  Button* button;
};

TEST(Scaling, AClosedComboBoxIsAsHighAsTheButtonBesideIt) {
  Win32WindowSystem ws;
  frmCombos form(ws);
  form.Show();
  ws.DoEvents();
  auto height = [&](Control& c) {
    RECT r{};
    GetWindowRect(ws.WindowOf(form), &r);  // the form is there
    HWND h = nullptr;
    for (HWND child = GetWindow(ws.WindowOf(form), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      wchar_t cls[32] = {};
      GetClassNameW(child, cls, 32);
      RECT cr{};
      GetWindowRect(child, &cr);
      POINT p{cr.left, cr.top};
      ScreenToClient(ws.WindowOf(form), &p);
      if (p.y == ws.Metrics().ToPixelsY(c.Top()) && p.x == ws.Metrics().ToPixelsX(c.Left())) h = child;
    }
    if (!h) return -1;
    GetWindowRect(h, &r);
    return int(r.bottom - r.top);
  };
  const int want = height(*form.button);
  ASSERT_GT(want, 0);
  EXPECT_EQ(height(*form.list), want);
  EXPECT_EQ(height(*form.typed), want);
  // A new font sets the field's height again; the box keeps its height.
  form.list->SetFont("Tahoma", 12);
  ws.DoEvents();
  EXPECT_EQ(height(*form.list), want);
  form.Unload();
}

TEST(Scaling, SizesGivenAt96DpiGrowWithTheScaleAndPlacesKeepTheirPixels) {
  // The toolbar window is 606 pixels wide at 96 dpi and grows with its pictures; the twips
  // per pixel of a scale are not whole at 168 or 192 dpi, so no size is figured with them.
  struct Row { int dpi; int toolbarPixels; int catchListPixels; int screenTwips; };
  for (Row r : {Row{96, 606, 400, 19200}, Row{120, 758, 500, 15360}, Row{144, 909, 600, 12800},
                Row{168, 1061, 700, 10971}, Row{192, 1212, 800, 9600}}) {
    ScreenMetrics m;
    m.dpiX = m.dpiY = r.dpi;
    m.twipsPerPixelX = m.twipsPerPixelY = 1440 / r.dpi;
    m.widthPixels = 1280;
    m.heightPixels = 1024;
    EXPECT_EQ(m.ToPixelsX(ScreenMetrics::ScaledTwips(606)), r.toolbarPixels) << r.dpi << " dpi";
    EXPECT_EQ(m.ToPixelsX(ScreenMetrics::ScaledTwips(400)), r.catchListPixels) << r.dpi << " dpi";
    EXPECT_EQ(int(m.WidthTwips()), r.screenTwips) << r.dpi << " dpi";
    EXPECT_EQ(m.ToPixelsX(m.WidthTwips()), 1280) << r.dpi << " dpi";
    // A window centred on the screen is centred to the pixel.
    const int width = ScreenMetrics::ScaledTwips(400);
    const int left = m.ToPixelsX((m.WidthTwips() - width) / 2);
    EXPECT_LE(std::abs(left * 2 + m.ToPixelsX(width) - 1280), 2) << r.dpi << " dpi";
  }
}

}  // namespace
}  // namespace elark
