/*
 * Sends real mouse and keyboard input through SendInput and reports, in one shared error string,
 * why an input could not reach its target. Click helpers first check with WhyUnclickable that the
 * window is shown, enabled, on a monitor and on top at its centre. They then move the pointer
 * there with MoveTo, wait until the cursor has arrived, and send every button event with that same
 * absolute position. Key helpers require an active window, wrap each key in its held modifiers and
 * send the whole sequence in a single SendInput call. BringForward and FocusOn build on these to
 * make a window active and a control focused before typing.
 */
#include "Input.h"

#include <commctrl.h>

#include <cstdio>
#include <vector>

#include "Driver.h"

namespace e2e {

namespace {

// A function-local static shared by every helper, made on first use; only a failure overwrites it,
// so after a success it still holds the last failure's reason.
std::string& LastError() {
  static std::string error;
  return error;
}

bool Fail(const std::string& why) {
  LastError() = why;
  return false;
}

// The handle, its class and its text, so a failure message names exactly which window was in the
// way.
std::string Describe(HWND h) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%p", static_cast<void*>(h));
  return std::string(buf) + " (" + ClassOf(h) + " \"" + TextOf(h) + "\")";
}

// The test works in the screen's own pixels, as the program does at any display scale.
const bool kPixelAware = [] {
  using SetContext = BOOL(WINAPI*)(HANDLE);
  if (auto set = reinterpret_cast<SetContext>(
          reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext"))))
    return set(reinterpret_cast<HANDLE>(-4)) != FALSE;  // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
  return SetProcessDPIAware() != FALSE;
}();

bool Send(std::vector<INPUT> inputs) {
  if (inputs.empty()) return true;
  // SendInput reports how many events it inserted; fewer than asked means the rest were blocked,
  // and GetLastError gives the system's reason.
  UINT sent = SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
  if (sent != inputs.size())
    return Fail("SendInput took " + std::to_string(sent) + " of " + std::to_string(inputs.size()) +
                " inputs (error " + std::to_string(GetLastError()) + ")");
  return true;
}

// Coordinates and flags only; callers that need a position use MouseAt, and wheel callers fill
// mouseData themselves.
INPUT Mouse(DWORD flags, LONG dx = 0, LONG dy = 0) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dx = dx;
  in.mi.dy = dy;
  in.mi.dwFlags = flags;
  return in;
}

// A button event that carries where it happens, as a mouse reports its buttons with its place:
// on a loaded machine a late report of an earlier place must not move the click.
INPUT MouseAt(DWORD flags, POINT p) {
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN), height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  // The absolute scale maps 0..65535 onto the whole desktop; rounded up so that it maps back
  // onto this very pixel.
  auto scale = [](LONG v, int origin, int size) { return LONG(((long long)(v - origin) * 65536 + size - 1) / size); };
  return Mouse(flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK, scale(p.x, left, width),
               scale(p.y, top, height));
}

INPUT KeyInput(WORD vk, bool up, WORD unicode = 0) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  // A Unicode event leaves wVk at 0 and carries the UTF-16 unit in wScan, so it needs no key on
  // the layout.
  if (unicode) {
    in.ki.wScan = unicode;
    in.ki.dwFlags = KEYEVENTF_UNICODE;
  } else {
    in.ki.wVk = vk;
    // The scan code is filled in too, so the program sees the same key data a physical key would
    // give.
    in.ki.wScan = WORD(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    switch (vk) {  // the keys of the grey block, not those of the number pad
      case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_HOME: case VK_END:
      case VK_PRIOR: case VK_NEXT: case VK_INSERT: case VK_DELETE:
        in.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
        break;
      default:
        break;
    }
  }
  if (up) in.ki.dwFlags |= KEYEVENTF_KEYUP;
  return in;
}

// Every root window of ours the input may go to, for the message of a failure.
bool NeedsActiveWindow() {
  // Fails only when there is neither an active window of the input thread nor a foreground window
  // at all.
  if (!ActiveWindow() && !GetForegroundWindow())
    return Fail("no window is active: a key would go nowhere");
  return true;
}

// Modifier bits follow the Modifier enum: 1 Shift, 2 Ctrl, 4 Alt. For kShift | kCtrl (3) the order
// is Shift down, Ctrl down, key down, key up, Ctrl up, Shift up, so the modifiers are released in
// the reverse order they were pressed.
bool Press(std::vector<INPUT>& out, WORD vk, unsigned modifiers, WORD unicode = 0) {
  const WORD mods[] = {VK_SHIFT, VK_CONTROL, VK_MENU};
  for (int i = 0; i < 3; ++i)
    if (modifiers & (1u << i)) out.push_back(KeyInput(mods[i], false));
  out.push_back(KeyInput(vk, false, unicode));
  out.push_back(KeyInput(vk, true, unicode));
  for (int i = 2; i >= 0; --i)
    if (modifiers & (1u << i)) out.push_back(KeyInput(mods[i], true));
  return true;
}

// Why the window cannot be clicked; a window just opened that another still covers is given
// the time a user gives it to come to the top (on a busy machine the stacking settles late).
std::string WhyUnclickableAfterSettling(HWND window) {
  std::string why = WhyUnclickable(window);
  // Only covering is waited out; a hidden, disabled or off-screen window fails at once.
  if (why.find(" is covered ") == std::string::npos) return why;
  WaitFor([&] { return (why = WhyUnclickable(window)).find(" is covered ") == std::string::npos; }, 2000);
  return why;
}

bool ClickWith(HWND window, DWORD down, DWORD up, int times) {
  // A double click sends down, up, down, up in one batch, so the second click follows closely
  // enough to count as a double click.
  if (std::string why = WhyUnclickableAfterSettling(window); !why.empty()) return Fail(why);
  POINT p = CentreOf(window);
  if (!MoveTo(p)) return false;
  std::vector<INPUT> in;
  for (int i = 0; i < times; ++i) {
    in.push_back(MouseAt(down, p));
    in.push_back(MouseAt(up, p));
  }
  return Send(in);
}

}  // namespace

const std::string& InputError() { return LastError(); }
bool Refuse(const std::string& why) { return Fail(why); }

bool MoveTo(POINT p) {
  (void)kPixelAware;
  // A point on no monitor cannot be reached by the cursor, so it fails before any input is sent.
  if (!MonitorFromPoint(p, MONITOR_DEFAULTTONULL))
    return Fail("the point " + std::to_string(p.x) + "," + std::to_string(p.y) + " is on no monitor");
  // Flags of 0 make MouseAt send a move only, with no button.
  if (!Send({MouseAt(0, p)})) return false;
  // The move reaches the cursor through the system's queue, not always before SendInput returns.
  POINT now{};
  // Waits up to 2 s for the cursor to arrive; the check after the wait reports where it actually
  // went.
  WaitFor([&] { return GetCursorPos(&now) && now.x == p.x && now.y == p.y; }, 2000, 10);
  if (now.x != p.x || now.y != p.y)
    return Fail("the pointer went to " + std::to_string(now.x) + "," + std::to_string(now.y) + " instead of " +
                std::to_string(p.x) + "," + std::to_string(p.y));
  return true;
}

bool ClickAt(POINT p, bool twice, unsigned modifiers) {
  if (!MoveTo(p)) return false;
  const WORD mods[] = {VK_SHIFT, VK_CONTROL, VK_MENU};
  std::vector<INPUT> in;
  for (int i = 0; i < 3; ++i)
    if (modifiers & (1u << i)) in.push_back(KeyInput(mods[i], false));
  // All modifier, button and release events go in one batch so nothing else's input can come
  // between them.
  for (int i = 0; i < (twice ? 2 : 1); ++i) {
    in.push_back(MouseAt(MOUSEEVENTF_LEFTDOWN, p));
    in.push_back(MouseAt(MOUSEEVENTF_LEFTUP, p));
  }
  for (int i = 2; i >= 0; --i)
    if (modifiers & (1u << i)) in.push_back(KeyInput(mods[i], true));
  return Send(in);
}

bool Wheel(HWND window, int notches) {
  if (std::string why = WhyUnclickable(window); !why.empty()) return Fail(why);
  const POINT p = CentreOf(window);
  if (!MoveTo(p)) return false;
  std::vector<INPUT> in;
  // One event per notch, each of WHEEL_DELTA (120) signed by direction; notches = -3 sends three
  // events of -120, and 0 sends none, which Send accepts.
  for (int i = 0; i < (notches < 0 ? -notches : notches); ++i) {
    INPUT turn = MouseAt(MOUSEEVENTF_WHEEL, p);
    turn.mi.mouseData = DWORD(notches < 0 ? -WHEEL_DELTA : WHEEL_DELTA);
    in.push_back(turn);
  }
  return Send(in);
}

POINT CentreOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  // Screen coordinates of the whole window rectangle, frame included, halved with integer
  // division.
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

std::string WhyUnclickable(HWND window) {
  if (!IsWindow(window)) return "no such window";
  // Walks the window and each parent up to, but not including, the desktop, so a hidden or
  // disabled container is reported by name.
  for (HWND h = window; h; h = GetAncestor(h, GA_PARENT)) {
    if (h == GetDesktopWindow()) break;
    if (!IsWindowVisible(h)) return Describe(window) + " is hidden" + (h == window ? "" : " (in " + Describe(h) + ")");
    if (!IsWindowEnabled(h))
      return Describe(window) + " is disabled" + (h == window ? "" : " (in " + Describe(h) + ")");
  }
  POINT p = CentreOf(window);
  if (!MonitorFromPoint(p, MONITOR_DEFAULTTONULL)) return Describe(window) + " has its centre off every monitor";
  HWND hit = WindowFromPoint(p);
  // WindowFromPoint returns the deepest child under the point, so any descendant of the window
  // counts as reaching it.
  if (hit != window && !IsChild(window, hit))
    return Describe(window) + " is covered at its centre by " + (hit ? Describe(hit) : std::string("nothing"));
  return "";
}

bool BringForward(HWND window) {
  HWND root = window ? GetAncestor(window, GA_ROOT) : nullptr;
  if (!root || !IsWindow(root)) return Fail("no such window");
  // As a user waits for a window a moment busy (a progress window or a question just going
  // away) to take input again; one that stays hidden or disabled is out of reach.
  WaitFor([&] { return IsWindowVisible(root) && IsWindowEnabled(root); }, 5000);
  if (!IsWindowVisible(root)) return Fail(Describe(window) + " is in a hidden window " + Describe(root));
  if (!IsWindowEnabled(root))
    return Fail(Describe(window) + " is in a disabled window " + Describe(root) + " (a window in front of it is modal)");
  // An already active root returns at once without calling SetForegroundWindow.
  if (ActiveWindow() == root) return true;
  SetForegroundWindow(root);
  if (!WaitFor([&] { return ActiveWindow() == root; }, 5000))
    return Fail(Describe(root) + " did not come forward; active: " +
                (ActiveWindow() ? Describe(ActiveWindow()) : std::string("nothing")));
  return true;
}

bool FocusOn(HWND control) {
  if (!BringForward(control)) return false;
  // Clicks only when the keyboard is elsewhere, so a control that already has the focus gets no
  // stray click.
  if (KeyboardFocus() != control && !Click(control)) return false;
  if (!WaitFor([&] { return KeyboardFocus() == control; }, 5000))
    return Fail(Describe(control) + " did not get the keyboard; it is on " +
                (KeyboardFocus() ? Describe(KeyboardFocus()) : std::string("nothing")));
  return true;
}

bool Click(HWND window) { return ClickWith(window, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 1); }
bool DoubleClick(HWND window) { return ClickWith(window, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 2); }
bool RightClickCentre(HWND window) { return ClickWith(window, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, 1); }

bool ClickToolbarButton(HWND toolbar, int command) {
  if (std::string why = WhyUnclickable(toolbar); !why.empty()) return Fail(why);
  // TB_GETSTATE gives -1 for a command the toolbar does not have.
  const int state = int(SendMessageW(toolbar, TB_GETSTATE, WPARAM(command), 0));
  if (state < 0) return Fail("the toolbar has no button " + std::to_string(command));
  if (state & TBSTATE_HIDDEN) return Fail("toolbar button " + std::to_string(command) + " is hidden");
  if (!(state & TBSTATE_ENABLED)) return Fail("toolbar button " + std::to_string(command) + " is disabled");
  const std::optional<RECT> place = ToolbarButtonRect(toolbar, command);
  if (!place) return Fail("cannot read the place of toolbar button " + std::to_string(command));
  const RECT r = *place;
  // The button rectangle is in the toolbar's client coordinates, hence the conversion to screen
  // coordinates before the hit test.
  POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(toolbar, &p);
  HWND hit = WindowFromPoint(p);
  // Toolbar buttons are not windows of their own, so the hit must be the toolbar itself.
  if (hit != toolbar) return Fail("toolbar button " + std::to_string(command) + " is covered by " + Describe(hit));
  return ClickAt(p);
}

bool Key(int virtualKey, unsigned modifiers) {
  if (!NeedsActiveWindow()) return false;
  std::vector<INPUT> in;
  Press(in, WORD(virtualKey), modifiers);
  return Send(in);
}

bool AltKey(char letter) {
  // Letter virtual keys are the uppercase ASCII codes, so a lowercase letter is raised; digits and
  // anything else pass unchanged.
  return Key(letter >= 'a' && letter <= 'z' ? letter - 'a' + 'A' : letter, kAlt);
}

bool Type(const std::string& utf8) {
  if (!NeedsActiveWindow()) return false;
  std::vector<INPUT> in;
  for (wchar_t c : W(utf8)) {
    // VkKeyScanW gives the key in its low byte and the shift state in its high byte, or -1 when
    // the layout has no key; characters from 0x80 on always go as Unicode.
    const SHORT k = c < 0x80 ? VkKeyScanW(c) : SHORT(-1);
    // 0x0600 masks the Ctrl and Alt bits of the shift state. A result such as 0x0141 is key 0x41
    // with Shift, while one needing Ctrl or Alt falls back to Unicode input.
    if (k != -1 && !(k & 0x0600)) {  // a key with Shift at most
      Press(in, WORD(LOBYTE(k)), (HIBYTE(k) & 1) ? kShift : kNoModifier);
    } else {
      Press(in, 0, kNoModifier, WORD(c));
    }
  }
  return Send(in);
}

HWND KeyboardFocus() {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  // Thread 0 asks about the foreground thread, the one that receives the keyboard.
  if (!GetGUIThreadInfo(0, &info)) return nullptr;
  // With no focused control, keys go to the active window, so that window is returned instead.
  return info.hwndFocus ? info.hwndFocus : info.hwndActive;
}

HWND ActiveWindow() {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(0, &info)) return nullptr;
  return info.hwndActive;
}

}  // namespace e2e
