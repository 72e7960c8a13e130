#pragma once
#include "core/ui/Control.h"

namespace elark {

class Form;

// A size in twips.
struct TwipSize {
  int width = 0, height = 0;
};

// Whatever shows a form (the Win32 renderer, a test's fake) is told of each model change
// through this interface. Calls arrive only while the form is loaded.
class FormView {
 public:
  virtual ~FormView() = default;
  // Caption, place, size, visibility, window state, icon, flags.
  virtual void SyncForm() = 0;
  virtual void Sync(Control& control, ChangeKind what, int index) = 0;
  virtual void SetFocusTo(Control& control) = 0;
  // Paint at once, even though the caller keeps the thread busy.
  virtual void Refresh() = 0;
  // Makes the form's window the foreground window, in front of other programs'.
  virtual void BringToFront() {}
  // Twips one line of text in this font takes down at the display's scale; 0 when not known.
  virtual int LineHeight(const Font& /*font*/) { return 0; }
  // Twips a control needs to show all it draws (a toolbar: every button); 0s when not known.
  virtual TwipSize IdealSize(Control& /*control*/) { return {}; }
  // Twips the window's frame and title bar add around its inside.
  virtual TwipSize FrameSize() { return {}; }
};

}  // namespace elark
