#include "win32/Win32Hotkeys.h"

#include <windows.h>

#include "core/ports/PlatformError.h"
#include "win32/Win32Text.h"
#include "win32/Win32WindowSystem.h"

namespace elark::win32 {

HotkeyService::Result Win32Hotkeys::Register(Form& window, int id, const Chord& chord) {
  HWND hwnd = windows_.WindowOf(window);
  if (!hwnd) throw PlatformError("The window for the hotkey is not there.");
  // ChordModifier numbers the modifiers as MOD_ALT, MOD_CONTROL, MOD_SHIFT and MOD_WIN do.
  // Held down, a chord repeats: it fires once per press.
  const UINT modifiers = UINT(chord.modifiers & (MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN)) | 0x4000;  // MOD_NOREPEAT
  if (RegisterHotKey(hwnd, id, modifiers, UINT(chord.key))) return Result::Registered;
  const DWORD error = GetLastError();
  if (error == ERROR_HOTKEY_ALREADY_REGISTERED) return Result::Taken;
  throw PlatformError(ErrorDescription(error));
}

void Win32Hotkeys::Unregister(Form& window, int id) {
  if (HWND hwnd = windows_.WindowOf(window)) UnregisterHotKey(hwnd, id);
}

}  // namespace elark::win32
