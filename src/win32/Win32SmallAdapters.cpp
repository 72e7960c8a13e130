// Tab strips, sliders, hotkey boxes and timers.
#include <windows.h>
#include <commctrl.h>

#include "core/ui/Controls.h"
#include "win32/Win32ControlAdapter.h"
#include "win32/Win32FormWindow.h"
#include "win32/Win32Text.h"

namespace elark::win32 {

namespace {

// Ties the model's TabStrip to the common tab control: items are rebuilt from the model's
// captions, and a selection the user makes is written back to the model.
class TabStripAdapter : public ControlAdapter {
 public:
  using ControlAdapter::ControlAdapter;
  int ZLayer() const override { return 0; }  // below everything, pages included

  void ApplyItems() override {
    if (!hwnd_) return;
    // Every item is removed and inserted again in model order, so tab i in the control is tab i in
    // the model; the selection is then set again from the model.
    SendMessageW(hwnd_, TCM_DELETEALLITEMS, 0, 0);
    for (int i = 0; i < Tabs().TabCount(); ++i) {
      std::wstring w = Widen(Tabs().TabCaption(i));
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = w.data();
      SendMessageW(hwnd_, TCM_INSERTITEMW, i, LPARAM(&item));
    }
    ApplySelection(-1);
  }
  void ApplySelection(int) override {
    if (hwnd_) SendMessageW(hwnd_, TCM_SETCURSEL, WPARAM(Tabs().SelectedTab()), 0);
  }
  LRESULT OnNotify(NMHDR& hdr) override {
    // Only a change the user makes is read back; an index outside the model's tabs, such as -1
    // with none selected, is ignored.
    if (hdr.code == TCN_SELCHANGE) {
      const int i = int(SendMessageW(hwnd_, TCM_GETCURSEL, 0, 0));
      if (i >= 0 && i < Tabs().TabCount()) Tabs().SetSelectedTab(i);
    }
    return 0;
  }

 protected:
  WindowClass Class() const override { return {WC_TABCONTROLW, WS_TABSTOP, 0, false}; }

 private:
  TabStrip& Tabs() const { return static_cast<TabStrip&>(control_); }
};

class SliderAdapter : public ControlAdapter {
 public:
  using ControlAdapter::ControlAdapter;

  void OnScroll() override {
    // The trackbar's position goes into the model unless the form is pushing model values into its
    // controls, so a position set in code is not echoed back.
    if (!form_.Pushing()) Bar().SetValue(int(SendMessageW(hwnd_, TBM_GETPOS, 0, 0)));
  }

 protected:
  WindowClass Class() const override { return {TRACKBAR_CLASSW, WS_TABSTOP | TBS_HORZ | TBS_AUTOTICKS, 0, false}; }
  void ApplyOwnProperties() override {
    // The range is set before the position, so that a value outside the old range is not clamped
    // to it; MAKELPARAM packs the minimum and maximum as 16-bit halves.
    SendMessageW(hwnd_, TBM_SETRANGE, TRUE, MAKELPARAM(Bar().Min(), Bar().Max()));
    SendMessageW(hwnd_, TBM_SETPOS, TRUE, Bar().Value());
  }

 private:
  Slider& Bar() const { return static_cast<Slider&>(control_); }
};

// The common controls' hotkey box. It knows Ctrl, Alt and Shift (not the Windows key).
class HotKeyAdapter : public ControlAdapter {
 public:
  using ControlAdapter::ControlAdapter;

  void OnCommand(int, int code) override {
    if (form_.Pushing() || code != EN_CHANGE) return;
    // The low word holds the virtual key in its low byte and the HOTKEYF_ flags in its high byte;
    // each flag is mapped onto the model's chord bit.
    const LRESULT v = SendMessageW(hwnd_, HKM_GETHOTKEY, 0, 0);
    const int flags = HIBYTE(LOWORD(v));
    Chord chord;
    chord.key = LOBYTE(LOWORD(v));
    chord.modifiers = ((flags & HOTKEYF_CONTROL) ? kChordCtrl : 0) | ((flags & HOTKEYF_ALT) ? kChordAlt : 0) |
                      ((flags & HOTKEYF_SHIFT) ? kChordShift : 0);
    if (chord.key == 0) chord.modifiers = 0;  // modifiers held without a key yet
    Box().ValueFromUser(chord);
  }

 protected:
  WindowClass Class() const override { return {HOTKEY_CLASSW, WS_TABSTOP, WS_EX_CLIENTEDGE, false}; }
  void ApplyOwnProperties() override {
    const Chord& c = Box().Value();
    const int flags = ((c.modifiers & kChordCtrl) ? HOTKEYF_CONTROL : 0) | ((c.modifiers & kChordAlt) ? HOTKEYF_ALT : 0) |
                      ((c.modifiers & kChordShift) ? HOTKEYF_SHIFT : 0);
    // The hotkey is written only when it differs, so an unchanged model leaves the box alone.
    // Modifiers without a key are stored as none, as in OnCommand; key K with Ctrl becomes
    // MAKEWORD(K, HOTKEYF_CONTROL).
    const WORD now = LOWORD(SendMessageW(hwnd_, HKM_GETHOTKEY, 0, 0));
    const WORD want = MAKEWORD(BYTE(c.key), BYTE(c.key ? flags : 0));
    if (now != want) SendMessageW(hwnd_, HKM_SETHOTKEY, want, 0);
  }

 private:
  HotKeyBox& Box() const { return static_cast<HotKeyBox&>(control_); }
};

// A timer has no window: it ticks through the form's, under its control id.
class TimerAdapter : public ControlAdapter {
 public:
  using ControlAdapter::ControlAdapter;

  // Without a form window no timer can be set. A disabled timer, or an interval of 0 or less, ends
  // up killed and not set again.
  void ApplyProperties() override {
    HWND form = form_.Hwnd();
    if (!form) return;
    // Setting a timer again restarts its count, as a change of the model means.
    KillTimer(form, UINT_PTR(id_));
    // The interval goes to SetTimer in milliseconds, and each tick arrives as WM_TIMER on the form
    // window under id_.
    if (Clock().Enabled() && Clock().Interval() > 0) SetTimer(form, UINT_PTR(id_), UINT(Clock().Interval()), nullptr);
  }
  void Release() override {
    // The timer belongs to the form window, so it is killed there before the base class releases
    // the rest.
    if (HWND form = form_.Hwnd()) KillTimer(form, UINT_PTR(id_));
    ControlAdapter::Release();
  }
  void OnTimer() override {
    // A tick reaches the model only while Clock().Running() is true, so a WM_TIMER already queued
    // when the timer stopped raises nothing.
    if (Clock().Running()) Clock().RaiseTimer();
  }

 protected:
  WindowClass Class() const override { return {}; }

 private:
  Timer& Clock() const { return static_cast<Timer&>(control_); }
};

}  // namespace

std::unique_ptr<ControlAdapter> MakeTabStripAdapter(FormWindow& form, Control& control) {
  return std::make_unique<TabStripAdapter>(form, control);
}
std::unique_ptr<ControlAdapter> MakeSliderAdapter(FormWindow& form, Control& control) {
  return std::make_unique<SliderAdapter>(form, control);
}
std::unique_ptr<ControlAdapter> MakeHotKeyAdapter(FormWindow& form, Control& control) {
  return std::make_unique<HotKeyAdapter>(form, control);
}
std::unique_ptr<ControlAdapter> MakeTimerAdapter(FormWindow& form, Control& control) {
  return std::make_unique<TimerAdapter>(form, control);
}

}  // namespace elark::win32
