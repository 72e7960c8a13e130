// A new user's way through the windows with real input only: every window opens whole on
// the screen with something focused, its keys work, and when it closes the next key goes to
// the window it came from.
#include <filesystem>
#include <set>

#include "Fixture.h"
#include "Input.h"

namespace e2e {
namespace {

constexpr int kConfig = 1, kCreate = 7, kMaintain = 8, kMode = 11, kSelect = 15, kComments = 24, kClear = 30;

RECT WorkAreaOf(HWND h) {
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  GetMonitorInfoW(MonitorFromWindow(h, MONITOR_DEFAULTTONEAREST), &mi);
  return mi.rcWork;
}

// Why a window is not whole inside its monitor's work area ("" when it is).
std::string OffScreen(HWND h) {
  RECT r, work = WorkAreaOf(h);
  GetWindowRect(h, &r);
  if (r.left >= work.left && r.top >= work.top && r.right <= work.right && r.bottom <= work.bottom) return "";
  return TextOf(h) + " at " + std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

bool Within(HWND child, HWND root) { return child && (child == root || IsChild(root, child)); }

RECT RectOf(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  return r;
}

std::string Text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// The window lies above the other in the system's z-order.
bool Above(HWND upper, HWND lower) {
  for (HWND h = GetWindow(upper, GW_HWNDNEXT); h; h = GetWindow(h, GW_HWNDNEXT))
    if (h == lower) return true;
  return false;
}


class UsableE2E : public ProgramE2E {
 protected:
  // The window that opened: whole on the screen, enabled, active, with the keyboard inside.
  HWND Opened(const std::string& caption, bool prefix = false) {
    HWND h = nullptr;
    WaitFor([&] {
      for (HWND w : TopWindows(program.Id()))
        if (ClassOf(w) == "ElarkForm" && (prefix ? TextOf(w).rfind(caption, 0) == 0 : TextOf(w) == caption))
          return (h = w) != nullptr;
      return false;
    }, 15000);
    EXPECT_TRUE(h) << caption << " did not open";
    if (!h) return nullptr;
    EXPECT_EQ(OffScreen(h), "");
    EXPECT_EQ(Covering(h), "");
    EXPECT_TRUE(IsWindowEnabled(h)) << caption << " opened disabled";
    EXPECT_TRUE(WaitFor([&] { return ActiveWindow() == h && Within(KeyboardFocus(), h) && KeyboardFocus() != h; },
                        5000))
        << caption << ": the keyboard is not on one of its controls but on "
        << (KeyboardFocus() ? ClassOf(KeyboardFocus()) + " " + TextOf(KeyboardFocus()) : "nothing") << " in "
        << (ActiveWindow() ? TextOf(ActiveWindow()) : "no active window");
    return h;
  }
  // Why a window covers part of the toolbar window ("" when it does not, or the toolbar window
  // is not shown).
  std::string Covering(HWND h) {
    RECT over;
    const RECT a = RectOf(h), b = RectOf(toolbarWindow);
    if (!toolbarWindow || !IsWindowVisible(toolbarWindow) || !IntersectRect(&over, &a, &b)) return "";
    return TextOf(h) + " at " + Text(a) + " covers the toolbar window at " + Text(b);
  }
  // Rests the pointer on the toolbar button of place n and returns the tip that shows for it,
  // visible and whole on the screen ("" when none came); a tip still showing `before` (the
  // last button's) is waited out.
  std::string TipOf(const MainWindow& main, int n, const std::string& before = "") {
    const auto r = ToolbarButtonRect(main.toolbar, n);
    if (!r) return "";
    POINT p{(r->left + r->right) / 2, (r->top + r->bottom) / 2};
    ClientToScreen(main.toolbar, &p);
    // As a hand brings it, in more than one step.
    if (!MoveTo(POINT{p.x - 3, p.y - 2}) || !MoveTo(p)) return "";
    std::string text;
    WaitFor([&] {
      for (HWND w : TopWindows(program.Id())) {
        if (ClassOf(w) != "tooltips_class32") continue;
        wchar_t buf[256] = {};
        SendMessageW(w, WM_GETTEXT, 256, LPARAM(buf));
        RECT tip = RectOf(w), screen{};
        MONITORINFO mi{};
        mi.cbSize = sizeof mi;
        GetMonitorInfoW(MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST), &mi);
        screen = mi.rcMonitor;
        const bool whole = tip.left >= screen.left && tip.top >= screen.top && tip.right <= screen.right &&
                           tip.bottom <= screen.bottom && tip.right > tip.left && tip.bottom > tip.top;
        if (buf[0] && whole && U(buf) != before) text = U(buf);
      }
      return !text.empty();
    }, 5000);
    return text;
  }
  // Every button of the toolbar shows a tip of its own when the pointer rests on it.
  void ExpectEveryTip(const MainWindow& main) {
    std::set<std::string> seen;
    std::string last;
    for (int n = 1; n <= 30; ++n) {
      if (!main.Present(n)) continue;
      const std::string tip = TipOf(main, n, last);
      EXPECT_NE(tip, "") << "no tip of its own showed on button " << n << " (the last was " << last << ")";
      EXPECT_TRUE(tip.empty() || seen.insert(tip).second) << "button " << n << " showed the tip of another: " << tip;
      if (!tip.empty()) last = tip;
    }
    const std::string first = TipOf(main, 1, last);
    EXPECT_EQ(first.rfind("Configure... (Alt+Space, ", 0), 0u) << first;
  }

  HWND toolbarWindow = nullptr;

  // After a window closed: the one it came from is active again and its focus is inside it.
  void BackTo(HWND h, const std::string& what) {
    EXPECT_TRUE(WaitFor([&] { return ActiveWindow() == h && Within(KeyboardFocus(), h); }, 5000))
        << "after " << what << " the keyboard went to " << (KeyboardFocus() ? TextOf(KeyboardFocus()) : "nothing");
  }
  void Gone(HWND h) { ASSERT_TRUE(WaitFor([&] { return !IsWindow(h) || !IsWindowVisible(h); }, 10000)); }
  // Tab until the control has the keyboard (at most a round of the window).
  bool TabTo(HWND control) {
    for (int i = 0; i < 30; ++i) {
      if (KeyboardFocus() == control) return true;
      if (!Key(VK_TAB)) return false;
      WaitFor([&] { return KeyboardFocus() == control; }, 300, 20);
    }
    return KeyboardFocus() == control;
  }
  // Clicks the entry of a list box.
  bool ClickEntry(HWND list, int index) {
    const int height = int(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    const int top = int(SendMessageW(list, LB_GETTOPINDEX, 0, 0));
    POINT p{8, (index - top) * height + height / 2};
    ClientToScreen(list, &p);
    return ClickAt(p);
  }
};

TEST_F(UsableE2E, CategoryPickerAndEveryModalWindowByMouseAndByKeyboard) {
  const std::string wav = folder + "\\wav";
  std::filesystem::create_directories(std::filesystem::path(W(wav)));
  WriteTone(wav + "\\alpha.wav", 400);
  WriteTone(wav + "\\beta.wav", 400);
  MainWindow main = StartConfigured([&] {
    RegWriteWavFolder(wav, "");
  });
  ASSERT_TRUE(main.form);
  toolbarWindow = main.form;
  EXPECT_EQ(OffScreen(main.form), "");

  // The database, answered from the keyboard; the toolbar window has the keyboard after.
  ASSERT_TRUE(ClickToolbarButton(main.toolbar, kCreate)) << InputError();
  auto box = WaitMessageBox(program.Id(), 20000);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->text, "Media files added to new database: 2.");
  EXPECT_FALSE(IsWindowEnabled(main.form)) << "the toolbar window takes input under a message box";
  ASSERT_TRUE(WaitFor([&] { return ActiveWindow() == box->h; }, 5000));
  ASSERT_TRUE(Key(VK_RETURN)) << InputError();
  Gone(box->h);
  BackTo(main.form, "the message box");

  // The maintain window, then the record editor on its first record, then the picker.
  ASSERT_TRUE(ClickToolbarButton(main.toolbar, kMaintain)) << InputError();
  HWND maintain = Opened("Maintain Database");
  ASSERT_TRUE(maintain);
  HWND details = FindChildByText(maintain, "De&tails...");
  ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(details) != FALSE; }, 10000));  // set by the window's timer
  ASSERT_TRUE(Click(details)) << InputError();
  HWND editor = Opened("Database Editor - Record: ", true);
  ASSERT_TRUE(editor);
  EXPECT_EQ(GetWindow(editor, GW_OWNER), maintain);
  HWND category = FindChildByClass(editor, "Edit");
  for (HWND c : Children(editor))  // the second box is the category's
    if (ClassOf(c) == "Edit" && c != FindChildByClass(editor, "Edit")) { category = c; break; }
  HWND pick = FindChildByText(editor, "...");
  ASSERT_TRUE(pick);

  // With the mouse: "..." opens the picker enabled and on the screen; an entry and Save.
  ASSERT_TRUE(Click(pick)) << InputError();
  HWND picker = Opened("Select Category");
  ASSERT_TRUE(picker);
  HWND list = FindChildByClass(picker, "ListBox");
  ASSERT_TRUE(list);
  ASSERT_EQ(WhyUnclickable(list), "");
  ASSERT_TRUE(ClickEntry(list, 2)) << InputError();
  ASSERT_TRUE(WaitFor([&] { return ListIndexOf(list) == 2; }, 5000)) << "a click did not choose an entry";
  const std::string third = ListText(list, 2);
  HWND save = FindChildByText(picker, "Save");
  ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(save) != FALSE; }, 5000));
  ASSERT_TRUE(Click(save)) << InputError();
  Gone(picker);
  EXPECT_TRUE(WaitFor([&] { return EditText(category) == third; }, 5000)) << EditText(category);
  BackTo(editor, "the category picker (mouse)");

  // With the keyboard alone: Tab to "...", Enter, Down twice, Enter.
  ASSERT_TRUE(TabTo(pick)) << "Tab never reached the category button";
  ASSERT_TRUE(Key(VK_RETURN)) << InputError();
  picker = Opened("Select Category");
  ASSERT_TRUE(picker);
  ASSERT_EQ(KeyboardFocus(), list) << "the picker opened with the keyboard elsewhere than its list";
  ASSERT_TRUE(Key(VK_DOWN));
  ASSERT_TRUE(Key(VK_DOWN));
  ASSERT_TRUE(WaitFor([&] { return ListIndexOf(list) == 4; }, 5000)) << ListIndexOf(list);
  const std::string fifth = ListText(list, 4);
  ASSERT_TRUE(Key(VK_RETURN));
  Gone(picker);
  EXPECT_TRUE(WaitFor([&] { return EditText(category) == fifth; }, 5000)) << EditText(category);
  BackTo(editor, "the category picker (keyboard)");
  EXPECT_EQ(KeyboardFocus(), pick) << "the focus did not go back to the button that opened the picker";

  // Escape in the picker changes nothing.
  ASSERT_TRUE(Key(VK_RETURN));
  picker = Opened("Select Category");
  ASSERT_TRUE(Key(VK_ESCAPE));
  Gone(picker);
  EXPECT_EQ(EditText(category), fifth);
  BackTo(editor, "the category picker (Escape)");

  // An artist typed in, Enter on Save, Enter on Close: back in the maintain window.
  std::vector<HWND> boxes;
  for (HWND c : Children(editor))
    if (ClassOf(c) == "Edit") boxes.push_back(c);
  ASSERT_GE(boxes.size(), 3u);
  ASSERT_TRUE(TabTo(boxes[2]));
  ASSERT_TRUE(Type("Ann"));
  ASSERT_TRUE(WaitFor([&] { return EditText(boxes[2]) == "Ann"; }, 5000)) << EditText(boxes[2]);
  HWND saveRecord = FindChildByText(editor, "Save");
  ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(saveRecord) != FALSE; }, 5000)) << "the editor saw no change";
  ASSERT_TRUE(TabTo(saveRecord));
  ASSERT_TRUE(Key(VK_RETURN));
  ASSERT_TRUE(WaitFor([&] { return !IsWindowEnabled(saveRecord); }, 5000)) << "Enter on Save did not save";
  ASSERT_TRUE(TabTo(FindChildByText(editor, "Close")));
  ASSERT_TRUE(Key(VK_ESCAPE));  // Escape is Close
  Gone(editor);
  BackTo(maintain, "the record editor");
}

TEST_F(UsableE2E, KeyboardOnlyFromTheToolbarThroughConfigureAndBack) {
  MainWindow main = StartConfigured();
  ASSERT_TRUE(main.form);
  toolbarWindow = main.form;
  // The toolbar window is active with the keyboard on its buttons.
  ASSERT_TRUE(WaitFor([&] { return ActiveWindow() == main.form; }, 5000));
  EXPECT_TRUE(WaitFor([&] { return KeyboardFocus() == main.toolbar; }, 5000));
  // Home is "CONFIG", Enter presses it.
  ASSERT_TRUE(Key(VK_HOME)) << InputError();
  ASSERT_TRUE(Key(VK_RETURN)) << InputError();
  HWND config = Opened("Configure");
  ASSERT_TRUE(config);
  // A check box's and a label's access keys, then Escape.
  HWND autoCatch = FindChildByText(config, "Use Auto-Catch.");
  ASSERT_TRUE(autoCatch);
  const LRESULT before = SendMessageW(autoCatch, BM_GETCHECK, 0, 0);
  ASSERT_TRUE(AltKey('U')) << InputError();
  EXPECT_TRUE(WaitFor([&] { return SendMessageW(autoCatch, BM_GETCHECK, 0, 0) != before; }, 5000))
      << "Alt+U did not tick \"&Use Auto-Catch.\"";
  ASSERT_TRUE(AltKey('D')) << InputError();  // "&Database:" gives its box the keyboard
  HWND database = nullptr;
  for (HWND c : Children(config)) {
    if (ClassOf(c) != "Static" || !ShowsAs(TextOf(c), "Database:")) continue;
    HWND next = GetWindow(c, GW_HWNDNEXT);
    if (next && ClassOf(next) == "Edit") database = next;
  }
  ASSERT_TRUE(database);
  EXPECT_TRUE(WaitFor([&] { return KeyboardFocus() == database; }, 5000)) << "Alt+D did not reach the database box";
  ASSERT_TRUE(Key(VK_ESCAPE));
  Gone(config);
  BackTo(main.form, "Configure (Escape)");
  EXPECT_EQ(KeyboardFocus(), main.toolbar);

  // The same command from the window menu, by its access keys: Alt+Space, then the letter.
  ASSERT_TRUE(Key(VK_SPACE, kAlt));
  ASSERT_TRUE(WaitFor([&] { return FindTop(program.Id(), "#32768") != nullptr; }, 5000)) << "no window menu";
  ASSERT_TRUE(Key('O'));  // "C&onfigure...": C is the menu's Close
  config = Opened("Configure");
  ASSERT_TRUE(config);
  HWND cancel = FindChildByText(config, "Cancel");
  ASSERT_TRUE(TabTo(cancel));
  ASSERT_TRUE(Key(VK_RETURN));
  Gone(config);
  BackTo(main.form, "Configure (Cancel)");
  CloseNormally();
}

// The toolbar window lies in the top band. Every window opened from it, and every window opened
// from those, belongs to the window it came from (so it stays above it) and opens where the
// toolbar window stays uncovered, at 96, 120 and 192 dpi; every button lies inside the toolbar
// window and shows its tip on the screen, also while another window of the program is active.
TEST_F(UsableE2E, WindowsOpenOffTheToolbarWindowAboveTheirOpenerAndTheToolbarShowsItsTips) {
  const std::string wav = folder + "\\wav";
  std::filesystem::create_directories(std::filesystem::path(W(wav)));
  WriteTone(wav + "\\alpha.wav", 400);
  WriteTone(wav + "\\beta.wav", 400);
  for (int dpi : {96, 120, 192}) {
    SCOPED_TRACE(std::to_string(dpi) + " dpi");
    DisplayScale scale(dpi);
    MainWindow main = StartConfigured([&] {
      RegWriteWavFolder(wav, "");
      RegWrite("Data Files", "Database", folder + "\\" + std::to_string(dpi) + ".sdb");
    });
    ASSERT_TRUE(main.form);
    toolbarWindow = main.form;
    // The toolbar window is as wide as its buttons at this scale: the last one ends inside it,
    // within a button's width of its right edge, and the buttons are as high as the scale's pictures.
    RECT client{}, last{};
    GetClientRect(main.form, &client);
    const std::optional<RECT> clear = ToolbarButtonRect(main.toolbar, kClear);  // the last button
    ASSERT_TRUE(clear);
    last = *clear;
    EXPECT_LE(last.right, client.right) << "last button " << Text(last) << ", window inside " << Text(client);
    EXPECT_GE(last.right, client.right - (last.right - last.left)) << Text(last) << " in " << Text(client);
    EXPECT_GE(last.bottom - last.top, (dpi >= 168 ? 32 : dpi >= 120 ? 24 : 16)) << Text(last);
    RECT bar{};
    GetWindowRect(main.toolbar, &bar);
    EXPECT_LE(bar.bottom - bar.top, client.bottom) << "toolbar cut at the bottom";
    EXPECT_TRUE(WaitFor([&] { return (GetWindowLongW(main.form, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }, 5000));
    ExpectEveryTip(main);

    // A message box from the toolbar: its own, beside it.
    ASSERT_TRUE(main.Click(kCreate)) << InputError();
    auto box = WaitMessageBox(program.Id(), 20000);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, "Media files added to new database: 2.");
    EXPECT_EQ(GetWindow(box->h, GW_OWNER), main.form);
    EXPECT_EQ(Covering(box->h), "");
    ASSERT_TRUE(Answer(*box, "OK")) << InputError();
    Gone(box->h);

    // The sound chooser, loaded hidden at the start, belongs to the toolbar window once shown.
    ASSERT_TRUE(main.Click(kMode)) << InputError();
    ASSERT_TRUE(WaitFor([&] { return main.Enabled(kSelect); }, 20000)) << "play mode did not start";
    ASSERT_TRUE(main.Click(kSelect)) << InputError();
    HWND chooser = Opened("Select Sound to Play");
    ASSERT_TRUE(chooser);
    EXPECT_EQ(GetWindow(chooser, GW_OWNER), main.form);
    EXPECT_TRUE(Above(chooser, main.form)) << "the chooser lies below the toolbar window";
    // Its Play button, type-ahead box and count are in sight.
    for (HWND c : {FindChildByText(chooser, "&Play"), FindChildByClass(chooser, "Edit")}) {
      ASSERT_TRUE(c);
      EXPECT_EQ(WhyUnclickable(c), "");
    }
    // The toolbar's tips show while the chooser has the keyboard.
    ASSERT_EQ(ActiveWindow(), chooser);
    const std::string tip = TipOf(main, kSelect);
    EXPECT_EQ(tip.rfind("Select Sound to Play (Alt+Space, ", 0), 0u) << tip;
    // The hand leaves the toolbar and its tip goes, before the chooser's buttons are clicked
    // (a tip left lying over one would take the click).
    ASSERT_TRUE(MoveTo({GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1})) << InputError();
    EXPECT_TRUE(WaitFor([&] {
      for (HWND w : TopWindows(program.Id()))
        if (ClassOf(w) == "tooltips_class32") return false;
      return true;
    }, 10000)) << "the toolbar's tip stayed after the pointer left";

    // The record editor belongs to the chooser, the category picker to the editor.
    HWND list = FindList(chooser);
    ASSERT_TRUE(ClickListEntry(list, 0)) << InputError();
    ASSERT_TRUE(ClickControl(FindChildByText(chooser, "De&tails..."))) << InputError();
    HWND editor = Opened("Database Editor - Record: ", true);
    ASSERT_TRUE(editor);
    EXPECT_EQ(GetWindow(editor, GW_OWNER), chooser);
    EXPECT_TRUE(Above(editor, chooser) && Above(editor, main.form));
    ASSERT_TRUE(ClickControl(FindChildByText(editor, "..."))) << InputError();
    HWND picker = Opened("Select Category");
    ASSERT_TRUE(picker);
    EXPECT_EQ(GetWindow(picker, GW_OWNER), editor);
    ASSERT_TRUE(Key(VK_ESCAPE)) << InputError();
    Gone(picker);
    BackTo(editor, "the category picker");
    ASSERT_TRUE(Key(VK_ESCAPE)) << InputError();
    Gone(editor);
    BackTo(chooser, "the record editor");

    // "Select Play or Catch Comments?" from the toolbar belongs to it.
    ASSERT_TRUE(main.Click(kComments)) << InputError();
    HWND comments = Opened("Select Play or Catch Comments?");
    ASSERT_TRUE(comments);
    EXPECT_EQ(GetWindow(comments, GW_OWNER), main.form);
    ASSERT_TRUE(ClickControl(FindChildByText(comments, "Close"))) << InputError();
    Gone(comments);
    CloseNormally();
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace e2e
