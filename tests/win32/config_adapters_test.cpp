// The platform pieces the configuration needs, against the real interfaces: tool tips,
// Tab in the order the controls lie and labels' access keys on any form, the clipboard, the file-open dialog, and the drive
// and folder lists rendered as real controls.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/ui/Form.h"
#include "win32/Win32CommonDialogs.h"
#include "win32/Win32Text.h"
#include "win32/Win32WindowSystem.h"

namespace elark {
namespace {

using win32::Win32WindowSystem;

// Copies the window's class name into a zeroed 128-character buffer, so a failed call gives an
// empty string and a longer name is cut short.
std::wstring ClassOf(HWND h) {
  wchar_t buf[128] = {};
  GetClassNameW(h, buf, 128);
  return buf;
}

// Same approach as ClassOf for the window text, with a 512-character buffer.
std::wstring TextOf(HWND h) {
  wchar_t buf[512] = {};
  GetWindowTextW(h, buf, 512);
  return buf;
}

// The controls are added out of their on-screen order, and three of them sit inside picPage. This
// lets the tests tell layout order from the order of the Add calls. Key preview is on, so
// Form_KeyDown sees keys before the focused control does.
class frmTabs : public Form {
 public:
  explicit frmTabs(WindowSystem& ws) : Form(ws, "frmTabs") {
    SetCaption("Tabs");
    Move(300, 300, 6000, 4800);
    SetKeyPreview(true);
    // Added first, it lies below the others.
    cmdLast = Add<Button>("cmdLast", 120, 2400, 1200, 375, "Last");
    // At the top-left of the form, this box comes first in layout order even though it is added
    // second.
    txtFirst = Add<TextBox>("txtFirst", 120, 120, 2000, 315, "first");
    picPage = Add<PictureBox>("picPage", 120, 600, 5000, 1500);
    // The last argument places it in picPage, so its coordinates are inside the page. It therefore
    // lies below txtFirst on screen despite having the same numbers.
    txtInPage = Add<TextBox>("txtInPage", 120, 120, 2000, 315, "inside", picPage);
    // A label never takes focus, so the tab test's expected order leaves it out.
    lblNote = Add<Label>("lblNote", 120, 600, 2000, 255, "note", picPage);
    cmdBrowse = Add<Button>("cmdBrowse", 2400, 120, 375, 315, "?", picPage);
    // This is the form's only tool when the tests start, so ToolTipsFollowTheirModels expects a
    // count of 1.
    cmdBrowse->SetToolTipText("Browse...");
    // Shares the row at 2400 with cmdLast, so Tab visits cmdLast (x 120), then this (x 2400), then
    // folPick (x 4000).
    drvPick = Add<DriveListBox>("drvPick", 2400, 2400, 1500, 315);
    folPick = Add<FolderListBox>("folPick", 4000, 2400, 1500, 1000);
    // Two labels side by side above their boxes, each added just before its box.
    lblLeft = Add<Label>("lblLeft", 120, 3500, 2000, 255, "&Left:");
    txtLeft = Add<TextBox>("txtLeft", 120, 3780, 2000, 315, "left");
    lblRight = Add<Label>("lblRight", 2400, 3500, 2000, 255, "Ri&ght:");
    txtRight = Add<TextBox>("txtRight", 2400, 3780, 2000, 315, "right");
    // The handlers record their names, so the list test can check which notifications raised
    // events. folPick has no click handler, so its selection change records nothing.
    drvPick->OnClick = [this] { clicks.push_back("drvPick_Click"); };
    folPick->OnDblClick = [this] { clicks.push_back("folPick_DblClick"); };
  }
  // Records every key that arrives through key preview. Setting keyCode to 0 for Ctrl+Tab consumes
  // it, so focus stays put, while plain Tab is recorded with shift 0 and passed on.
  void Form_KeyDown(int& keyCode, int shift) override {
    keys.push_back({keyCode, shift});
    if (keyCode == VK_TAB && shift == kCtrl) keyCode = 0;
  }

  TextBox* txtFirst;
  PictureBox* picPage;
  TextBox* txtInPage;
  Label* lblNote;
  Button* cmdBrowse;
  Button* cmdLast;
  DriveListBox* drvPick;
  FolderListBox* folPick;
  Label *lblLeft, *lblRight;
  TextBox *txtLeft, *txtRight;
  std::vector<std::pair<int, int>> keys;
  std::vector<std::string> clicks;
};

// Members are built in declaration order, so ws exists before form is constructed from it;
// swapping the two would hand form an unbuilt window system.
class ConfigAdapters : public ::testing::Test {
 protected:
  Win32WindowSystem ws;
  frmTabs form{ws};
  // Showing the form, bringing it to the foreground and running pending messages gives each test a
  // live, focused form before it moves focus.
  void SetUp() override {
    form.Show();
    SetForegroundWindow(ws.WindowOf(form));
    ws.DoEvents();
  }
  // Releases every simulated key, so a test that fails while Shift or Ctrl is held does not leave
  // it held for the next test.
  void TearDown() override { HoldKeys({}); }
  HWND W(const Control& c) { return ws.WindowOf(c); }

  // Which of Shift and Ctrl the thread sees held down.
  static void HoldKeys(std::initializer_list<int> keys) {
    // SetKeyboardState replaces the whole table for this thread, and a high bit (0x80) marks a key
    // as down. An empty list therefore releases everything.
    BYTE state[256] = {};
    for (int k : keys) state[k] = 0x80;
    SetKeyboardState(state);
  }
  // Tab pressed in the focused control, through the program's message loop.
  void PressTab() {
    // Dispatching through ws rather than sending to the control makes the program's own Tab
    // handling and key preview run. lParam 1 is a repeat count of one.
    MSG msg{};
    msg.hwnd = GetFocus();
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_TAB;
    msg.lParam = 1;
    ws.Dispatch(msg);
  }

  // Looks through this thread's top-level windows for a tooltip control owned by the form. The
  // callback returns FALSE to stop at the first match, and the result is null when there is none.
  HWND ToolTipOfForm() {
    struct Ctx { HWND owner; HWND found = nullptr; } ctx{ws.WindowOf(form)};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM lp) -> BOOL {
          auto* c = reinterpret_cast<Ctx*>(lp);
          if (ClassOf(h) == TOOLTIPS_CLASSW && GetWindow(h, GW_OWNER) == c->owner) c->found = h;
          return c->found == nullptr;
        },
        LPARAM(&ctx));
    return ctx.found;
  }
  // Identifies the tool by the form's window plus the control's window as uId, so it finds only
  // tips registered that way. The text is limited to the 256-character buffer.
  std::wstring TipOf(HWND tip, const Control& c) {
    wchar_t buf[256] = {};
    TOOLINFOW ti{};
    ti.cbSize = sizeof(ti);
    ti.hwnd = ws.WindowOf(form);
    ti.uId = UINT_PTR(W(c));
    ti.lpszText = buf;
    SendMessageW(tip, TTM_GETTEXTW, 256, LPARAM(&ti));
    return buf;
  }
};

TEST_F(ConfigAdapters, ToolTipsFollowTheirModels) {
  HWND tip = ToolTipOfForm();
  ASSERT_TRUE(tip);
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
  EXPECT_EQ(TipOf(tip, *form.cmdBrowse), L"Browse...");

  // A control's first tip adds a tool, taking the count from 1 to 2.
  form.cmdLast->SetToolTipText("Add Play Comment");
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 2);
  EXPECT_EQ(TipOf(tip, *form.cmdLast), L"Add Play Comment");
  form.cmdBrowse->SetToolTipText("Remove File Type");
  EXPECT_EQ(TipOf(tip, *form.cmdBrowse), L"Remove File Type");
  // Empty text removes cmdBrowse's tool, leaving only cmdLast's, so the count is 1 again.
  form.cmdBrowse->SetToolTipText("");
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
}

TEST_F(ConfigAdapters, TabFollowsTheLayoutAndSkipsWhatCannotTakeIt) {
  // Top to bottom, left to right, the page's controls after the page; not the table's order.
  SetFocus(W(*form.txtFirst));
  // Seven presses, one for each focusable control after txtFirst.
  std::vector<HWND> visited;
  for (int i = 0; i < 7; ++i) {
    PressTab();
    visited.push_back(GetFocus());
  }
  // Rows from top to bottom: the page at 600 with txtInPage and cmdBrowse; the row at 2400 with
  // cmdLast, drvPick and folPick; then the boxes at 3780. Labels are skipped.
  EXPECT_EQ(visited, (std::vector<HWND>{W(*form.txtInPage), W(*form.cmdBrowse), W(*form.cmdLast), W(*form.drvPick),
                                        W(*form.folPick), W(*form.txtLeft), W(*form.txtRight)}));
  // The eighth press passes the last control and wraps to the first.
  PressTab();
  EXPECT_EQ(GetFocus(), W(*form.txtFirst));  // round the end
  DWORD a = 0, b = 0;
  SendMessageW(W(*form.txtFirst), EM_GETSEL, WPARAM(&a), LPARAM(&b));
  // 5 is the length of "first", so the whole text is selected.
  EXPECT_EQ(int(b - a), 5);  // its text selected, as dialogs do

  // Shift+Tab from the first control goes backwards and wraps to the last one.
  HoldKeys({VK_SHIFT});
  PressTab();
  EXPECT_EQ(GetFocus(), W(*form.txtRight));
  HoldKeys({});

  // With the page's two focusable controls disabled or hidden, Tab from txtFirst goes straight to
  // cmdLast.
  form.txtInPage->SetEnabled(false);
  form.cmdBrowse->SetVisible(false);
  SetFocus(W(*form.txtFirst));
  PressTab();
  EXPECT_EQ(GetFocus(), W(*form.cmdLast));
  form.picPage->SetVisible(false);  // a hidden page hides what it holds
  // Both controls are usable again, so only the page's own visibility can make Tab skip them.
  form.txtInPage->SetEnabled(true);
  form.cmdBrowse->SetVisible(true);
  SetFocus(W(*form.txtFirst));
  PressTab();
  EXPECT_EQ(GetFocus(), W(*form.cmdLast));
}

// A label's key goes to the box added after it, though the label beside it lies between them
// in the tab order.
TEST_F(ConfigAdapters, ALabelsAccessKeyGoesToTheControlItNames) {
  // For each pair, focus starts on txtFirst and an Alt+letter (WM_SYSCHAR) is dispatched. 'g' is
  // the access key of "Ri&ght:" and 'l' of "&Left:". Trying txtRight first shows that the key is
  // not simply passed to the next control in tab order.
  for (auto [key, box] : {std::pair{L'g', form.txtRight}, std::pair{L'l', form.txtLeft}}) {
    SetFocus(W(*form.txtFirst));
    MSG msg{};
    msg.hwnd = GetFocus();
    msg.message = WM_SYSCHAR;
    msg.wParam = key;
    msg.lParam = 1;
    ws.Dispatch(msg);
    EXPECT_EQ(GetFocus(), W(*box)) << char(key);
  }
}

TEST_F(ConfigAdapters, CtrlTabReachesTheFormsKeyPreview) {
  SetFocus(W(*form.txtInPage));
  // Ctrl is released before the second press, so that press arrives as plain Tab.
  HoldKeys({VK_CONTROL});
  PressTab();
  HoldKeys({});
  ASSERT_FALSE(form.keys.empty());
  EXPECT_EQ(form.keys.back(), std::make_pair(int(VK_TAB), int(kCtrl)));
  EXPECT_EQ(GetFocus(), W(*form.txtInPage));  // the form took it
  PressTab();
  EXPECT_EQ(form.keys.back(), std::make_pair(int(VK_TAB), 0));
  EXPECT_EQ(GetFocus(), W(*form.cmdBrowse));
}

TEST_F(ConfigAdapters, DriveAndFolderListsAreRealListsAndReportTheUsersChoice) {
  HWND drives = W(*form.drvPick), folders = W(*form.folPick);
  EXPECT_EQ(ClassOf(drives), L"ComboBox");
  // The low two style bits pick the combo kind, and the drop-down list kind is the one that allows
  // no typed text.
  EXPECT_EQ(GetWindowLongW(drives, GWL_STYLE) & 3, CBS_DROPDOWNLIST);
  EXPECT_EQ(ClassOf(folders), L"ListBox");
  form.drvPick->AddItems({"c:", "d:"});
  form.drvPick->SetListIndex(0);
  form.folPick->AddItems({"C:\\", "  windows", "    system32"});
  form.folPick->SetListIndex(1);
  EXPECT_EQ(SendMessageW(drives, CB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageW(folders, LB_GETCURSEL, 0, 0), 1);
  // Cleared so that only the notifications sent below are counted.
  form.clicks.clear();

  // CB_SETCURSEL and LB_SETCURSEL send no notification themselves, so each selection is followed
  // by a WM_COMMAND to the form, as a user's click would send.
  SendMessageW(drives, CB_SETCURSEL, 1, 0);
  SendMessageW(ws.WindowOf(form), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(drives), CBN_SELCHANGE), LPARAM(drives));
  EXPECT_EQ(form.drvPick->ListIndex(), 1);
  EXPECT_EQ(form.drvPick->Text(), "d:");
  SendMessageW(folders, LB_SETCURSEL, 2, 0);
  SendMessageW(ws.WindowOf(form), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(folders), LBN_SELCHANGE), LPARAM(folders));
  // The double click comes after the selection change, as it would from a mouse. Only this double
  // click adds folPick's entry to the list.
  SendMessageW(ws.WindowOf(form), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(folders), LBN_DBLCLK), LPARAM(folders));
  EXPECT_EQ(form.folPick->ListIndex(), 2);
  EXPECT_EQ(form.clicks, (std::vector<std::string>{"drvPick_Click", "folPick_DblClick"}));
}

// Opens the clipboard with no owner window and returns a marker when another holder has it open.
// Copies the CF_TEXT data up to its terminator, or returns an empty string when there is no text
// format.
std::string ClipboardAnsi() {
  std::string out;
  if (!OpenClipboard(nullptr)) return "<not opened>";
  if (HANDLE h = GetClipboardData(CF_TEXT)) {
    out = static_cast<const char*>(GlobalLock(h));
    GlobalUnlock(h);
  }
  CloseClipboard();
  return out;
}

// The same as ClipboardAnsi, for the CF_UNICODETEXT format.
std::wstring ClipboardUnicode() {
  std::wstring out;
  if (!OpenClipboard(nullptr)) return L"<not opened>";
  if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
    out = static_cast<const wchar_t*>(GlobalLock(h));
    GlobalUnlock(h);
  }
  CloseClipboard();
  return out;
}

TEST(Clipboard, TextGoesOnAsAnsiAndUnicode) {
  // Two lines joined by CR LF, with quotes and backslashes, must come back byte for byte in both
  // formats.
  const std::string lines = "on 1:NOSOUND:/write \"C:\\x\\catch.cat\" NOSOUND $nick $filename\r\n"
                            "on 1:GETFAIL:*:/write \"C:\\x\\catch.cat\" GETFAIL $nick $filename";
  win32::PutClipboardText(nullptr, lines);
  EXPECT_EQ(ClipboardAnsi(), lines);
  EXPECT_EQ(ClipboardUnicode(), win32::Widen(lines));
  // What was there before is replaced; a character beyond the ANSI page survives as Unicode.
  win32::PutClipboardText(nullptr, "D:\\\xE9\xA2\xA8\\catch.cat");
  EXPECT_EQ(ClipboardUnicode(), L"D:\\\x98A8\\catch.cat");
  // Only the ASCII prefix is compared in ANSI, because how the non-ANSI character is rendered
  // there depends on the code page.
  EXPECT_EQ(ClipboardAnsi().substr(0, 3), "D:\\");
}

// The dialog as a user meets it, from another thread: checks it, then types a name and
// presses Open (or cancels when the name is empty). A name the dialog refuses with a
// message is answered, and the dialog cancelled.
class FileDialogUser {
 public:
  // The thread starts in the constructor body, after every member is initialized. It works the
  // dialog that the test's own thread is about to open and block on.
  FileDialogUser(std::wstring title, std::wstring name) : title_(std::move(title)), name_(std::move(name)) {
    thread_ = std::thread([this] { Run(); });
  }
  // Joining before the fields go out of scope guarantees that Run has finished. It always ends by
  // closing the dialog or by giving up on finding it.
  ~FileDialogUser() { thread_.join(); }
  std::atomic<bool> found{false};
  // Starts true, so the test's EXPECT_FALSE passes only if Run really found the check box hidden
  // or absent.
  std::atomic<bool> readOnlyShown{true};
  std::atomic<bool> refused{false};
  // Plain, not atomic: it is written before the dialog closes and read only after AskOpenFile
  // returns.
  std::wstring filterShown;

 private:
  // Polls up to 400 times at 25 ms (about 10 seconds) for a visible window of this process with
  // the dialog class, other than not_. A null title matches any such window, which is how the
  // refusal box is found. Returns null on timeout.
  static HWND WaitDialog(const wchar_t* title, HWND not_) {
    for (int i = 0; i < 400; ++i) {
      struct Ctx { const wchar_t* title; HWND not_; HWND found = nullptr; } ctx{title, not_};
      EnumWindows(
          [](HWND h, LPARAM lp) -> BOOL {
            auto* c = reinterpret_cast<Ctx*>(lp);
            DWORD pid = 0;
            GetWindowThreadProcessId(h, &pid);
            if (pid == GetCurrentProcessId() && h != c->not_ && IsWindowVisible(h) && ClassOf(h) == L"#32770" &&
                (!c->title || TextOf(h) == c->title))
              c->found = h;
            return c->found == nullptr;
          },
          LPARAM(&ctx));
      if (ctx.found) return ctx.found;
      Sleep(25);
    }
    return nullptr;
  }
  void Run() {
    HWND dlg = WaitDialog(title_.c_str(), nullptr);
    // No dialog was found, so found stays false and the test sees it.
    if (!dlg) return;
    found = true;
    Sleep(200);  // let it finish filling itself
    HWND filter = GetDlgItem(dlg, 0x470);  // cmb1, the file types
    if (filter) {
      wchar_t buf[256] = {};
      // Entry 0 is the first filter's description, which is the part of "Programs|*.exe;*.com"
      // before the bar.
      SendMessageW(filter, CB_GETLBTEXT, 0, LPARAM(buf));
      filterShown = buf;
    }
    HWND readOnly = GetDlgItem(dlg, 0x410);  // chx1
    // True only when the check box exists and is visible.
    readOnlyShown = readOnly && IsWindowVisible(readOnly);
    if (!name_.empty()) {
      HWND edit = GetDlgItem(dlg, 0x47C);  // cmb13, the file name
      if (!edit) edit = GetDlgItem(dlg, 0x480);  // edt1
      SendMessageW(edit, WM_SETTEXT, 0, LPARAM(name_.c_str()));
      // Posted rather than sent, so this thread is not blocked while the dialog checks the name
      // and perhaps shows its own modal message.
      PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(dlg, IDOK)));
      // A name that is no file is refused with a message; then the user gives up.
      Sleep(500);
      // The dialog is gone, so the name was accepted and there is nothing left to cancel.
      if (!IsWindow(dlg)) return;
      // Any other dialog of this process now showing is taken as the refusal message. It is
      // answered, and then this thread waits up to 100 × 25 ms for it to close.
      if (HWND box = WaitDialog(nullptr, dlg)) {
        refused = true;
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        for (int i = 0; i < 100 && IsWindow(box); ++i) Sleep(25);
      }
    }
    // Reached for an empty name or after a refusal; the cancel makes AskOpenFile return with no
    // choice.
    PostMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
  }
  std::wstring title_, name_;
  std::thread thread_;
};

TEST(FileDialog, ChoosesAnExistingProgramOrNothing) {
  const auto folder = std::filesystem::temp_directory_path() / "elark-file-dialog";
  std::filesystem::create_directories(folder);
  const std::filesystem::path player = folder / "player.exe";
  // Any content will do; the file only has to exist for the dialog to accept it.
  std::ofstream(player) << "MZ";
  OpenFileRequest request;
  request.title = "Select .MP3 File Player Executable";
  request.filter = "Programs|*.exe;*.com";
  request.defaultExtension = "EXE";

  std::optional<std::string> chosen;
  {
    FileDialogUser user(L"Select .MP3 File Player Executable", player.wstring());
    chosen = win32::AskOpenFile(nullptr, request);
    EXPECT_TRUE(user.found);
    EXPECT_FALSE(user.readOnlyShown);
    EXPECT_EQ(user.filterShown, L"Programs");
    EXPECT_FALSE(user.refused);
  }
  ASSERT_TRUE(chosen);
  // equivalent compares the actual files, so differences in case or path form between the dialog's
  // answer and the temp path do not matter.
  EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::path(win32::Widen(*chosen)), player)) << *chosen;

  {
    // A name that does not exist must be refused by the dialog, which leaves chosen empty once the
    // user cancels.
    FileDialogUser user(L"Select .MP3 File Player Executable", (folder / "nosuch.exe").wstring());
    chosen = win32::AskOpenFile(nullptr, request);
    EXPECT_TRUE(user.refused);  // the file must exist
  }
  EXPECT_FALSE(chosen);

  {
    // With an empty name the user only checks the dialog and cancels.
    FileDialogUser user(L"Select .MP3 File Player Executable", L"");
    chosen = win32::AskOpenFile(nullptr, request);
    EXPECT_TRUE(user.found);
  }
  EXPECT_FALSE(chosen);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace elark
