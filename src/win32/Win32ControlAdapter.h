#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "core/ui/Control.h"

namespace elark::win32 {

class FormWindow;

// Renders one control of a loaded form: makes its window, keeps the window in step with
// the model and turns the window's notifications into the model's events. One subclass
// per kind of control; the form window talks to them only through this interface.
class ControlAdapter {
 public:
  ControlAdapter(FormWindow& form, Control& control) : form_(form), control_(control) {}
  virtual ~ControlAdapter() = default;
  ControlAdapter(const ControlAdapter&) = delete;
  ControlAdapter& operator=(const ControlAdapter&) = delete;

  Control& Model() const { return control_; }
  // nullptr for controls drawn without a window of their own, and once released.
  HWND Hwnd() const { return hwnd_; }
  int Id() const { return id_; }

  // Makes the control's window with this control id and shows the model in it.
  virtual void Create(int id);
  // Lets go of the window (its parent destroys it) and of what was made for it.
  virtual void Release();

  // --- model -> window
  virtual void Place();
  virtual void ApplyProperties();
  // Shown and enabled as the model and its containers say.
  void ApplyState();
  // The whole content (list items, tabs, toolbar buttons).
  virtual void ApplyItems() {}
  // One item inserted, removed or changed.
  virtual void ApplyItem(ChangeKind /*what*/, int /*index*/) { ApplyItems(); }
  // index: the one item whose selection changed, or -1.
  virtual void ApplySelection(int /*index*/) {}
  // A run of changes starts (hold) or ends.
  virtual void HoldRedraw(bool /*hold*/) {}
  // Paints again after changes made item by item (see FormWindow::ReleaseRedrawLater).
  virtual void ReleaseRedraw() {}

  // --- window -> model; any of these may unload the form.
  // WM_COMMAND from this control's window.
  virtual void OnCommand(int /*id*/, int /*code*/) {}
  virtual LRESULT OnNotify(NMHDR& /*hdr*/) { return 0; }
  // An owner-drawn control's item to draw (WM_DRAWITEM); true when it drew it.
  virtual bool OnDrawItem(const DRAWITEMSTRUCT& /*item*/) { return false; }
  // An owner-drawn control's item height (WM_MEASUREITEM); true when it gave it.
  virtual bool OnMeasureItem(MEASUREITEMSTRUCT& /*item*/) { return false; }
  // The tip window the control made for itself (a toolbar's), whose notifications are its own.
  virtual HWND OwnToolTip() const { return nullptr; }
  virtual void OnScroll() {}
  virtual void OnTimer() {}
  // The form's size changed.
  virtual void OnFormResized() {}
  // Pixels the control needs to show all it draws; 0s when its own size will do.
  virtual SIZE IdealPixels() const { return {0, 0}; }
  // Controls without a window draw on the form.
  virtual void Paint(HDC /*dc*/) {}
  // Enter while the control has the focus; true when it pressed something.
  virtual bool PressFocused() { return false; }
  // The form's window menu is about to open, or one of its entries was chosen; true when
  // the entry was this control's.
  virtual void OnInitSystemMenu(HMENU /*menu*/) {}
  virtual bool OnSystemCommand(UINT /*id*/) { return false; }

  // Frames and picture boxes hold other controls.
  virtual bool IsContainer() const { return false; }
  // A picture box's own colour shows behind what it holds; a frame's does not.
  virtual bool LendsBackColour() const { return false; }
  // Windows stack by layer, the highest on top.
  virtual int ZLayer() const;

 protected:
  struct WindowClass {
    const wchar_t* name = nullptr;  // nullptr: no window
    DWORD style = 0;
    DWORD exStyle = 0;
    bool captioned = false;  // created with the model's caption
  };
  virtual WindowClass Class() const = 0;
  // Set-up a new window needs before it is placed and filled.
  virtual void AfterCreate() {}
  // Properties of this kind, applied after the font and before the shown/enabled state.
  virtual void ApplyOwnProperties() {}
  // The control's own messages; the default raises key and focus events.
  virtual LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);
  // Key events go to the model once it knows the control's current text and caret.
  virtual void BeforeKey() {}
  LRESULT Default(UINT msg, WPARAM wp, LPARAM lp);
  void SetTextIfDiffers(const std::string& text);
  std::wstring WindowText() const;
  void MoveTo(int heightPx);

  FormWindow& form_;
  Control& control_;
  HWND hwnd_ = nullptr;
  int id_ = 0;

 private:
  static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
  WNDPROC original_ = nullptr;
};

// 0x00BBGGRR or a system colour.
COLORREF ToColorRef(Colour c);
// A static control's click and double-click.
void RaiseStaticNotification(Control& control, int code);

// One adapter per kind of control (the only place that tells the kinds apart).
std::unique_ptr<ControlAdapter> MakeControlAdapter(FormWindow& form, Control& control);

std::unique_ptr<ControlAdapter> MakeButtonAdapter(FormWindow& form, Control& control);
std::unique_ptr<ControlAdapter> MakeCheckBoxAdapter(FormWindow& form, Control& control);
std::unique_ptr<ControlAdapter> MakeOptionButtonAdapter(FormWindow& form, Control& control);
std::unique_ptr<ControlAdapter> MakeLabelAdapter(FormWindow& form, Control& control);
std::unique_ptr<ControlAdapter> MakeTextBoxAdapter(FormWindow& form, Control& control);
std::unique_ptr<ControlAdapter> MakeListBoxAdapter(FormWindow& form, Control& control);
// Before the message loop hands on input other than a typed letter (another key, a click,
// the wheel, a hotkey), the list whose typed letters wait to move it moves first.
void MoveListToTypedItem(const MSG& msg);
std::unique_ptr<ControlAdapter> MakeComboBoxAdapter(FormWindow& form, Control& control);
std::unique_ptr<ControlAdapter> MakeFrameAdapter(FormWindow& form, Control& control);
std::unique_ptr<ControlAdapter> MakeLineAdapter(FormWindow& form, Control& control);
std::unique_ptr<ControlAdapter> MakeImageAdapter(FormWindow& form, Control& control);
std::unique_ptr<ControlAdapter> MakePictureBoxAdapter(FormWindow& form, Control& control);
std::unique_ptr<ControlAdapter> MakeTimerAdapter(FormWindow& form, Control& control);
std::unique_ptr<ControlAdapter> MakeToolbarAdapter(FormWindow& form, Control& control);
std::unique_ptr<ControlAdapter> MakeTabStripAdapter(FormWindow& form, Control& control);
std::unique_ptr<ControlAdapter> MakeSliderAdapter(FormWindow& form, Control& control);
std::unique_ptr<ControlAdapter> MakeHotKeyAdapter(FormWindow& form, Control& control);

}  // namespace elark::win32
