#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/ports/Screen.h"

namespace elark {

class Form;

struct PixelRect {
  int left = 0, top = 0, width = 0, height = 0;
};

// The platform's window manager, as the program's forms need it. Forms call the
// first group themselves (Form::Load, Show, ShowModal, Unload); the program calls the rest.
class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // Creates the window and controls of a form being loaded (hidden) and attaches
  // its view; the form's loaded-forms order starts here.
  virtual void CreateWindowFor(Form& form) = 0;
  // Destroys the window of a form being unloaded (its timers stop).
  virtual void DestroyWindowFor(Form& form) = 0;
  // Runs a nested event loop until the form is hidden or unloaded; the program's other
  // windows are disabled meanwhile.
  virtual void RunModal(Form& form) = 0;
  // Loaded forms, first created first.
  virtual std::vector<Form*> LoadedForms() const = 0;

  // Puts the form's window into (onTop) or out of the top-most band at rect, showing it
  // without activating it.
  virtual void SetTopmost(Form& form, bool onTop, const PixelRect& rect) = 0;
  // Lets pending events (paint, timers, input) run once.
  virtual void DoEvents() = 0;
  // Runs work once, as an event of its own, when the program is idle: no event of
  // its own is being handled and no nested loop (a modal window, a message box, a
  // pass of DoEvents) is open. Work queued meanwhile waits for that.
  virtual void RunWhenIdle(std::function<void()> work) = 0;
  // Serves events until Quit.
  virtual int RunMessageLoop() = 0;
  virtual void Quit(int exitCode) = 0;
  // A top-level window of this class exists (any program).
  virtual bool TopLevelWindowExists(const std::string& className) = 0;
  // The full path of the program file that owns a top-level window of this class; "" when
  // there is no such window or the platform cannot tell. Never throws.
  virtual std::string TopLevelWindowProgram(const std::string& className) = 0;
  // True for the first running copy of the program that asks with this name; later
  // copies get false while the first runs.
  virtual bool ClaimSingleInstance(const std::string& name) = 0;
  // Blocks without serving events.
  virtual void Sleep(int milliseconds) = 0;
  virtual void SetBusyPointer(bool busy) = 0;
  virtual ScreenMetrics Metrics() = 0;
  // Called with the description of an error that escaped an event handler.
  virtual void SetEventErrorHandler(std::function<void(const std::string& description)> handler) = 0;
};

}  // namespace elark
