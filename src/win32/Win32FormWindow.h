#pragma once
#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ports/Screen.h"
#include "core/ui/FormView.h"

namespace elark {
class Button;
class Form;
}

namespace elark::win32 {

class ControlAdapter;
class Win32WindowSystem;

// Where a window of this place goes to lie whole inside a monitor's work area (its top left
// corner inside when it is larger than the area), leaving `uncovered` (when not empty) uncovered:
// see PlaceInside.
POINT KeptInside(const RECT& window, const RECT& work, const RECT& uncovered = RECT{});

// The generic renderer of one loaded Form: its top-level window, whose window procedure
// turns messages into the form's events, and one adapter per control that keeps the
// control's window in step with its model.
class FormWindow : public FormView {
 public:
  FormWindow(Win32WindowSystem& ws, Form& form);
  ~FormWindow() override;
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  // Registers the window class of forms (once per process); returns its atom.
  static ATOM RegisterClass(HINSTANCE instance);

  void Create();
  // Destroys the windows; the adapters live on with this object, as a form may be
  // unloaded from inside one of their own events.
  void Destroy();
  HWND Hwnd() const { return hwnd_; }
  HWND ChildOf(const Control& c) const;

  // FormView
  void SyncForm() override;
  void Sync(Control& control, ChangeKind what, int index) override;
  void SetFocusTo(Control& control) override;
  void Refresh() override;
  void BringToFront() override;
  int LineHeight(const Font& font) override;
  TwipSize IdealSize(Control& control) override;
  TwipSize FrameSize() override;

  // --- for the control adapters
  Win32WindowSystem& System() const { return ws_; }
  Form& Model() const { return form_; }
  HINSTANCE Instance() const;
  const ScreenMetrics& Metrics() const { return metrics_; }
  HFONT FontFor(const Font& f);
  // Gives a control window the font, and names it on the control (see DescribeFont).
  void SetControlFont(HWND control, const Font& f, bool redraw);
  HBRUSH BrushFor(Colour c);
  // The colour behind the form's controls.
  Colour BackColour() const;
  ControlAdapter* AdapterOf(const Control& c) const;
  ControlAdapter* AdapterOf(HWND child) const;
  // Windows of controls report to the adapter that made them.
  void RegisterChild(HWND child, ControlAdapter& adapter);
  // True while the renderer itself sets window state from the models: notifications the
  // windows send meanwhile are echoes, not the user's doing.
  bool Pushing() const { return pushing_ > 0; }
  class Push {
   public:
    explicit Push(FormWindow& w) : w_(w) { ++w_.pushing_; }
    ~Push() { --w_.pushing_; }
    Push(const Push&) = delete;
    Push& operator=(const Push&) = delete;

   private:
    FormWindow& w_;
  };
  // Lets a control paint again once pending events run: a list changed item by item
  // holds its redraw until then, however many changes come first.
  void ReleaseRedrawLater(ControlAdapter& adapter);

  // A message for one of this form's windows, before the dialog navigation sees it:
  // shows tool tips and moves the focus with Tab in the order of the form's control
  // table. True when the message was handled here.
  bool PreTranslate(MSG& msg);
  // The window showing the controls' tool tips (nullptr until a control has one).
  HWND ToolTipWindow() const { return tooltip_; }
  // The program's active window when this one was last shown: where the activation goes
  // back when it closes as a modal window.
  HWND ActiveBeforeShow() const { return activeBeforeShow_; }
  // On activation: the focus goes back to the control that had it when the window was
  // last left, else to the first control Tab reaches.
  void RestoreFocus();
  // A control that had the focus is being disabled or hidden: the focus goes on to the next.
  void FocusOnFrom(ControlAdapter* from) { MoveFocus(from, false); }

 private:
  static LRESULT CALLBACK FormProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);
  void OnCommand(WPARAM wp, LPARAM lp);
  LRESULT OnControlColour(UINT msg, HDC dc, HWND child);
  void ApplyZOrder();
  void ReportPlace();
  // Tells the form the size of its inside.
  void ReportClientArea();
  // Pixels the frame and title bar add to a client-sized form's width and height.
  SIZE FrameExtra(DWORD style, DWORD ex) const;
  SIZE FrameExtra() const;
  void PressButton(Button* b);
  // Alt and a letter: the control whose caption has it as its access key. True when one has.
  bool AccessKey(wchar_t key);
  // Enter on a focused push button presses it. True when it did.
  bool EnterOnButton(MSG& msg);
  void ReleaseHeldRedraws();
  // Keeps the tool tip of a control's window in step with the model's text.
  void SyncToolTip(ControlAdapter& adapter);
  // The adapter whose window holds the focus (or contains the window that does).
  ControlAdapter* FocusedAdapter(HWND focus) const;
  // Tab and Shift+Tab: the next usable control in the control table, round the end.
  // To the next control that takes the keyboard, in the tab order (asAdded: in the table's).
  void MoveFocus(ControlAdapter* from, bool backwards, bool asAdded = false);
  // The adapters in the form's tab order.
  std::vector<ControlAdapter*> TabOrdered() const;
  void DescribeFont(HFONT font);
  void ForgetFontDescriptions();
  // The window is being shown: it is owned by its form's owner when that shows, else by the
  // program's window that was active (the one it was opened from), else by the window kept
  // uncovered (the toolbar window), so that it stays above that window.
  void TakeOwner(HWND active);
  // Moves the shown window whole into the work area of its monitor (its owner's, when it
  // has one), off the window kept uncovered when it is opening, and tells the form where it went.
  void KeepOnScreen(bool opening = false);
  // The window is going (hidden, minimised or destroyed) while it is active: the activation
  // goes to the window it came from (its owner), else to the window kept uncovered (the
  // toolbar window), so that the keyboard never stays in it nor goes to another program.
  void HandOnActivation(HWND going);

  Win32WindowSystem& ws_;
  Form& form_;
  HWND hwnd_ = nullptr;
  ScreenMetrics metrics_;
  // One adapter per control, in the form's control order (control id = kFirstId + index).
  std::vector<std::unique_ptr<ControlAdapter>> adapters_;
  std::unordered_map<const Control*, ControlAdapter*> byControl_;
  std::unordered_map<HWND, ControlAdapter*> byWindow_;
  std::map<std::string, HFONT> fonts_;
  std::map<HFONT, ATOM> fontNames_;  // see DescribeFont
  std::map<Colour, HBRUSH> brushes_;
  std::vector<ControlAdapter*> heldRedraws_;
  HWND tooltip_ = nullptr;
  std::unordered_map<const ControlAdapter*, std::wstring> toolTips_;  // as registered
  int pushing_ = 0;
  bool closeFromFrame_ = false;
  bool appliedAcceptsFiles_ = false;  // what the form's AcceptsFiles last made of the window
  bool appliedEnabled_ = true;  // what the form's Enabled last made of the window
  HWND activeBeforeShow_ = nullptr;
  HWND lastFocus_ = nullptr;  // the focused control when the window was last deactivated
};

}  // namespace elark::win32
