// A new user's way through the windows with real input only: every window opens whole on
// the screen with something focused, its keys work, and when it closes the next key goes to
// the window it came from.
#include <filesystem>

#include "Fixture.h"
#include "Input.h"

namespace e2e {
namespace {

constexpr int kConfig = 1, kCreate = 7, kMaintain = 8;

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
    EXPECT_TRUE(IsWindowEnabled(h)) << caption << " opened disabled";
    EXPECT_TRUE(WaitFor([&] { return ActiveWindow() == h && Within(KeyboardFocus(), h) && KeyboardFocus() != h; },
                        5000))
        << caption << ": the keyboard is not on one of its controls but on "
        << (KeyboardFocus() ? ClassOf(KeyboardFocus()) + " " + TextOf(KeyboardFocus()) : "nothing") << " in "
        << (ActiveWindow() ? TextOf(ActiveWindow()) : "no active window");
    return h;
  }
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
  // The toolbar window is active with the keyboard on its buttons.
  ASSERT_TRUE(WaitFor([&] { return ActiveWindow() == main.form; }, 5000));
  EXPECT_EQ(KeyboardFocus(), main.toolbar);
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

}  // namespace
}  // namespace e2e
