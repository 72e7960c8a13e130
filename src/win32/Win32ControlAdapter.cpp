/*
 * Maps each model Control onto a Win32 child window and relays that window's input back to the
 * model as events. MakeControlAdapter picks the adapter by kind. Create builds the window and
 * hooks WindowProc in front of the control's own window procedure, with the adapter stored in the
 * window's user data. It then places the window and writes items and properties. Each message then
 * goes through the form system's RunEvent to OnMessage, which raises model events and passes the
 * message on to the saved procedure through Default. Release removes the hook before the window is
 * destroyed.
 */
#include "win32/Win32ControlAdapter.h"

#include <commctrl.h>
#include <windowsx.h>

#include <stdexcept>

#include "core/ui/Controls.h"
#include "win32/Win32FormWindow.h"
#include "win32/Win32Text.h"
#include "win32/Win32WindowSystem.h"

namespace elark::win32 {

namespace {

int Depth(const Control& c) {
  int d = 0;
  // A control placed directly on the form has depth 0.
  for (Control* p = c.Container(); p; p = p->Container()) ++d;
  return d;
}
}  // namespace

COLORREF ToColorRef(Colour c) {
  // With the high bit set, the low byte is a system colour index: 0x80000005 gives GetSysColor(5).
  // Otherwise the low 24 bits are taken as an RGB value.
  if (c & 0x80000000u) return GetSysColor(int(c & 0xFF));
  return COLORREF(c & 0xFFFFFF);
}

std::unique_ptr<ControlAdapter> MakeControlAdapter(FormWindow& form, Control& control) {
  switch (control.Kind()) {
    case ControlKind::Button: return MakeButtonAdapter(form, control);
    case ControlKind::CheckBox: return MakeCheckBoxAdapter(form, control);
    case ControlKind::OptionButton: return MakeOptionButtonAdapter(form, control);
    case ControlKind::Label: return MakeLabelAdapter(form, control);
    case ControlKind::TextBox: return MakeTextBoxAdapter(form, control);
    // Several kinds share one adapter.
    case ControlKind::ListBox:
    case ControlKind::FolderList:
    case ControlKind::FileList: return MakeListBoxAdapter(form, control);
    case ControlKind::ComboBox:
    case ControlKind::DriveList: return MakeComboBoxAdapter(form, control);
    case ControlKind::Frame: return MakeFrameAdapter(form, control);
    case ControlKind::Line: return MakeLineAdapter(form, control);
    case ControlKind::Image: return MakeImageAdapter(form, control);
    case ControlKind::PictureBox: return MakePictureBoxAdapter(form, control);
    case ControlKind::Timer: return MakeTimerAdapter(form, control);
    case ControlKind::Toolbar: return MakeToolbarAdapter(form, control);
    case ControlKind::TabStrip: return MakeTabStripAdapter(form, control);
    case ControlKind::Slider: return MakeSliderAdapter(form, control);
    case ControlKind::HotKey: return MakeHotKeyAdapter(form, control);
  }
  // Reached only for a kind value outside the listed cases.
  throw std::logic_error(control.Name() + ": no renderer for this kind of control");
}

void ControlAdapter::Create(int id) {
  id_ = id;
  const WindowClass wc = Class();
  // A class with no name gets no window. hwnd_ stays null, and each step below that checks hwnd_
  // does nothing.
  if (wc.name) {
    const DWORD style = WS_CHILD | WS_CLIPSIBLINGS | (control_.EffectiveVisible() ? WS_VISIBLE : 0) | wc.style;
    // The window is created with zero size and is sized by Place below. Its caption is set only
    // for classes that show one.
    HWND h = CreateWindowExW(wc.exStyle, wc.name, wc.captioned ? Widen(control_.Caption()).c_str() : L"", style, 0, 0,
                             0, 0, form_.Hwnd(), HMENU(INT_PTR(id)), form_.Instance(), nullptr);
    // If creation fails, the adapter stays windowless, and placing and applying are skipped.
    if (!h) return;
    hwnd_ = h;
    form_.RegisterChild(h, *this);
    // Our own window procedure in front of the control's, with this adapter in the
    // window's user data. (Common-controls subclassing looks its hook up in the window's
    // properties on every message, which under Wine is a round trip to the server.)
    SetWindowLongPtrW(h, GWLP_USERDATA, LONG_PTR(this));
    // The user data is set before the procedure is swapped, so WindowProc finds the adapter from
    // the first message on. original_ is what Default forwards to.
    original_ = WNDPROC(SetWindowLongPtrW(h, GWLP_WNDPROC, LONG_PTR(&WindowProc)));
    form_.SetControlFont(h, control_.GetFont(), false);
    AfterCreate();
  }
  Place();
  ApplyItems();
  ApplyProperties();
}

void ControlAdapter::Release() {
  // Unhooked before the window goes, so its last messages raise no events.
  if (hwnd_) {
    // The procedure is restored before the user data is cleared; WindowProc also rejects a window
    // whose hwnd_ no longer matches.
    SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, LONG_PTR(original_));
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  }
  hwnd_ = nullptr;
}

// Containers get odd layers and other controls even ones, 2 higher per nesting level. A frame on
// the form is 1, a control on the form is 2, and a control inside that frame is 4.
int ControlAdapter::ZLayer() const { return (IsContainer() ? 1 : 2) + 2 * Depth(control_); }

void ControlAdapter::Place() {
  // The height is passed in separately, so an adapter can call MoveTo with a height of its own.
  if (hwnd_) MoveTo(form_.Metrics().ToPixelsY(control_.Height()));
}

void ControlAdapter::MoveTo(int heightPx) {
  const ScreenMetrics& m = form_.Metrics();
  MoveWindow(hwnd_, m.ToPixelsX(control_.FormLeft()), m.ToPixelsY(control_.FormTop()), m.ToPixelsX(control_.Width()),
             heightPx, TRUE);
}

void ControlAdapter::ApplyProperties() {
  if (!hwnd_) return;
  // Held while properties are written, so handlers that check form_.Pushing(), such as the button
  // adapters', raise no events for these changes.
  FormWindow::Push push(form_);
  form_.SetControlFont(hwnd_, control_.GetFont(), true);
  ApplyOwnProperties();
  ApplyState();
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void ControlAdapter::ApplyState() {
  if (!hwnd_) return;
  const bool vis = control_.EffectiveVisible(), en = control_.EffectiveEnabled();
  // The keyboard is not left on a control that can no longer take it.
  if ((!vis || !en) && GetFocus() == hwnd_) {
    if (!vis) ShowWindow(hwnd_, SW_HIDE);
    if (!en) EnableWindow(hwnd_, FALSE);
    form_.FocusOnFrom(this);
  }
  // Each Win32 state is changed only when it differs from the model. SW_SHOWNA shows the window
  // without activating it.
  if (bool(IsWindowVisible(hwnd_)) != vis) ShowWindow(hwnd_, vis ? SW_SHOWNA : SW_HIDE);
  if (bool(IsWindowEnabled(hwnd_)) != en) EnableWindow(hwnd_, en);
}

std::wstring ControlAdapter::WindowText() const {
  const int n = GetWindowTextLengthW(hwnd_);
  // One extra character for the terminator, which is trimmed after reading.
  std::wstring text(size_t(n) + 1, L'\0');
  GetWindowTextW(hwnd_, text.data(), n + 1);
  text.resize(size_t(n));
  return text;
}

void ControlAdapter::SetTextIfDiffers(const std::string& text) {
  const std::wstring wide = Widen(text);
  // A text that is unchanged is not written again.
  if (WindowText() != wide) SetWindowTextW(hwnd_, wide.c_str());
}

LRESULT ControlAdapter::Default(UINT msg, WPARAM wp, LPARAM lp) {
  // Once the adapter is released, messages get 0 instead of reaching a window.
  return hwnd_ ? CallWindowProcW(original_, hwnd_, msg, wp, lp) : 0;
}

LRESULT ControlAdapter::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CHAR: {
      BeforeKey();
      const int code = control_.RaiseKeyPress(int(wp));
      // A handler returning 0 swallows the key. Any other code is passed on in place of the typed
      // one, so a handler can swap the character.
      return code == 0 ? 0 : Default(msg, WPARAM(code), lp);  // the form may be gone
    }
    case WM_KEYDOWN: {
      BeforeKey();
      const int shift = (GetKeyState(VK_SHIFT) < 0 ? kShift : 0) | (GetKeyState(VK_CONTROL) < 0 ? kCtrl : 0) |
                        (GetKeyState(VK_MENU) < 0 ? kAlt : 0);
      const int code = control_.RaiseKeyDown(int(wp), shift);
      return code == 0 ? 0 : Default(msg, WPARAM(code), lp);
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      // Clicks still come as commands; this tells which button went down and where.
      const int button = msg == WM_LBUTTONDOWN ? kLeftButton : msg == WM_RBUTTONDOWN ? kRightButton : kMiddleButton;
      // Shift and Ctrl come from the message flags. Alt has no flag there, so it is read from the
      // key state.
      const int shift = ((wp & MK_SHIFT) ? kShift : 0) | ((wp & MK_CONTROL) ? kCtrl : 0) |
                        (GetKeyState(VK_MENU) < 0 ? kAlt : 0);
      const ScreenMetrics& m = form_.Metrics();
      control_.RaiseMouseDown(button, shift, m.ToTwipsX(GET_X_LPARAM(lp)), m.ToTwipsY(GET_Y_LPARAM(lp)));
      return Default(msg, wp, lp);  // the form may be gone
    }
    case WM_SETFOCUS: {
      // The default handling runs first, so the window already has the focus when GotFocus
      // handlers run.
      const LRESULT r = Default(msg, wp, lp);
      control_.RaiseGotFocus();
      return r;
    }
    case WM_KILLFOCUS: {
      const LRESULT r = Default(msg, wp, lp);
      control_.RaiseLostFocus();
      return r;
    }
    case WM_SETCURSOR:
      if (form_.System().Busy()) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        // TRUE tells Windows the cursor is set, so the wait cursor is not replaced.
        return TRUE;
      }
      break;
  }
  return Default(msg, wp, lp);
}

LRESULT CALLBACK ControlAdapter::WindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<ControlAdapter*>(GetWindowLongPtrW(h, GWLP_USERDATA));
  // A window whose user data holds no adapter, or a different one, goes straight to its class
  // procedure.
  if (!self || self->hwnd_ != h) return CallWindowProcW(WNDPROC(GetClassLongPtrW(h, GCLP_WNDPROC)), h, msg, wp, lp);
  LRESULT result = 0;
  // When RunEvent returns false, the message is answered with 0.
  if (!self->form_.System().RunEvent([&] { result = self->OnMessage(msg, wp, lp); })) return 0;
  return result;
}

void RaiseStaticNotification(Control& control, int code) {
  if (code == STN_CLICKED) control.RaiseClick();
  else if (code == STN_DBLCLK) control.RaiseDblClick();
}

}  // namespace elark::win32
