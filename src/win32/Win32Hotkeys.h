#pragma once
#include "core/ports/HotkeyService.h"

namespace elark::win32 {

class Win32WindowSystem;

// System-wide hotkeys registered on a form's window (RegisterHotKey); WM_HOTKEY reaches the
// form through its renderer.
class Win32Hotkeys : public HotkeyService {
 public:
  explicit Win32Hotkeys(Win32WindowSystem& windows) : windows_(windows) {}
  Result Register(Form& window, int id, const Chord& chord) override;
  void Unregister(Form& window, int id) override;

 private:
  Win32WindowSystem& windows_;
};

}  // namespace elark::win32
