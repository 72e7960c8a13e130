#pragma once
#include <windows.h>

#include <map>
#include <memory>
#include <vector>

#include "core/ports/Screen.h"
#include "core/ports/WindowSystem.h"
#include "core/ui/Control.h"

namespace elark::win32 {

class FormWindow;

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
  int RunMessageLoop() override;
  void Quit(int exitCode) override;
  bool TopLevelWindowExists(const std::string& className) override;
  bool ClaimSingleInstance(const std::string& name) override;
  void Sleep(int milliseconds) override;
  void SetBusyPointer(bool busy) override;
  ScreenMetrics Metrics() override;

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

 private:
  void DispatchOne(MSG& msg);
  HINSTANCE instance_;
  HWND hiddenOwner_ = nullptr;
  HANDLE instanceMutex_ = nullptr;
  bool busy_ = false;
  std::vector<Form*> order_;
  std::map<const Form*, std::unique_ptr<FormWindow>> windows_;
  // Renderers of unloaded forms: a form may unload itself from inside one of its own
  // window's messages, so the object lives on until the outermost loop is back.
  std::vector<std::unique_ptr<FormWindow>> retired_;
  int dispatchDepth_ = 0;
};

// Converts between a wide edit's UTF-16 positions and the model's UTF-8 byte positions.
int Utf8OffsetToUtf16(const std::string& utf8, int byteOffset);
int Utf16OffsetToUtf8(const std::wstring& wide, int unitOffset);

}  // namespace elark::win32
