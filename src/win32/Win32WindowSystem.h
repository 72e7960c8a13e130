#pragma once
#include <windows.h>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ports/Screen.h"
#include "core/ports/WindowSystem.h"
#include "core/ui/Control.h"

namespace elark::win32 {

class FormWindow;

// The full path of the program file that owns the first top-level window of a class; ""
// when there is none or the process cannot be asked.
std::string ProgramOfWindowClass(const std::string& className);

// The window manager on Win32: every Form becomes a real top-level window whose child
// controls the generic renderer (FormWindow) keeps in step with the models.
class Win32WindowSystem : public WindowSystem {
 public:
  explicit Win32WindowSystem(HINSTANCE instance = GetModuleHandleW(nullptr));
  ~Win32WindowSystem() override;

  void CreateWindowFor(Form& form) override;
  void DestroyWindowFor(Form& form) override;
  void RunModal(Form& form) override;
  std::vector<Form*> LoadedForms() const override;
  void SetTopmost(Form& form, bool onTop, const PixelRect& rect) override;
  void DoEvents() override;
  void RunWhenIdle(std::function<void()> work) override;
  int RunMessageLoop() override;
  void Quit(int exitCode) override;
  bool TopLevelWindowExists(const std::string& className) override;
  std::string TopLevelWindowProgram(const std::string& className) override;
  bool ClaimSingleInstance(const std::string& name) override;
  void Sleep(int milliseconds) override;
  void SetBusyPointer(bool busy) override;
  ScreenMetrics Metrics() override;
  void SetEventErrorHandler(std::function<void(const std::string& description)> handler) override;

  // The window of a loaded form (nullptr otherwise); for tests and the app.
  HWND WindowOf(const Form& form) const;
  // The child window of a control (nullptr for timers, lines, unloaded forms).
  HWND WindowOf(const Control& control) const;
  HINSTANCE Instance() const { return instance_; }
  bool Busy() const { return busy_; }
  // Owner of windows kept out of the task bar.
  HWND HiddenOwner() const { return hiddenOwner_; }
  // Hands one message to our dialog navigation (Tab, Enter, Escape) or dispatches it.
  void Dispatch(MSG& msg);

  // While a modal window or box is up, every other window of the program is disabled. When
  // it ends they are enabled again (a form the program disabled meanwhile stays so) and the
  // window that was active before gets the activation back, with its focus. Scopes nest.
  class ModalScope {
   public:
    // modal: the modal window (null for a box that makes its own window; owner: the window
    // the box disables itself, left alone here); before: the window to give the activation
    // back to at the end.
    ModalScope(Win32WindowSystem& ws, HWND modal, HWND owner, HWND before);
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
    // Ends the scope early (the modal window is about to go); the destructor ends it otherwise.
    void End();
    HWND Modal() const { return modal_; }

   private:
    Win32WindowSystem& ws_;
    HWND modal_, before_;
    std::vector<std::pair<const Form*, HWND>> disabled_;
    bool ended_ = false;
  };
  // A form's window is about to be hidden or destroyed: the modal scope it runs ends first,
  // so that the activation goes back inside the program rather than to another program.
  void ModalWindowClosing(HWND window);
  // The window of ours a message box, input box or file dialog belongs to: the active window
  // when it is ours and may own one, else the toolbar window (the first shown form).
  HWND DialogOwner() const;
  // The loaded form whose window this is, or null.
  Form* FormOf(HWND window) const;
  // A window is about to be destroyed: the windows of ours it owns are given to the hidden
  // owner (or to none) first, as the system would destroy them with it.
  void ReleaseOwned(HWND window);
  // The shown window that the program's other windows open off (the toolbar window), other
  // than except; null when none shows.
  HWND UncoveredWindow(HWND except = nullptr) const;

  // While it lives, a window the system makes for a message box or a common dialog of ours
  // opens where it leaves the toolbar window uncovered, inside the work area, as a form does.
  class SystemBoxPlacement {
   public:
    explicit SystemBoxPlacement(Win32WindowSystem& ws);
    ~SystemBoxPlacement();
    SystemBoxPlacement(const SystemBoxPlacement&) = delete;
    SystemBoxPlacement& operator=(const SystemBoxPlacement&) = delete;

   private:
    static LRESULT CALLBACK Hook(int code, WPARAM wp, LPARAM lp);
    Win32WindowSystem& ws_;
    HHOOK hook_ = nullptr;
    SystemBoxPlacement* outer_ = nullptr;
    std::vector<HWND> placed_;
  };

  // The one boundary of the program's events: every message our windows receive is
  // handled inside it. An error escaping the handler goes to the error handler (or a
  // stop message box) and the program goes on. Returns false when the event failed.
  template <class Event>
  bool RunEvent(Event&& event) noexcept {
    EventScope scope(*this);
    try {
      event();
      return true;
    } catch (const std::exception& e) {
      ReportEventError(e.what());
    } catch (...) {
      ReportEventError("An unexpected error occurred.");
    }
    return false;
  }

 private:
  // Renderers retired while an event runs live on until no event is running, as a form
  // may unload itself from inside one of its own window's messages.
  struct EventScope {
    explicit EventScope(Win32WindowSystem& ws) : ws_(ws) { ++ws_.eventDepth_; }
    ~EventScope() { --ws_.eventDepth_; }
    Win32WindowSystem& ws_;
  };
  void ReportEventError(const std::string& description) noexcept;
  void ShowEventError(const std::string& description);
  void DispatchOne(MSG& msg);
  void RunIdleWork();

  HINSTANCE instance_;
  ATOM formClass_ = 0;
  HWND hiddenOwner_ = nullptr;
  HANDLE instanceMutex_ = nullptr;
  bool busy_ = false;
  std::vector<Form*> order_;
  std::map<const Form*, std::unique_ptr<FormWindow>> windows_;
  std::vector<std::unique_ptr<FormWindow>> retired_;
  int eventDepth_ = 0;
  std::vector<std::function<void()>> idleWork_;
  std::function<void(const std::string&)> errorHandler_;
  bool reportingError_ = false;
  std::optional<std::string> pendingError_;
  std::vector<ModalScope*> modalScopes_;
};

// Converts between a wide edit's UTF-16 positions and the model's UTF-8 byte positions.
int Utf8OffsetToUtf16(const std::string& utf8, int byteOffset);
int Utf16OffsetToUtf8(const std::wstring& wide, int unitOffset);

}  // namespace elark::win32
