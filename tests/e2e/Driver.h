#pragma once
// Works the real Elark32.exe from outside, as a user would: starts it, finds its
// windows, clicks toolbar buttons and controls and answers message boxes through the input
// queue, reads the registry.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

std::wstring W(const std::string& utf8);
std::string U(const std::wstring& wide);

// The folder holding Elark32.exe and the tools (ELARK_BUILD, else the test exe's folder).
std::string BuildDir();
// A fresh empty folder for one test, under the system's temporary folder.
std::string TempFolder(const std::string& name);

class Process {
 public:
  Process() = default;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  Process(Process&& o) noexcept;
  Process& operator=(Process&& o) noexcept;
  ~Process();
  static Process Start(const std::string& exe, const std::string& args = {});
  DWORD Id() const { return pid_; }
  bool Running() const;
  // True when the process ended within the time.
  bool WaitExit(int ms) const;
  DWORD ExitCode() const;  // STILL_ACTIVE while it runs
  void Kill();

 private:
  HANDLE h_ = nullptr;
  DWORD pid_ = 0;
};

// Polls until pred returns true or the time runs out.
// Polls pred until it holds or ms have passed. A limit of two seconds or more is a failure
// limit, not a pace: it stretches by ELARK_E2E_PATIENCE (default 3) so that a machine busy
// with other work does not fail a scenario that only ran slowly.
bool WaitFor(const std::function<bool()>& pred, int ms, int stepMs = 50);
// Every visible top-level window on the display: process, class, caption, enabled, place.
std::string DescribeTopWindows();

// Visible top-level windows of a process (any process when pid is 0).
std::vector<HWND> TopWindows(DWORD pid, bool visibleOnly = true);
std::string ClassOf(HWND h);
std::string TextOf(HWND h);
// A visible top-level window of the process with this class (and caption, when given).
HWND FindTop(DWORD pid, const std::string& cls, const std::optional<std::string>& caption = std::nullopt);
HWND WaitTop(DWORD pid, const std::string& cls, const std::optional<std::string>& caption, int ms);
// Where a toolbar button of this command is, in the toolbar's client coordinates, read in the
// program's own memory (a toolbar's messages are not carried between processes).
std::optional<RECT> ToolbarButtonRect(HWND toolbar, int command);
// Whether a control's text shows as caption: "&Save" shows as "Save" (its access key underlined).
bool ShowsAs(const std::string& text, const std::string& caption);
// A child (any depth) whose text shows as text ("Save" finds "&Save").
HWND FindChildByText(HWND parent, const std::string& text);
// The first child (any depth) of a window class ("Edit", "ListBox", ...).
HWND FindChildByClass(HWND parent, const std::string& cls);
// The helpers below that work a control go through the input queue (see Input.h): they bring
// the control's window forward, then click it or give it the keyboard. Each returns false, with
// the reason in InputError(), when a user could not reach the control (hidden, disabled, covered,
// or in a window a modal one is in front of); use them as ASSERT_TRUE(ClickControl(b)) << InputError().
// Clicks a button, check box or notifying label at its centre.
[[nodiscard]] bool ClickControl(HWND control);
// Types text into a control, giving it the keyboard first.
[[nodiscard]] bool TypeText(HWND control, const std::string& text);
// Replaces the whole text of an edit box: the keyboard to it, all its text selected with
// Ctrl+Home and Ctrl+Shift+End, then the new text typed over it (Delete when it is empty).
[[nodiscard]] bool ReplaceText(HWND edit, const std::string& text);
// Presses and releases a key (a virtual key code) in a control, giving it the keyboard first.
[[nodiscard]] bool PressKey(HWND control, int virtualKey);
// Clicks an entry of a list box (twice for a double click), with modifiers held (kShift,
// kCtrl of Input.h); false when the entry is out of the list's sight or the list out of reach.
[[nodiscard]] bool ClickListEntry(HWND list, int index, bool twice = false, unsigned modifiers = 0);
// Chooses the entry of this place in a drop-down list: a click opens it, Home and Down reach
// the entry and Enter takes it.
[[nodiscard]] bool ChooseComboEntry(HWND combo, int index);
// Closes a window with Alt+F4, as its close box would, after bringing it forward.
[[nodiscard]] bool CloseByKeyboard(HWND window);
// The lists the program shows are list boxes, or list views that hold no text of their own
// (they ask the program for each item's text). These read either kind.
// The selected entry of a single-selection list, -1 when none, an entry's text, and the count.
int ListIndexOf(HWND list);
std::string ListText(HWND list, int index);
int ListCount(HWND list);
// Every entry's text, top to bottom.
std::vector<std::string> ListItems(HWND list);
// The entries selected, top to bottom, in a list of either kind (one or many).
std::vector<int> ListSelection(HWND list);
// A list view's item text read as a screen reader reads it from another process:
// LVM_GETITEMTEXTW with the request and its buffer in the program's memory, read back with
// ReadProcessMemory. Nothing when it could not be read.
std::optional<std::string> ListViewItemText(HWND list, int index);
// The first list of either kind (any depth) in a window.
HWND FindList(HWND parent);
// Text without its leading spaces (the folder picker indents its entries).
std::string Trimmed(std::string s);
// The place of the entry that reads name, leading spaces and case aside (the folder picker's
// folders), -1 when there is none.
int FolderEntryIndex(HWND list, const std::string& name);

// Every child window (any depth), in the order the system lists them.
std::vector<HWND> Children(HWND parent);
// Presses and releases the right mouse button over the centre of a control.
[[nodiscard]] bool RightClick(HWND control);
// Tells a control's parent of a click by a posted message, past the input queue: it reaches
// even a disabled or covered button, as no user's click would. Only for showing that difference.
void PostClick(HWND control);

// The program's main toolbar window and its buttons, addressed by their place in the
// full toolbar (1 "CONFIG" ... 30 "CLEAR", separators counted) whichever are present.
struct MainWindow {
  HWND form = nullptr;
  HWND toolbar = nullptr;
  bool Enabled(int n) const;
  bool Pressed(int n) const;
  // Clicks the button of place n with the mouse, the window brought forward first.
  [[nodiscard]] bool Click(int n) const;
  int ButtonCount() const;
  // Whether the button of place n is on the toolbar.
  bool Present(int n) const;
};
std::optional<MainWindow> WaitMainWindow(DWORD pid, int ms);

struct MessageBoxInfo {
  HWND h = nullptr;
  std::string title;
  std::string text;
  std::vector<std::string> buttons;  // button captions
};
std::optional<MessageBoxInfo> WaitMessageBox(DWORD pid, int ms);
// Presses the button with this caption ("OK", "&Yes", "&No"...; '&' may be left out) from the
// keyboard, the box brought forward: its access key, Escape for Cancel, Enter for the default
// button; any other is clicked.
[[nodiscard]] bool Answer(const MessageBoxInfo& box, const std::string& caption);

// The program's settings below HKCU\Software\Echolark\Elark32.
std::string RegRead(const std::string& section, const std::string& key);
bool RegExists(const std::string& section, const std::string& key);
void RegWrite(const std::string& section, const std::string& key, const std::string& value);
// Settings of one media type, WAV, in folder (without its last backslash), played by player
// ("" for mIRC's own, "WaveAudio:MCI" for the media device).
void RegWriteWavFolder(const std::string& folder, const std::string& player);
void RegDeleteAll();

// Every value below HKCU\Software\Echolark, to be written back as it was.
struct RegValue {
  std::wstring key;  // below HKCU\Software\Echolark ("" for that key itself)
  std::wstring name;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};
std::vector<RegValue> RegSnapshot();
void RegRestore(const std::vector<RegValue>& values);

// The tests delete the program's settings in the Wine prefix they run in, so they run only in
// one the test runner made: it writes this marker file into each prefix it makes.
inline constexpr const char* kTestPrefixMarker = "C:\\.elark-test-prefix";
// Why the tests must not run here ("" when they may): the marker is missing.
std::string ForeignPrefixReason();

// Copies a rectangle of the screen (the whole screen when none is given) into a 24-bit BMP
// file; false when the file could not be written.
bool SaveScreen(const std::string& path, const RECT* area = nullptr);

// The display's scale as Windows' "LogPixels" gives it to the programs started while this lives;
// the prefix's own value (the test runner's copy) is put back after.
class DisplayScale {
 public:
  explicit DisplayScale(int dpi) {
    RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key_,
                    nullptr);
    DWORD size = sizeof old_;
    had_ = RegQueryValueExW(key_, L"LogPixels", nullptr, nullptr, reinterpret_cast<BYTE*>(&old_), &size) == 0;
    const DWORD value = DWORD(dpi);
    RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  }
  ~DisplayScale() {
    if (had_) RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&old_), sizeof old_);
    else RegDeleteValueW(key_, L"LogPixels");
    RegCloseKey(key_);
  }
  DisplayScale(const DisplayScale&) = delete;
  DisplayScale& operator=(const DisplayScale&) = delete;

 private:
  HKEY key_ = nullptr;
  DWORD old_ = 0;
  bool had_ = false;
};

}  // namespace e2e
