#include "win32/Win32FormWindow.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cmath>
#include <cwctype>

#include "core/ports/PlatformError.h"
#include "core/ui/Form.h"
#include "core/ui/Placement.h"
#include "core/ui/TabOrder.h"
#include "win32/Win32ControlAdapter.h"
#include "win32/Win32Text.h"
#include "win32/Win32WindowSystem.h"

namespace elark::win32 {

namespace {

const wchar_t kFormClass[] = L"ElarkForm";
constexpr int kFirstControlId = 100;
// Posted to a form whose lists hold their redraw after changes made item by item.
constexpr UINT kReleaseRedraw = WM_APP + 1;

bool IsInside(const Control& c, const Control& container) {
  for (Control* p = c.Container(); p; p = p->Container())
    if (p == &container) return true;
  return false;
}

}  // namespace

static ScreenRect ToScreenRect(const RECT& r) { return ScreenRect{int(r.left), int(r.top), int(r.right), int(r.bottom)}; }

POINT KeptInside(const RECT& window, const RECT& work, const RECT& uncovered) {
  const ScreenPoint p = PlaceInside(ToScreenRect(window), ToScreenRect(work), ToScreenRect(uncovered));
  return POINT{p.x, p.y};
}

FormWindow::FormWindow(Win32WindowSystem& ws, Form& form) : ws_(ws), form_(form) {}

FormWindow::~FormWindow() { Destroy(); }

ATOM FormWindow::RegisterClass(HINSTANCE instance) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = FormProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
  wc.lpszClassName = kFormClass;
  if (ATOM atom = RegisterClassExW(&wc)) return atom;
  // Already registered by an earlier window system of this process.
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  return ATOM(GetClassInfoExW(instance, kFormClass, &existing));
}

HINSTANCE FormWindow::Instance() const { return ws_.Instance(); }

HWND FormWindow::ChildOf(const Control& c) const {
  ControlAdapter* a = AdapterOf(c);
  return a ? a->Hwnd() : nullptr;
}

ControlAdapter* FormWindow::AdapterOf(const Control& c) const {
  auto it = byControl_.find(&c);
  return it == byControl_.end() ? nullptr : it->second;
}

ControlAdapter* FormWindow::AdapterOf(HWND child) const {
  auto it = byWindow_.find(child);
  return it == byWindow_.end() ? nullptr : it->second;
}

void FormWindow::RegisterChild(HWND child, ControlAdapter& adapter) { byWindow_[child] = &adapter; }

HFONT FormWindow::FontFor(const Font& f) {
  std::string key = f.name + "|" + std::to_string(f.size) + (f.bold ? "b" : "") + (f.italic ? "i" : "") +
                    (f.underline ? "u" : "");
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  HFONT font = CreateFontW(-int(std::lround(f.size * metrics_.dpiY / 72.0)), 0, 0, 0, f.bold ? FW_BOLD : FW_NORMAL,
                           f.italic, f.underline, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH, Widen(f.name).c_str());
  fonts_[key] = font;
  DescribeFont(font);
  return font;
}

void FormWindow::SetControlFont(HWND control, const Font& f, bool redraw) {
  HFONT font = FontFor(f);
  SendMessageW(control, WM_SETFONT, WPARAM(font), redraw);
  // The font named on the control (see DescribeFont).
  auto it = fontNames_.find(font);
  if (it != fontNames_.end()) SetPropW(control, L"ElarkFont", HANDLE(UINT_PTR(it->second)));
  else RemovePropW(control, L"ElarkFont");
}

// Names a font the window's controls draw with in a global atom (face, height in pixels,
// weight, italic, underline), which each control that has it carries as its "ElarkFont"
// property: a font handle means nothing in another process, and a tool that checks the
// windows (the layout check of the end-to-end tests) measures texts with the same font.
void FormWindow::DescribeFont(HFONT font) {
  LOGFONTW lf{};
  if (!font || !GetObjectW(font, sizeof lf, &lf)) return;
  wchar_t text[LF_FACESIZE + 48];
  wsprintfW(text, L"%s|%d|%d|%d|%d", lf.lfFaceName, int(lf.lfHeight), int(lf.lfWeight), int(lf.lfItalic),
            int(lf.lfUnderline));
  if (const ATOM atom = GlobalAddAtomW(text)) fontNames_[font] = atom;
}

void FormWindow::ForgetFontDescriptions() {
  for (auto& [font, atom] : fontNames_) GlobalDeleteAtom(atom);
  fontNames_.clear();
}

HBRUSH FormWindow::BrushFor(Colour c) {
  auto it = brushes_.find(c);
  if (it != brushes_.end()) return it->second;
  HBRUSH b = CreateSolidBrush(ToColorRef(c));
  brushes_[c] = b;
  return b;
}

Colour FormWindow::BackColour() const {
  return form_.BackColor() == kDefaultColour ? kSystemButtonFace : form_.BackColor();
}

void FormWindow::Create() {
  metrics_ = ws_.Metrics();
  const ScreenMetrics& m = metrics_;

  DWORD style = WS_CLIPCHILDREN, ex = WS_EX_CONTROLPARENT;
  switch (form_.GetBorderStyle()) {
    case BorderStyle::None: style |= WS_POPUP; break;
    case BorderStyle::FixedSingle: style |= WS_OVERLAPPED | WS_CAPTION | WS_BORDER; break;
    case BorderStyle::Sizable: style |= WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME; break;
    case BorderStyle::FixedDialog: style |= WS_OVERLAPPED | WS_CAPTION; ex |= WS_EX_DLGMODALFRAME; break;
    case BorderStyle::FixedToolWindow: style |= WS_OVERLAPPED | WS_CAPTION; ex |= WS_EX_TOOLWINDOW; break;
  }
  if (form_.GetBorderStyle() != BorderStyle::None && !form_.TitleBar()) {
    style &= ~DWORD(WS_CAPTION | WS_OVERLAPPED);
    style |= WS_POPUP | WS_DLGFRAME;
  }
  if (form_.ControlBox() && (style & WS_CAPTION) == WS_CAPTION) {
    style |= WS_SYSMENU;
    if (form_.MinButton() && form_.GetBorderStyle() != BorderStyle::FixedDialog) style |= WS_MINIMIZEBOX;
    if (form_.MaxButton() && form_.GetBorderStyle() != BorderStyle::FixedDialog) style |= WS_MAXIMIZEBOX;
  }
  // Windows kept out of the task bar are owned by a hidden window.
  HWND owner = nullptr;
  if (form_.Owner() && ws_.WindowOf(*form_.Owner())) owner = ws_.WindowOf(*form_.Owner());
  else if (!form_.ShowInTaskbar()) owner = ws_.HiddenOwner();
  if (form_.ShowInTaskbar()) ex |= WS_EX_APPWINDOW;

  const SIZE extra = FrameExtra(style, ex);
  hwnd_ = CreateWindowExW(ex, kFormClass, Widen(form_.Caption()).c_str(), style, m.ToPixelsX(form_.Left()),
                          m.ToPixelsY(form_.Top()), m.ToPixelsX(form_.Width()) + extra.cx,
                          m.ToPixelsY(form_.Height()) + extra.cy, owner, nullptr, ws_.Instance(), this);
  if (!hwnd_) {
    const DWORD e = GetLastError();
    throw PlatformError(ErrorDescription(e), long(e));
  }
  if (!form_.Enabled()) {
    EnableWindow(hwnd_, FALSE);
    appliedEnabled_ = false;
  }
  if (form_.Icon()) {
    HICON big = HICON(LoadImageW(ws_.Instance(), MAKEINTRESOURCEW(form_.Icon()), IMAGE_ICON, 32, 32, 0));
    HICON small = HICON(LoadImageW(ws_.Instance(), MAKEINTRESOURCEW(form_.Icon()), IMAGE_ICON, 16, 16, 0));
    if (big) SendMessageW(hwnd_, WM_SETICON, ICON_BIG, LPARAM(big));
    if (small) SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, LPARAM(small));
  }
  for (auto& c : form_.Controls()) {
    adapters_.push_back(MakeControlAdapter(*this, *c));
    byControl_[c.get()] = adapters_.back().get();
  }
  for (size_t i = 0; i < adapters_.size(); ++i) adapters_[i]->Create(kFirstControlId + int(i));
  for (auto& a : adapters_) SyncToolTip(*a);
  if (form_.AcceptsFiles()) {
    appliedAcceptsFiles_ = true;
    DragAcceptFiles(hwnd_, TRUE);
  }
  ApplyZOrder();
  ReportClientArea();
  if (form_.GetWindowState() == WindowState::Minimized) ShowWindow(hwnd_, SW_MINIMIZE);
}

void FormWindow::ReportClientArea() {
  if (!hwnd_ || IsIconic(hwnd_)) return;
  RECT r;
  if (!GetClientRect(hwnd_, &r)) return;
  form_.ClientAreaFromUser(metrics_.ToTwipsX(r.right - r.left), metrics_.ToTwipsY(r.bottom - r.top));
}

void FormWindow::Destroy() {
  if (hwnd_) {
    ws_.ModalWindowClosing(hwnd_);
    HWND h = hwnd_;
    SetWindowLongPtrW(h, GWLP_USERDATA, 0);
    for (auto& a : adapters_) a->Release();
    heldRedraws_.clear();
    toolTips_.clear();
    if (tooltip_) DestroyWindow(tooltip_);
    tooltip_ = nullptr;
    byWindow_.clear();
    ForgetFontDescriptions();
    hwnd_ = nullptr;
    if (GetActiveWindow() == h) HandOnActivation(h);
    ws_.ReleaseOwned(h);
    appliedAcceptsFiles_ = false;
    DestroyWindow(h);
  }
  for (auto& [k, f] : fonts_) DeleteObject(f);
  fonts_.clear();
  for (auto& [k, b] : brushes_) DeleteObject(b);
  brushes_.clear();
}

void FormWindow::ApplyZOrder() {
  // Tab strips lie lowest, then each container below what it holds; within a layer the
  // windows follow the tab order, as the system's own dialog keys expect.
  std::vector<ControlAdapter*> order;
  for (ControlAdapter* a : TabOrdered())
    if (a->Hwnd()) order.push_back(a);
  std::stable_sort(order.begin(), order.end(),
                   [](ControlAdapter* a, ControlAdapter* b) { return a->ZLayer() > b->ZLayer(); });
  HWND after = HWND_TOP;
  for (ControlAdapter* a : order) {
    SetWindowPos(a->Hwnd(), after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after = a->Hwnd();
  }
}

// --- model -> window

void FormWindow::SyncForm() {
  if (!hwnd_) return;
  Push push(*this);
  int n = GetWindowTextLengthW(hwnd_);
  std::wstring cur(size_t(n) + 1, L'\0');
  GetWindowTextW(hwnd_, cur.data(), n + 1);
  cur.resize(size_t(n));
  std::wstring want = Widen(form_.Caption());
  if (cur != want) SetWindowTextW(hwnd_, want.c_str());
  if (form_.AcceptsFiles() != appliedAcceptsFiles_) {
    appliedAcceptsFiles_ = form_.AcceptsFiles();
    DragAcceptFiles(hwnd_, appliedAcceptsFiles_);
  }
  // Only a change of the model touches the window, so a modal loop's disabling stays.
  if (form_.Enabled() != appliedEnabled_) {
    appliedEnabled_ = form_.Enabled();
    EnableWindow(hwnd_, appliedEnabled_);
    // A window the program held disabled while it worked takes the keyboard back when no
    // window of the program has it, as the system could not give it to a disabled window.
    if (appliedEnabled_ && IsWindowVisible(hwnd_) && !GetActiveWindow() && GetForegroundWindow() == nullptr) {
      SetForegroundWindow(hwnd_);
      SetActiveWindow(hwnd_);
      if (!hwnd_) return;
    }
  }
  if (!IsIconic(hwnd_)) {
    RECT r;
    GetWindowRect(hwnd_, &r);
    const ScreenMetrics& m = metrics_;
    const SIZE extra = FrameExtra();
    int l = m.ToPixelsX(form_.Left()), t = m.ToPixelsY(form_.Top()), w = m.ToPixelsX(form_.Width()) + extra.cx,
        h = m.ToPixelsY(form_.Height()) + extra.cy;
    if (r.left != l || r.top != t || r.right - r.left != w || r.bottom - r.top != h) {
      SetWindowPos(hwnd_, nullptr, l, t, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
      if (IsWindowVisible(hwnd_)) KeepOnScreen();
    }
  }
  const bool vis = form_.Visible();
  if (bool(IsWindowVisible(hwnd_)) != vis) {
    if (vis) {
      HWND active = GetActiveWindow();
      TakeOwner(active);
      KeepOnScreen(true);
      activeBeforeShow_ = active != hwnd_ ? active : nullptr;
      lastFocus_ = nullptr;  // a window opened afresh starts at its first control
      ShowWindow(hwnd_, form_.GetWindowState() == WindowState::Minimized ? SW_SHOWMINNOACTIVE
                        : form_.ShowingWithoutActivating()                ? SW_SHOWNOACTIVATE
                                                                          : SW_SHOW);
    } else {
      ws_.ModalWindowClosing(hwnd_);
      if (GetActiveWindow() == hwnd_) HandOnActivation(hwnd_);
      if (!hwnd_) return;  // its deactivate event unloaded the form
      ShowWindow(hwnd_, SW_HIDE);
    }
    if (!hwnd_) return;  // its activate event unloaded the form
  }
  if (vis) {
    if (form_.GetWindowState() == WindowState::Minimized && !IsIconic(hwnd_)) {
      const bool active = GetActiveWindow() == hwnd_;
      ShowWindow(hwnd_, SW_MINIMIZE);
      if (!hwnd_) return;
      if (active) HandOnActivation(hwnd_);
      if (!hwnd_) return;
    }
    if (form_.GetWindowState() == WindowState::Normal && (IsIconic(hwnd_) || IsZoomed(hwnd_))) ShowWindow(hwnd_, SW_RESTORE);
    if (form_.GetWindowState() == WindowState::Maximized && !IsZoomed(hwnd_)) ShowWindow(hwnd_, SW_MAXIMIZE);
    if (!hwnd_) return;
  }
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void FormWindow::Sync(Control& c, ChangeKind what, int index) {
  if (!hwnd_) return;
  ControlAdapter* a = AdapterOf(c);
  if (!a) return;  // added after the window was made
  Push push(*this);
  switch (what) {
    case ChangeKind::Place:
      a->Place();
      if (a->IsContainer())
        for (auto& o : adapters_)
          if (IsInside(o->Model(), c)) o->Place();
      return;
    case ChangeKind::Properties:
      a->ApplyProperties();
      SyncToolTip(*a);
      if (a->IsContainer())
        for (auto& o : adapters_)
          if (IsInside(o->Model(), c)) o->ApplyState();
      return;
    case ChangeKind::Selection: a->ApplySelection(index); return;
    case ChangeKind::Items: a->ApplyItems(); return;
    case ChangeKind::ItemInserted:
    case ChangeKind::ItemRemoved:
    case ChangeKind::ItemChanged: a->ApplyItem(what, index); return;
    case ChangeKind::UpdateBegun: a->HoldRedraw(true); return;
    case ChangeKind::UpdateEnded: a->HoldRedraw(false); return;
  }
}

void FormWindow::ReleaseRedrawLater(ControlAdapter& adapter) {
  if (!hwnd_) return;
  if (heldRedraws_.empty()) PostMessageW(hwnd_, kReleaseRedraw, 0, 0);
  heldRedraws_.push_back(&adapter);
}

void FormWindow::ReleaseHeldRedraws() {
  std::vector<ControlAdapter*> held;
  held.swap(heldRedraws_);
  for (ControlAdapter* a : held) a->ReleaseRedraw();
}

void FormWindow::SetFocusTo(Control& c) {
  if (HWND h = ChildOf(c)) SetFocus(h);
}

void FormWindow::BringToFront() {
  if (!hwnd_) return;
  // The program that got the user's hotkey may take the foreground.
  SetForegroundWindow(hwnd_);
  SetActiveWindow(hwnd_);
}

void FormWindow::Refresh() {
  if (!hwnd_) return;
  ReleaseHeldRedraws();
  RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void FormWindow::SyncToolTip(ControlAdapter& a) {
  HWND child = a.Hwnd();
  if (!child || !hwnd_) return;
  const std::wstring text = Widen(a.Model().ToolTipText());
  auto it = toolTips_.find(&a);
  if (it == toolTips_.end() ? text.empty() : it->second == text) return;
  if (!tooltip_) {
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                               Instance(), nullptr);
    if (!tooltip_) return;  // the controls work without their tips
  }
  TOOLINFOW ti{};
  ti.cbSize = sizeof(ti);
  ti.uFlags = TTF_IDISHWND;
  ti.hwnd = hwnd_;
  ti.uId = UINT_PTR(child);
  std::wstring buffer = text;
  ti.lpszText = buffer.data();
  if (it == toolTips_.end()) {
    if (SendMessageW(tooltip_, TTM_ADDTOOLW, 0, LPARAM(&ti))) toolTips_[&a] = text;
  } else if (text.empty()) {
    SendMessageW(tooltip_, TTM_DELTOOLW, 0, LPARAM(&ti));
    toolTips_.erase(it);
  } else {
    SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, LPARAM(&ti));
    it->second = text;
  }
}

// --- window -> model

ControlAdapter* FormWindow::FocusedAdapter(HWND focus) const {
  for (HWND h = focus; h && h != hwnd_; h = GetParent(h))
    if (ControlAdapter* a = AdapterOf(h)) return a;
  return nullptr;
}

std::vector<ControlAdapter*> FormWindow::TabOrdered() const {
  std::vector<ControlAdapter*> order;
  for (Control* c : TabOrder(form_))
    if (ControlAdapter* a = AdapterOf(*c)) order.push_back(a);
  return order;
}

void FormWindow::MoveFocus(ControlAdapter* from, bool backwards, bool asAdded) {
  // The order is taken afresh: a form may have moved its controls since.
  std::vector<ControlAdapter*> order;
  if (asAdded)
    for (auto& a : adapters_) order.push_back(a.get());
  else
    order = TabOrdered();
  const int n = int(order.size());
  if (n == 0) return;
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (order[size_t(i)] == from) at = i;
  if (at < 0) at = backwards ? 0 : n - 1;
  for (int step = 1; step <= n; ++step) {
    ControlAdapter& a = *order[size_t(((at + (backwards ? -step : step)) % n + n) % n)];
    HWND h = a.Hwnd();
    if (!h || !(GetWindowLongW(h, GWL_STYLE) & WS_TABSTOP) || !IsWindowVisible(h) || !IsWindowEnabled(h)) continue;
    SetFocus(h);
    // As dialogs do: a text box reached by Tab has its whole text selected.
    if (a.Model().Kind() == ControlKind::TextBox) SendMessageW(h, EM_SETSEL, 0, -1);
    return;
  }
}

void FormWindow::RestoreFocus() {
  HWND focus = GetFocus();
  if (focus && IsChild(hwnd_, focus)) return;  // placed already (by the form, or a click)
  auto usable = [&](HWND h) { return h && IsWindow(h) && IsChild(hwnd_, h) && IsWindowVisible(h) && IsWindowEnabled(h); };
  if (usable(lastFocus_)) {
    SetFocus(lastFocus_);
    return;
  }
  MoveFocus(nullptr, false);
  focus = GetFocus();
  if (!focus || (focus != hwnd_ && !IsChild(hwnd_, focus))) SetFocus(hwnd_);
}

void FormWindow::TakeOwner(HWND active) {
  if (form_.KeptUncovered()) return;
  HWND owner = nullptr;
  if (Form* o = form_.Owner()) {
    HWND h = ws_.WindowOf(*o);
    if (h && IsWindowVisible(h)) owner = h;
  }
  // Else the window it was opened from: ours, shown, and not one that closes itself (it
  // would take this one with it).
  if (!owner && active && active != hwnd_ && IsWindowVisible(active)) {
    Form* f = ws_.FormOf(active);
    if (f && !f->ClosesItself()) owner = active;
  }
  // Opened by a hotkey while another program has the keyboard, or by a timer.
  if (!owner) owner = ws_.UncoveredWindow(hwnd_);
  if (!owner || GetWindow(hwnd_, GW_OWNER) == owner) return;
  // Never a window that this one owns, directly or further down.
  for (HWND h = owner; h; h = GetWindow(h, GW_OWNER))
    if (h == hwnd_) return;
  SetWindowLongPtrW(hwnd_, GWLP_HWNDPARENT, LONG_PTR(owner));
}

void FormWindow::HandOnActivation(HWND going) {
  auto usable = [&](HWND h) { return h && h != going && IsWindowVisible(h) && !IsIconic(h) && IsWindowEnabled(h); };
  HWND to = GetWindow(going, GW_OWNER);
  if (to == ws_.HiddenOwner() || !usable(to)) to = ws_.UncoveredWindow(going);
  if (!usable(to)) return;
  SetForegroundWindow(to);
  SetActiveWindow(to);
}

void FormWindow::KeepOnScreen(bool opening) {
  if (!hwnd_ || IsIconic(hwnd_) || IsZoomed(hwnd_)) return;
  RECT r;
  if (!GetWindowRect(hwnd_, &r)) return;
  HWND owner = GetWindow(hwnd_, GW_OWNER);
  HMONITOR monitor = owner && owner != ws_.HiddenOwner() && IsWindowVisible(owner)
                         ? MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST)
                         : MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST);
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  if (!GetMonitorInfoW(monitor, &mi)) return;
  // A window opening leaves the toolbar window uncovered; one the program moves while it
  // shows goes where it is told.
  RECT uncovered{};
  if (HWND keep = opening ? ws_.UncoveredWindow(hwnd_) : nullptr) GetWindowRect(keep, &uncovered);
  const POINT at = KeptInside(r, mi.rcWork, uncovered);
  if (at.x == r.left && at.y == r.top) return;
  SetWindowPos(hwnd_, nullptr, at.x, at.y, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
  const int pushing = pushing_;
  pushing_ = 0;  // the model hears of the new place as of a user's move
  ReportPlace();
  pushing_ = pushing;
}

bool FormWindow::PreTranslate(MSG& msg) {
  if (!hwnd_) return false;
  if (tooltip_ && msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)
    SendMessageW(tooltip_, TTM_RELAYEVENT, 0, LPARAM(&msg));
  if (msg.message == WM_SYSCHAR) return AccessKey(wchar_t(msg.wParam));
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN) return EnterOnButton(msg);
  if (msg.message != WM_KEYDOWN || msg.wParam != VK_TAB) return false;
  const int shift = (GetKeyState(VK_SHIFT) < 0 ? kShift : 0) | (GetKeyState(VK_CONTROL) < 0 ? kCtrl : 0) |
                    (GetKeyState(VK_MENU) < 0 ? kAlt : 0);
  bool handled = true;
  ws_.RunEvent([&] {
    ControlAdapter* from = FocusedAdapter(msg.hwnd);
    // The form's key preview and the control see Tab first (Ctrl+Tab turns pages).
    if (from && from->Model().RaiseKeyDown(VK_TAB, shift) == 0) return;
    if (!hwnd_) return;  // the key unloaded the form
    if (shift & (kCtrl | kAlt)) {
      handled = false;
      return;
    }
    MoveFocus(from, (shift & kShift) != 0);
  });
  return handled;
}

namespace {

// The access key of a caption ("&Find What:" has F), 0 when none.
wchar_t AccessKeyOf(const std::string& caption) {
  const std::wstring w = Widen(caption);
  for (size_t i = 0; i + 1 < w.size(); ++i) {
    if (w[i] != L'&') continue;
    if (w[i + 1] != L'&') return wchar_t(std::towupper(w[i + 1]));
    ++i;  // "&&" is an ampersand
  }
  return 0;
}

}  // namespace

bool FormWindow::AccessKey(wchar_t key) {
  const wchar_t wanted = wchar_t(std::towupper(key));
  bool handled = false;
  ws_.RunEvent([&] {
    for (auto& a : adapters_) {
      HWND h = a->Hwnd();
      if (!h || !IsWindowVisible(h) || !IsWindowEnabled(h) || AccessKeyOf(a->Model().Caption()) != wanted) continue;
      handled = true;
      switch (a->Model().Kind()) {
        case ControlKind::Label:
        case ControlKind::Frame:
          // A label's key goes to the control it names, the one added after it: two labels
          // side by side above their boxes lie before both boxes in the tab order.
          MoveFocus(a.get(), false, true);
          return;
        case ControlKind::Button:
          SetFocus(h);
          PressButton(static_cast<Button*>(&a->Model()));
          return;
        case ControlKind::CheckBox:
        case ControlKind::OptionButton:
          SetFocus(h);
          SendMessageW(h, BM_CLICK, 0, 0);
          return;
        default:
          SetFocus(h);
          return;
      }
    }
  });
  return handled;
}

bool FormWindow::EnterOnButton(MSG& msg) {
  // Enter presses the button that has the focus, whichever button is the default.
  ControlAdapter* a = AdapterOf(msg.hwnd);
  if (!a || !IsWindowEnabled(msg.hwnd)) return false;
  if (a->Model().Kind() != ControlKind::Button) {
    bool pressed = false;
    ws_.RunEvent([&] { pressed = a->PressFocused(); });
    return pressed;
  }
  ws_.RunEvent([&] { PressButton(static_cast<Button*>(&a->Model())); });
  return true;
}

void FormWindow::PressButton(Button* b) {
  if (b && b->EffectiveEnabled() && b->EffectiveVisible()) b->RaiseClick();
}

void FormWindow::OnCommand(WPARAM wp, LPARAM lp) {
  const int id = LOWORD(wp), code = HIWORD(wp);
  if (lp == 0) {
    // Enter and Escape, turned into IDOK / IDCANCEL by the dialog navigation.
    if (id == IDOK || id == IDCANCEL) {
      Button* b = id == IDOK ? form_.DefaultButton() : form_.CancelButton();
      if (b) { PressButton(b); return; }
      // Without such a button the key goes to the focused control as a key press; Enter
      // on a list's entry does what a double click on it does.
      if (ControlAdapter* a = AdapterOf(GetFocus())) {
        Control& c = a->Model();
        const bool list = c.Kind() == ControlKind::ListBox && c.OnDblClick;
        if (c.RaiseKeyPress(id == IDOK ? 13 : 27) != 0 && id == IDOK && list && hwnd_ &&
            static_cast<ListBox&>(c).ListCount() > 0)
          c.RaiseDblClick();
      }
    }
    return;
  }
  if (ControlAdapter* a = AdapterOf(HWND(lp))) a->OnCommand(id, code);
}

void FormWindow::ReportPlace() {
  if (pushing_ || !hwnd_ || IsIconic(hwnd_)) return;
  RECT r;
  GetWindowRect(hwnd_, &r);
  const ScreenMetrics& m = metrics_;
  const SIZE extra = FrameExtra();
  form_.PlaceFromUser(m.ToTwipsX(r.left), m.ToTwipsY(r.top), m.ToTwipsX(r.right - r.left - extra.cx),
                      m.ToTwipsY(r.bottom - r.top - extra.cy));
}

int FormWindow::LineHeight(const Font& font) {
  if (!hwnd_) return 0;
  HDC dc = GetDC(hwnd_);
  HGDIOBJ old = SelectObject(dc, FontFor(font));
  TEXTMETRICW tm{};
  const bool ok = GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(hwnd_, dc);
  return ok ? metrics_.ToTwipsY(tm.tmHeight + tm.tmExternalLeading) : 0;
}

TwipSize FormWindow::IdealSize(Control& control) {
  ControlAdapter* a = AdapterOf(control);
  if (!a || !a->Hwnd()) return {};
  const SIZE s = a->IdealPixels();
  if (s.cx <= 0 || s.cy <= 0) return {};
  return {metrics_.ToTwipsX(int(s.cx)), metrics_.ToTwipsY(int(s.cy))};
}

TwipSize FormWindow::FrameSize() {
  if (!hwnd_) return {};
  RECT r{0, 0, 100, 100};
  AdjustWindowRectEx(&r, DWORD(GetWindowLongW(hwnd_, GWL_STYLE)), FALSE, DWORD(GetWindowLongW(hwnd_, GWL_EXSTYLE)));
  return {metrics_.ToTwipsX(int(r.right - r.left - 100)), metrics_.ToTwipsY(int(r.bottom - r.top - 100))};
}

SIZE FormWindow::FrameExtra(DWORD style, DWORD ex) const {
  if (!form_.ClientSized()) return {0, 0};
  RECT r{0, 0, 100, 100};
  AdjustWindowRectEx(&r, style, FALSE, ex);
  return {r.right - r.left - 100, r.bottom - r.top - 100};
}

SIZE FormWindow::FrameExtra() const {
  if (!hwnd_) return {0, 0};
  return FrameExtra(DWORD(GetWindowLongW(hwnd_, GWL_STYLE)), DWORD(GetWindowLongW(hwnd_, GWL_EXSTYLE)));
}

LRESULT FormWindow::OnControlColour(UINT msg, HDC dc, HWND child) {
  ControlAdapter* a = AdapterOf(child);
  if (!a) return DefWindowProcW(hwnd_, msg, WPARAM(dc), LPARAM(child));
  const Control& c = a->Model();
  if (c.ForeColor() != kDefaultColour) SetTextColor(dc, ToColorRef(c.ForeColor()));
  Colour back = c.BackColor();
  // Labels and buttons sit on the form's colour unless they have their own.
  if (back == kDefaultColour && msg != WM_CTLCOLOREDIT && msg != WM_CTLCOLORLISTBOX) {
    back = BackColour();
    for (Control* p = c.Container(); p; p = p->Container()) {
      ControlAdapter* pa = AdapterOf(*p);
      if (p->BackColor() != kDefaultColour && pa && pa->LendsBackColour()) {
        back = p->BackColor();
        break;
      }
    }
  }
  if (back == kDefaultColour) return DefWindowProcW(hwnd_, msg, WPARAM(dc), LPARAM(child));
  SetBkColor(dc, ToColorRef(back));
  return LRESULT(BrushFor(back));
}

LRESULT FormWindow::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND: OnCommand(wp, lp); return 0;
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lp);
      ControlAdapter* a = AdapterOf(hdr->hwndFrom);
      if (!a) a = AdapterOf(GetParent(hdr->hwndFrom));  // a window inside a control
      // A tip window a control made for itself (a toolbar's) is owned by this window, not by
      // the control: its notifications go to the control whose tip window it is.
      for (size_t i = 0; !a && hdr->hwndFrom && i < adapters_.size(); ++i)
        if (adapters_[i]->Hwnd() && adapters_[i]->OwnToolTip() == hdr->hwndFrom) a = adapters_[i].get();
      return a ? a->OnNotify(*hdr) : 0;
    }
    case WM_HSCROLL:
      if (ControlAdapter* a = AdapterOf(HWND(lp))) a->OnScroll();
      return 0;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      ControlAdapter* a = item ? AdapterOf(item->hwndItem) : nullptr;
      return a && a->OnDrawItem(*item) ? TRUE : DefWindowProcW(hwnd_, msg, wp, lp);
    }
    case WM_MEASUREITEM: {
      // Asked by control id: a list view asks while it is being sized, before it may know
      // its window.
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
      const size_t i = item ? size_t(int(item->CtlID) - kFirstControlId) : adapters_.size();
      return i < adapters_.size() && adapters_[i]->OnMeasureItem(*item) ? TRUE : DefWindowProcW(hwnd_, msg, wp, lp);
    }
    case WM_TIMER: {
      const size_t i = size_t(int(wp) - kFirstControlId);
      if (i < adapters_.size()) adapters_[i]->OnTimer();
      return 0;
    }
    case kReleaseRedraw: ReleaseHeldRedraws(); return 0;
    case WM_HOTKEY: form_.RaiseHotKey(int(wp)); return 0;
    case WM_DROPFILES: {
      HDROP drop = HDROP(wp);
      std::vector<std::string> paths;
      const UINT n = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
      for (UINT i = 0; i < n; ++i) {
        std::wstring path(size_t(DragQueryFileW(drop, i, nullptr, 0)) + 1, L'\0');
        path.resize(DragQueryFileW(drop, i, path.data(), UINT(path.size())));
        paths.push_back(Narrow(path));
      }
      DragFinish(drop);
      form_.RaiseDropFiles(paths);
      return 0;
    }
    case 0x02E0: {  // WM_DPICHANGED: moved to a monitor of another scale, or its scale changed
      Push push(*this);
      metrics_.dpiX = std::max(1, int(LOWORD(wp)));
      metrics_.dpiY = std::max(1, int(HIWORD(wp)));
      metrics_.twipsPerPixelX = 1440 / metrics_.dpiX;
      metrics_.twipsPerPixelY = 1440 / metrics_.dpiY;
      // The fonts are made again at the new scale before the old ones go.
      std::map<std::string, HFONT> old;
      old.swap(fonts_);
      const RECT* suggested = reinterpret_cast<const RECT*>(lp);
      SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      for (auto& a : adapters_) {
        a->Place();
        a->ApplyProperties();
      }
      for (auto& [k, f] : old) {
        if (auto name = fontNames_.find(f); name != fontNames_.end()) {
          GlobalDeleteAtom(name->second);
          fontNames_.erase(name);
        }
        DeleteObject(f);
      }
      InvalidateRect(hwnd_, nullptr, TRUE);
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wp) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(hwnd_, focus)) lastFocus_ = focus;
        form_.RaiseDeactivate();
      } else {
        if (!HIWORD(wp)) RestoreFocus();
        form_.RaiseActivate();
      }
      return 0;
    case WM_INITMENUPOPUP:
      if (HIWORD(lp))
        for (auto& a : adapters_) a->OnInitSystemMenu(HMENU(wp));
      break;
    case WM_SYSCOMMAND:
      if ((wp & 0xFFF0) < 0xF000) {
        for (auto& a : adapters_)
          if (a->OnSystemCommand(UINT(wp & 0xFFF0))) return 0;
      }
      if ((wp & 0xFFF0) == SC_MINIMIZE) {
        // The system would give the activation to whichever window comes next, maybe another program's.
        const bool active = GetActiveWindow() == hwnd_;
        HWND self = hwnd_;
        DefWindowProcW(hwnd_, msg, wp, lp);
        if (active && hwnd_ == self && IsIconic(self)) HandOnActivation(self);
        return 0;
      }
      if ((wp & 0xFFF0) == SC_CLOSE) {
        if (!IsWindowEnabled(hwnd_)) {
          // A close from the task bar while a question or another window holds this one:
          // the system would drop it. It is kept until the user is done there, then asked
          // as the close box would ask it.
          Form* form = &form_;
          auto* ws = &ws_;
          ws_.RunWhenIdle([ws, form] {
            const auto loaded = ws->LoadedForms();
            if (std::find(loaded.begin(), loaded.end(), form) != loaded.end()) form->Unload(CloseReason::CloseBox);
          });
          return 0;
        }
        // The close box, the system menu and Alt+F4 all come this way; see WM_CLOSE.
        closeFromFrame_ = true;
        LRESULT r = DefWindowProcW(hwnd_, msg, wp, lp);
        closeFromFrame_ = false;
        return r;
      }
      break;
    case WM_CLOSE: {
      // A WM_CLOSE that does not follow our own frame's SC_CLOSE was sent from outside
      // the program, which is how the Task Manager's "End task" asks a window to close.
      const CloseReason reason = closeFromFrame_ ? CloseReason::CloseBox : CloseReason::TaskManager;
      closeFromFrame_ = false;
      form_.Unload(reason);
      return 0;
    }
    case WM_QUERYENDSESSION:
      return form_.QueryUnload((lp & ENDSESSION_LOGOFF) ? CloseReason::LogOff : CloseReason::WindowsShutdown) ? TRUE : FALSE;
    case WM_ENDSESSION:
      if (wp) form_.Unload((lp & ENDSESSION_LOGOFF) ? CloseReason::LogOff : CloseReason::WindowsShutdown);
      return 0;
    case WM_MOVE: ReportPlace(); return 0;
    case WM_SIZE:
      if (wp != SIZE_MINIMIZED) ReportClientArea();
      if (!pushing_) {
        if (wp == SIZE_MINIMIZED) form_.WindowStateFromUser(WindowState::Minimized);
        else if (wp == SIZE_MAXIMIZED) form_.WindowStateFromUser(WindowState::Maximized);
        else if (wp == SIZE_RESTORED) form_.WindowStateFromUser(WindowState::Normal);
      }
      if (!hwnd_) return 0;  // the resize event unloaded the form
      for (auto& a : adapters_) a->OnFormResized();
      ReportPlace();
      return 0;
    case WM_SETCURSOR:
      if (ws_.Busy()) { SetCursor(LoadCursorW(nullptr, IDC_WAIT)); return TRUE; }
      break;
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(hwnd_, &r);
      FillRect(HDC(wp), &r, BrushFor(BackColour()));
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      for (auto& a : adapters_) a->Paint(dc);
      EndPaint(hwnd_, &ps);
      return 0;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN: return OnControlColour(msg, HDC(wp), HWND(lp));
    case DM_GETDEFID: {
      Button* b = form_.DefaultButton();
      ControlAdapter* a = b ? AdapterOf(*b) : nullptr;
      return a ? MAKELRESULT(a->Id(), DC_HASDEFID) : 0;
    }
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

LRESULT CALLBACK FormWindow::FormProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
    auto* self = static_cast<FormWindow*>(cs->lpCreateParams);
    self->hwnd_ = h;
    SetWindowLongPtrW(h, GWLP_USERDATA, LONG_PTR(self));
  }
  auto* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(h, GWLP_USERDATA));
  if (!self || !self->hwnd_) return DefWindowProcW(h, msg, wp, lp);
  LRESULT result = 0;
  if (!self->ws_.RunEvent([&] { result = self->OnMessage(msg, wp, lp); })) return 0;
  return result;
}

}  // namespace elark::win32
