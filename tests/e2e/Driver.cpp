/*
 * Drives a separately running program from the test process. It converts strings between UTF-8 and
 * UTF-16, starts and owns the child process, and finds its top-level and child windows by class or
 * caption. It works controls through input helpers that first bring the window forward; when one
 * fails it reports a reason. WaitFor does all the polling, and its longer limits are stretched by
 * a patience factor read once from the environment. List views and toolbars are queried by placing
 * the message's structure in the target process's memory and reading it back. Registry helpers
 * read, write, snapshot and restore the program's settings under HKEY_CURRENT_USER.
 */
#include <cstdlib>
#include "Driver.h"

#include <commctrl.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Input.h"

namespace e2e {

// Two calls: the first, with a null buffer, returns the count of wide characters, and the second
// fills a string of exactly that size. The length is passed explicitly, so no terminator is
// needed. An empty input returns early because the API rejects a zero length.
std::wstring W(const std::string& s) {
  if (s.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0);
  std::wstring w(n, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), w.data(), n);
  return w;
}

// The mirror of W: a sizing call, then a filling call. The default-character arguments stay null,
// as CP_UTF8 requires.
std::string U(const std::wstring& w) {
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

// The environment variable wins only when it fits the buffer. n is 0 when the variable is unset,
// and the needed size when it is too long; both cases fall back to the folder of the running test
// executable.
std::string BuildDir() {
  wchar_t buf[MAX_PATH * 2];
  DWORD n = GetEnvironmentVariableW(L"ELARK_BUILD_WIN", buf, MAX_PATH * 2);
  if (n > 0 && n < MAX_PATH * 2) return U(buf);
  GetModuleFileNameW(nullptr, buf, MAX_PATH * 2);
  return U(std::filesystem::path(buf).parent_path().wstring());
}

// Any leftover folder of that name is removed, with errors swallowed through ec so a missing
// folder is fine, and then recreated empty. For example, name "save" gives <temp>/elark-e2e-save.
std::string TempFolder(const std::string& name) {
  auto p = std::filesystem::temp_directory_path() / ("elark-e2e-" + name);
  std::error_code ec;
  std::filesystem::remove_all(p, ec);
  std::filesystem::create_directories(p);
  return U(p.wstring());
}

// The source is left with a null handle and pid 0, so its destructor's Kill does nothing.
Process::Process(Process&& o) noexcept : h_(o.h_), pid_(o.pid_) { o.h_ = nullptr; o.pid_ = 0; }
Process& Process::operator=(Process&& o) noexcept {
  if (this != &o) {
    // The process this object held is ended and closed before the moved-in one replaces it. The
    // self check keeps a self-move from killing its own process.
    Kill();
    h_ = o.h_; pid_ = o.pid_;
    o.h_ = nullptr; o.pid_ = 0;
  }
  return *this;
}
Process::~Process() { Kill(); }

Process Process::Start(const std::string& exe, const std::string& args) {
  // The exe path is quoted so spaces survive command-line parsing, and args follow after one
  // space. For example, C:\a b\x.exe with "/s" gives "C:\a b\x.exe" /s, quotes included.
  std::wstring cmd = L"\"" + W(exe) + L"\"" + (args.empty() ? L"" : L" " + W(args));
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // The child's working directory is its exe's folder, so relative paths it opens resolve beside
  // it.
  std::wstring dir = std::filesystem::path(W(exe)).parent_path().wstring();
  Process p;
  // On failure p keeps a null handle and pid 0: Running is false, WaitExit returns true at once,
  // and ExitCode reports STILL_ACTIVE.
  if (CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si, &pi)) {
    CloseHandle(pi.hThread);
    p.h_ = pi.hProcess;
    p.pid_ = pi.dwProcessId;
    // Waits up to five seconds for the child to go idle waiting for input, so its first window is
    // usually there. The result is not checked, so a slow start still returns the process.
    WaitForInputIdle(pi.hProcess, 5000);
  }
  return p;
}

// A zero-timeout wait only asks whether the process object is signalled; WAIT_TIMEOUT means it has
// not exited.
bool Process::Running() const { return h_ && WaitForSingleObject(h_, 0) == WAIT_TIMEOUT; }
bool Process::WaitExit(int ms) const { return !h_ || WaitForSingleObject(h_, DWORD(ms)) == WAIT_OBJECT_0; }
DWORD Process::ExitCode() const {
  DWORD code = STILL_ACTIVE;
  if (h_) GetExitCodeProcess(h_, &code);
  return code;
}
// Terminates with exit code 1 only while the process runs, and waits up to five seconds for it to
// end. Nulling the handle makes a second call do nothing.
void Process::Kill() {
  if (!h_) return;
  if (Running()) {
    TerminateProcess(h_, 1);
    WaitForSingleObject(h_, 5000);
  }
  CloseHandle(h_);
  h_ = nullptr;
}

namespace {
// The value is read once, on the first call. Anything atoi does not turn into 1 or more (unset,
// "0", "abc", negative) gives 3.
int Patience() {
  static const int factor = [] {
    const char* v = std::getenv("ELARK_E2E_PATIENCE");
    const int n = v ? std::atoi(v) : 0;
    return n >= 1 ? n : 3;
  }();
  return factor;
}
}  // namespace

// Produces one line per visible top-level window of every process, each line starting with a
// newline and two spaces. For example: pid 120 #32770 "Save" at 10,20 640x480, with " (disabled)"
// added for disabled windows.
std::string DescribeTopWindows() {
  std::string out;
  EnumWindows(
      [](HWND h, LPARAM lp) -> BOOL {
        if (!IsWindowVisible(h)) return TRUE;
        // The output string travels through LPARAM because EnumWindows takes a plain function; the
        // captureless lambda converts to one.
        auto* text = reinterpret_cast<std::string*>(lp);
        DWORD pid = 0;
        GetWindowThreadProcessId(h, &pid);
        RECT r{};
        GetWindowRect(h, &r);
        *text += "\n  pid " + std::to_string(pid) + " " + ClassOf(h) + " \"" + TextOf(h) + "\"" +
                 (IsWindowEnabled(h) ? "" : " (disabled)") + " at " + std::to_string(r.left) + "," +
                 std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&out));
  return out;
}

// For example, ms 5000 with the default patience polls for up to 15000 ms, while ms 500 stays 500.
// pred is checked once before any time test, even with ms 0, and again after each sleep, so a
// condition that turns true during the last sleep is still seen.
bool WaitFor(const std::function<bool()>& pred, int ms, int stepMs) {
  if (ms >= 2000) ms *= Patience();
  DWORD start = GetTickCount();
  for (;;) {
    if (pred()) return true;
    // Unsigned subtraction of tick counts stays correct across the wraparound of GetTickCount.
    if (int(GetTickCount() - start) >= ms) return false;
    Sleep(DWORD(stepMs));
  }
}

// The Ctx struct carries the filter and the result through LPARAM. pid 0 matches every process,
// and visibleOnly false keeps hidden windows too.
std::vector<HWND> TopWindows(DWORD pid, bool visibleOnly) {
  struct Ctx { DWORD pid; bool visible; std::vector<HWND> out; } ctx{pid, visibleOnly, {}};
  EnumWindows(
      [](HWND h, LPARAM lp) -> BOOL {
        auto* c = reinterpret_cast<Ctx*>(lp);
        DWORD owner = 0;
        GetWindowThreadProcessId(h, &owner);
        if ((c->pid == 0 || owner == c->pid) && (!c->visible || IsWindowVisible(h))) c->out.push_back(h);
        return TRUE;
      },
      LPARAM(&ctx));
  return ctx.out;
}

std::string ClassOf(HWND h) {
  wchar_t buf[256] = {};
  GetClassNameW(h, buf, 256);
  return U(buf);
}

// The buffer is sized from the text length plus one for the terminator, which resize then drops.
std::string TextOf(HWND h) {
  int n = GetWindowTextLengthW(h);
  std::wstring w(size_t(n) + 1, L'\0');
  GetWindowTextW(h, w.data(), n + 1);
  w.resize(size_t(n));
  return U(w);
}

// Only visible windows are searched, as TopWindows' default. The first match in enumeration order
// wins, and nullptr means none.
HWND FindTop(DWORD pid, const std::string& cls, const std::optional<std::string>& caption) {
  for (HWND h : TopWindows(pid))
    if (ClassOf(h) == cls && (!caption || TextOf(h) == *caption)) return h;
  return nullptr;
}

HWND WaitTop(DWORD pid, const std::string& cls, const std::optional<std::string>& caption, int ms) {
  HWND found = nullptr;
  // found is assigned inside the predicate, so the last search's result is returned; on timeout
  // that is nullptr.
  WaitFor([&] { return (found = FindTop(pid, cls, caption)) != nullptr; }, ms);
  return found;
}

// For example, "&Save" against "Save": there is no exact match and the caption has no '&', so each
// '&' that has a following character is dropped, giving "Save". "&&" leaves one '&', because the
// skip takes the next character literally. A trailing '&' is kept. A caption containing '&' must
// match exactly.
bool ShowsAs(const std::string& text, const std::string& caption) {
  if (text == caption) return true;
  if (caption.find('&') != std::string::npos) return false;
  std::string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown == caption;
}

HWND FindChildByText(HWND parent, const std::string& text) {
  struct Ctx { std::string text; HWND found = nullptr; } ctx{text};
  EnumChildWindows(
      parent,
      [](HWND h, LPARAM lp) -> BOOL {
        auto* c = reinterpret_cast<Ctx*>(lp);
        // Returning FALSE stops EnumChildWindows at the first match; descendants at every depth
        // are visited.
        if (ShowsAs(TextOf(h), c->text)) { c->found = h; return FALSE; }
        return TRUE;
      },
      LPARAM(&ctx));
  return ctx.found;
}

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> out;
  EnumChildWindows(
      parent,
      [](HWND h, LPARAM lp) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
        return TRUE;
      },
      LPARAM(&out));
  return out;
}

bool ClickControl(HWND control) { return BringForward(control) && Click(control); }

bool RightClick(HWND control) { return BringForward(control) && RightClickCentre(control); }

void PostClick(HWND control) {
  // BN_CLICKED and STN_CLICKED are both 0.
  PostMessageW(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), BN_CLICKED), LPARAM(control));
}

HWND FindChildByClass(HWND parent, const std::string& cls) {
  struct Ctx { std::string cls; HWND found = nullptr; } ctx{cls};
  EnumChildWindows(
      parent,
      [](HWND h, LPARAM lp) -> BOOL {
        auto* c = reinterpret_cast<Ctx*>(lp);
        if (ClassOf(h) == c->cls) { c->found = h; return FALSE; }
        return TRUE;
      },
      LPARAM(&ctx));
  return ctx.found;
}

// The first list of either class among all descendants is returned.
HWND FindList(HWND parent) {
  for (HWND h : Children(parent))
    if (ClassOf(h) == "ListBox" || ClassOf(h) == "SysListView32") return h;
  return nullptr;
}

// Type is reached only when FocusOn succeeded, so the keystrokes never go to whichever window had
// focus before.
bool TypeText(HWND control, const std::string& text) { return FocusOn(control) && Type(text); }

bool ReplaceText(HWND edit, const std::string& text) {
  if (!FocusOn(edit) || !Key(VK_HOME, kCtrl) || !Key(VK_END, kCtrl | kShift)) return false;
  // An empty replacement presses Delete, since typing nothing would leave the selected text in
  // place.
  return text.empty() ? Key(VK_DELETE) : Type(text);
}

bool PressKey(HWND control, int virtualKey) { return FocusOn(control) && Key(virtualKey); }

namespace {

bool IsListView(HWND list) { return ClassOf(list) == "SysListView32"; }

// Sends a list view's message whose argument is a structure, as another process must: the
// structure (and room for the text the answer points to) is put in the program's own memory,
// and read back from there. The answer is the message's result, or nothing when the memory
// could not be had.
struct Remote {
  // Opens the window's owning process with only the rights needed to allocate, read and write its
  // memory, then commits a read-write block of that size there. If either step fails, memory stays
  // null and Write and Read return false.
  explicit Remote(HWND window, size_t bytes) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process) memory = static_cast<char*>(VirtualAllocEx(process, nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  }
  // The block is freed before the process handle is closed, since VirtualFreeEx needs that handle.
  ~Remote() {
    if (memory) VirtualFreeEx(process, memory, 0, MEM_RELEASE);
    if (process) CloseHandle(process);
  }
  Remote(const Remote&) = delete;
  Remote& operator=(const Remote&) = delete;
  // Offsets count from the start of the remote block, and a short transfer counts as failure.
  bool Write(size_t at, const void* data, size_t bytes) const {
    SIZE_T done = 0;
    return memory && WriteProcessMemory(process, memory + at, data, bytes, &done) && done == bytes;
  }
  bool Read(size_t at, void* data, size_t bytes) const {
    SIZE_T done = 0;
    return memory && ReadProcessMemory(process, memory + at, data, bytes, &done) && done == bytes;
  }
  HANDLE process = nullptr;
  char* memory = nullptr;
};

// LVM_GETITEMRECT reads the rectangle's left field as the part to measure, so LVIR_BOUNDS is
// written into the remote copy first. The message then overwrites the whole RECT with the item's
// bounds in the list's client coordinates. A zero result means an invalid index or a failed call.
std::optional<RECT> ListViewItemRect(HWND list, int index) {
  Remote remote(list, sizeof(RECT));
  RECT r{};
  r.left = LVIR_BOUNDS;
  if (!remote.Write(0, &r, sizeof r) || !SendMessageW(list, LVM_GETITEMRECT, WPARAM(index), LPARAM(remote.memory)) ||
      !remote.Read(0, &r, sizeof r))
    return std::nullopt;
  return r;
}

}  // namespace

std::optional<std::string> ListViewItemText(HWND list, int index) {
  // As the accessibility proxy asks: LVM_GETITEMTEXTW with the item and its buffer in the
  // list's process; the program answers from its model and the text is read back.
  constexpr int kChars = 1024;
  // The remote block holds the LVITEMW followed by room for 1024 wide characters, and pszText
  // points into that block in the list's address space.
  Remote remote(list, sizeof(LVITEMW) + kChars * sizeof(wchar_t));
  LVITEMW item{};
  item.iSubItem = 0;
  item.cchTextMax = kChars;
  item.pszText = reinterpret_cast<wchar_t*>(remote.memory + sizeof(LVITEMW));
  const wchar_t empty = L'\0';
  if (!remote.Write(0, &item, sizeof item) || !remote.Write(sizeof item, &empty, sizeof empty)) return std::nullopt;
  const LRESULT n = SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(index), LPARAM(remote.memory));
  // The result is the number of characters copied. A negative count, or 1024 or more (no room left
  // for the terminator), counts as unreadable. For example, "Song.wav" gives 8, and 8 wide
  // characters are read back; 0 reads nothing and returns "".
  if (n < 0 || n >= kChars) return std::nullopt;
  std::wstring text(size_t(n), L'\0');
  if (n > 0 && !remote.Read(sizeof item, text.data(), size_t(n) * sizeof(wchar_t))) return std::nullopt;
  return U(text);
}

int ListCount(HWND list) {
  // Both count messages return the count as the result, so no memory in the other process is
  // needed.
  return int(SendMessageW(list, IsListView(list) ? LVM_GETITEMCOUNT : LB_GETCOUNT, 0, 0));
}

// Steps: bring the list forward, check it can be clicked, find the entry's rectangle, aim at its
// centre, require that point to lie in the client area, and require the list to be the window
// under it on screen; only then click.
bool ClickListEntry(HWND list, int index, bool twice, unsigned modifiers) {
  if (!BringForward(list)) return false;
  if (std::string why = WhyUnclickable(list); !why.empty()) return Refuse(why);
  RECT item{}, client{};
  if (IsListView(list)) {
    // The index is range-checked first, so an out-of-range index is refused without touching the
    // other process's memory.
    const std::optional<RECT> r = index >= 0 && index < ListCount(list) ? ListViewItemRect(list, index) : std::nullopt;
    if (!r) return Refuse("the list has no entry " + std::to_string(index));
    item = *r;
  } else if (SendMessageW(list, LB_GETITEMRECT, WPARAM(index), LPARAM(&item)) == LB_ERR) {
    return Refuse("the list has no entry " + std::to_string(index));
  }
  GetClientRect(list, &client);
  // For example, an item spanning 0..200 across and 34..51 down gives the point 100,42 (integer
  // division).
  POINT p{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
  if (!PtInRect(&client, p)) return Refuse("entry " + std::to_string(index) + " is scrolled out of the list's sight");
  ClientToScreen(list, &p);
  // WindowFromPoint returns the topmost window at that point; anything other than the list means
  // something covers the entry.
  if (HWND hit = WindowFromPoint(p); hit != list) return Refuse("entry " + std::to_string(index) + " is covered");
  return ClickAt(p, twice, modifiers);
}

// For example, index 2 sends Home, Down, Down, Enter. The click must open the drop-down within the
// wait, and Enter must close it with exactly that entry selected.
bool ChooseComboEntry(HWND combo, int index) {
  if (!ClickControl(combo)) return false;
  if (!WaitFor([&] { return SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }, 5000))
    return Refuse("a click did not open the drop-down list");
  if (!Key(VK_HOME)) return false;
  for (int i = 0; i < index; ++i)
    if (!Key(VK_DOWN)) return false;
  if (!Key(VK_RETURN)) return false;
  // Both conditions are polled together, so a closed list showing another entry keeps the wait
  // going until the limit.
  if (!WaitFor([&] {
        return SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) == 0 && SendMessageW(combo, CB_GETCURSEL, 0, 0) == index;
      }, 5000))
    return Refuse("the drop-down list did not take entry " + std::to_string(index));
  return true;
}

// Alt+F4 goes to the active window, so bringing this one forward first decides which window
// closes.
bool CloseByKeyboard(HWND window) { return BringForward(window) && Key(VK_F4, kAlt); }

int ListIndexOf(HWND list) {
  // LVM_GETNEXTITEM from -1 finds the first selected item. Both messages give -1 when nothing is
  // selected.
  if (IsListView(list)) return int(SendMessageW(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
  return int(SendMessageW(list, LB_GETCURSEL, 0, 0));
}

std::vector<std::string> ListItems(HWND list) {
  std::vector<std::string> out;
  for (int i = 0, n = ListCount(list); i < n; ++i) out.push_back(ListText(list, i));
  return out;
}

std::vector<int> ListSelection(HWND list) {
  std::vector<int> out;
  const bool view = IsListView(list);
  for (int i = 0, n = ListCount(list); i < n; ++i)
    if (view ? (SendMessageW(list, LVM_GETITEMSTATE, WPARAM(i), LVIS_SELECTED) & LVIS_SELECTED) != 0
             : SendMessageW(list, LB_GETSEL, WPARAM(i), 0) > 0)
      out.push_back(i);
  return out;
}

std::string ListText(HWND list, int index) {
  // A list view entry that cannot be read gives "". A list box index out of range makes
  // LB_GETTEXTLEN return LB_ERR (-1), which also gives "".
  if (IsListView(list)) return ListViewItemText(list, index).value_or(std::string{});
  const int n = int(SendMessageW(list, LB_GETTEXTLEN, WPARAM(index), 0));
  if (n < 0) return {};
  std::wstring w(size_t(n) + 1, L'\0');
  SendMessageW(list, LB_GETTEXT, WPARAM(index), LPARAM(w.data()));
  w.resize(size_t(n));
  return U(w);
}

bool MainWindow::Enabled(int n) const { return SendMessageW(toolbar, TB_ISBUTTONENABLED, n, 0) != 0; }
bool MainWindow::Pressed(int n) const { return SendMessageW(toolbar, TB_ISBUTTONCHECKED, n, 0) != 0; }
// TB_COMMANDTOINDEX gives -1 for a command with no button on the toolbar.
bool MainWindow::Present(int n) const { return SendMessageW(toolbar, TB_COMMANDTOINDEX, n, 0) >= 0; }
int MainWindow::ButtonCount() const { return int(SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0)); }
bool MainWindow::Click(int n) const { return BringForward(toolbar) && ClickToolbarButton(toolbar, n); }

// Waits for a visible window of class ElarkForm that already has its toolbar child. A form without
// one keeps the wait going, so a returned MainWindow has both handles set.
std::optional<MainWindow> WaitMainWindow(DWORD pid, int ms) {
  MainWindow m;
  bool ok = WaitFor(
      [&] {
        for (HWND h : TopWindows(pid)) {
          if (ClassOf(h) != "ElarkForm") continue;
          HWND tb = FindWindowExW(h, nullptr, TOOLBARCLASSNAMEW, nullptr);
          if (tb) { m.form = h; m.toolbar = tb; return true; }
        }
        return false;
      },
      ms);
  if (!ok) return std::nullopt;
  return m;
}

std::optional<MessageBoxInfo> WaitMessageBox(DWORD pid, int ms) {
  MessageBoxInfo info;
  bool ok = WaitFor(
      [&] {
        for (HWND h : TopWindows(pid)) {
          // The first visible top-level window of the standard dialog class counts. Its buttons
          // are read in the fixed order OK, Cancel, Abort, Retry, Ignore, Yes, No, not their order
          // on screen.
          if (ClassOf(h) != "#32770") continue;
          info.h = h;
          info.title = TextOf(h);
          info.text = TextOf(GetDlgItem(h, 0xFFFF));  // the message box's text control
          info.buttons.clear();
          for (int id : {IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO}) {
            HWND b = GetDlgItem(h, id);
            if (b && IsWindowVisible(b)) info.buttons.push_back(TextOf(b));
          }
          return true;
        }
        return false;
      },
      ms);
  if (!ok) return std::nullopt;
  return info;
}

bool Answer(const MessageBoxInfo& box, const std::string& caption) {
  // Both sides have every '&' removed, so "Yes" and "&Yes" both match a button reading "&Yes". The
  // first matching visible button wins.
  auto plain = [](std::string s) { s.erase(std::remove(s.begin(), s.end(), '&'), s.end()); return s; };
  for (int id : {IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO}) {
    HWND b = GetDlgItem(box.h, id);
    if (!b || !IsWindowVisible(b) || plain(TextOf(b)) != plain(caption)) continue;
    // From the keyboard, which goes to the box while it is active whatever window is drawn
    // over it: the button's access key, Escape for Cancel, Enter for the default button.
    if (!BringForward(box.h)) return false;
    if (!IsWindowEnabled(b)) return Refuse("the message box's button \"" + caption + "\" is disabled");
    const std::string text = TextOf(b);
    const size_t amp = text.find('&');
    // The access key must be a letter or digit; for example, "&No" is pressed as Alt+N. The
    // unsigned char cast keeps isalnum defined for bytes above 127.
    if (amp != std::string::npos && amp + 1 < text.size() && std::isalnum(static_cast<unsigned char>(text[amp + 1])))
      return AltKey(text[amp + 1]);
    if (id == IDCANCEL) return Key(VK_ESCAPE);
    // The low four style bits hold the button type. Only a default push button is pressed with
    // Enter; any other is clicked.
    if ((GetWindowLongW(b, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON) return Key(VK_RETURN);
    return Click(b);
  }
  return Refuse("the message box has no button \"" + caption + "\"");
}

namespace {
const std::wstring kRoot = L"Software\\Echolark\\Elark32";
}

std::string RegRead(const std::string& section, const std::string& key) {
  wchar_t buf[2048] = {};
  // size is in bytes, as RegGetValueW expects. A missing value, a non-string type or text too long
  // for the buffer all give "".
  DWORD size = sizeof buf;
  if (RegGetValueW(HKEY_CURRENT_USER, (kRoot + L"\\" + W(section)).c_str(), W(key).c_str(), RRF_RT_REG_SZ, nullptr,
                   buf, &size) != ERROR_SUCCESS)
    return "";
  return U(buf);
}

bool RegExists(const std::string& section, const std::string& key) {
  // Any type counts. With null data and size pointers, only the value's existence is checked.
  return RegGetValueW(HKEY_CURRENT_USER, (kRoot + L"\\" + W(section)).c_str(), W(key).c_str(), RRF_RT_ANY, nullptr,
                      nullptr, nullptr) == ERROR_SUCCESS;
}

void RegWrite(const std::string& section, const std::string& key, const std::string& value) {
  HKEY h;
  // The section key is created when missing; if that fails, nothing is written and no error is
  // reported.
  if (RegCreateKeyExW(HKEY_CURRENT_USER, (kRoot + L"\\" + W(section)).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                      &h, nullptr) != ERROR_SUCCESS)
    return;
  std::wstring v = W(value);
  RegSetValueExW(h, W(key).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()),
                 DWORD((v.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(h);
}

// Deletes the parent key and everything under it, not only kRoot; the result is not checked.
void RegDeleteAll() { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Echolark"); }

namespace {
// sub is the path relative to the parent key, "" for that key itself. Values come first, then
// subkey names; the key is closed before recursing, so only one key is open at a time.
void Collect(HKEY root, const std::wstring& sub, std::vector<RegValue>& out) {
  HKEY h;
  const std::wstring path = L"Software\\Echolark" + (sub.empty() ? L"" : L"\\" + sub);
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return;
  for (DWORD i = 0;; ++i) {
    wchar_t name[16384];
    DWORD nameLen = 16384, type = 0, size = 0;
    // This first call only measures: with no data buffer it reports the type and data size, and
    // nameLen becomes the name's length without terminator.
    if (RegEnumValueW(h, i, name, &nameLen, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
    RegValue v{sub, std::wstring(name, nameLen), type, std::vector<BYTE>(size)};
    // nameLen is in/out and the first call shrank it, so it is reset before the second call.
    nameLen = 16384;
    if (RegEnumValueW(h, i, name, &nameLen, nullptr, &type, v.data.data(), &size) != ERROR_SUCCESS) break;
    v.data.resize(size);
    out.push_back(std::move(v));
  }
  std::vector<std::wstring> keys;
  for (DWORD i = 0;; ++i) {
    wchar_t name[256];
    DWORD len = 256;
    if (RegEnumKeyExW(h, i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    keys.emplace_back(name, len);
  }
  RegCloseKey(h);
  // For example, subkey B found under sub "A" is visited as "A\B".
  for (const auto& k : keys) Collect(root, sub.empty() ? k : sub + L"\\" + k, out);
}
}  // namespace

// Only values are captured, so a key with no values leaves no record and is not recreated on
// restore.
std::vector<RegValue> RegSnapshot() {
  std::vector<RegValue> out;
  Collect(HKEY_CURRENT_USER, L"", out);
  return out;
}

// Each value is written back with its original type and bytes, and keys are created as needed. A
// key that cannot be opened skips that value. Values added since the snapshot are left in place.
void RegRestore(const std::vector<RegValue>& values) {
  for (const auto& v : values) {
    HKEY h;
    const std::wstring path = L"Software\\Echolark" + (v.key.empty() ? L"" : L"\\" + v.key);
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &h, nullptr) !=
        ERROR_SUCCESS)
      continue;
    RegSetValueExW(h, v.name.c_str(), 0, v.type, v.data.data(), DWORD(v.data.size()));
    RegCloseKey(h);
  }
}

std::string ForeignPrefixReason() {
  // Only the marker file's existence decides: when it is found, "" is returned.
  if (GetFileAttributesW(W(kTestPrefixMarker).c_str()) != INVALID_FILE_ATTRIBUTES) return "";
  return std::string("This Wine prefix was not made by the test runner (it has no ") + kTestPrefixMarker +
         ").\nThese tests delete Echolark's settings (HKCU\\Software\\Echolark) in the prefix they run in, so "
         "they refuse to run here; nothing was changed.\nRun them with ./test.sh, or by hand with "
         "scripts/test-wine.sh e2e [--gtest_filter=...] (the installer's with scripts/test-install.sh),\n"
         "which run them in a copy of a clean prefix made and marked for them.";
}

// Writes a one-entry media list with entry 0 of type WAV. A backslash is appended to the folder,
// so callers pass it without one.
void RegWriteWavFolder(const std::string& folder, const std::string& player) {
  RegWrite("Media Files", "NumFiles", "1");
  RegWrite("Media Files", "0Type", "WAV");
  RegWrite("Media Files", "0Folder", folder + "\\");
  RegWrite("Media Files", "0Player", player);
}

// Where a toolbar button of this command is, in the toolbar's client coordinates, read in the
// program's own memory (a toolbar's messages are not carried between processes).
std::optional<RECT> ToolbarButtonRect(HWND toolbar, int command) {
  DWORD pid = 0;
  GetWindowThreadProcessId(toolbar, &pid);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (!process) return std::nullopt;
  // Nothing is written before sending, since TB_GETRECT only fills the rectangle. Once the process
  // is open, the block and the handle are released on every path.
  void* remote = VirtualAllocEx(process, nullptr, sizeof(RECT), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  RECT r{};
  SIZE_T read = 0;
  const bool ok = remote && SendMessageW(toolbar, TB_GETRECT, WPARAM(command), LPARAM(remote)) &&
                  ReadProcessMemory(process, remote, &r, sizeof r, &read) && read == sizeof r;
  if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
  if (!ok) return std::nullopt;
  return r;
}

std::string Trimmed(std::string s) {
  // Only leading spaces go. An all-space string makes find_first_not_of return npos, and erase
  // then removes everything: "   " becomes "".
  s.erase(0, s.find_first_not_of(' '));
  return s;
}

int FolderEntryIndex(HWND list, const std::string& name) {
  const int n = ListCount(list);
  for (int i = 0; i < n; ++i)
    if (lstrcmpiW(W(Trimmed(ListText(list, i))).c_str(), W(name).c_str()) == 0) return i;
  return -1;
}

bool SaveScreen(const std::string& path, const RECT* area) {
  RECT r{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (area) r = *area;
  const int cx = r.right - r.left, cy = r.bottom - r.top;
  // An empty or inverted area gives false before any GDI object is made.
  if (cx <= 0 || cy <= 0) return false;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = cx;
  // A positive height makes the bitmap bottom-up, the row order a BMP file stores, so the bits are
  // written unchanged.
  bi.bmiHeader.biHeight = cy;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok = false;
  if (bmp) {
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, cx, cy, screen, r.left, r.top, SRCCOPY);
    // The BitBlt must be finished before the DIB section's bits are read directly.
    GdiFlush();
    // Rows are padded to four bytes: width 5 gives 15 bytes padded to 16, and height 10 then needs
    // 160 bytes of pixels.
    const DWORD stride = DWORD((cx * 3 + 3) & ~3), size = stride * DWORD(cy);
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;
    // Pixels start right after the two headers, because a 24-bit bitmap has no colour table.
    fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
    fh.bfSize = fh.bfOffBits + size;
    std::ofstream f(std::filesystem::path(W(path)), std::ios::binary);
    f.write(reinterpret_cast<const char*>(&fh), sizeof fh);
    f.write(reinterpret_cast<const char*>(&bi.bmiHeader), sizeof bi.bmiHeader);
    f.write(static_cast<const char*>(bits), size);
    // The stream state after all three writes decides the result; the GDI objects are released
    // either way.
    ok = bool(f);
    SelectObject(mem, old);
    DeleteObject(bmp);
  }
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return ok;
}

}  // namespace e2e
