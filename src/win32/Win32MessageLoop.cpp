// The program's message loops: the main loop, the nested loop of a modal form and the
// one-pass loop that lets pending events run. Every event they deliver reaches the
// program through the window procedures, inside Win32WindowSystem::RunEvent.
#include <algorithm>

#include "core/ui/Form.h"
#include "win32/Win32FormWindow.h"
#include "win32/Win32WindowSystem.h"

namespace elark::win32 {

void Win32WindowSystem::Dispatch(MSG& msg) {
  if (eventDepth_ == 0) retired_.clear();
  EventScope scope(*this);
  DispatchOne(msg);
}

void Win32WindowSystem::DispatchOne(MSG& msg) {
  HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
  // Our forms get dialog navigation: Tab in the order of their control tables, Enter
  // (the default button), Escape (cancel), and tool tips.
  if (root && GetClassWord(root, GCW_ATOM) == formClass_) {
    auto* form = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(root, GWLP_USERDATA));
    if (form && form->PreTranslate(msg)) return;
    if (IsDialogMessageW(root, &msg)) return;
  }
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

void Win32WindowSystem::RunModal(Form& form) {
  HWND self = WindowOf(form);
  if (!self) return;
  // The program's other windows wait while the modal form is up.
  std::vector<std::pair<const Form*, HWND>> disabled;
  for (auto& [f, w] : windows_) {
    HWND h = w->Hwnd();
    if (h && h != self && IsWindowEnabled(h)) {
      EnableWindow(h, FALSE);
      disabled.emplace_back(f, h);
    }
  }
  HWND before = GetActiveWindow();
  SetForegroundWindow(self);
  MSG msg;
  while (form.Loaded() && form.Visible()) {
    BOOL r = GetMessageW(&msg, nullptr, 0, 0);
    if (r == 0) { PostQuitMessage(int(msg.wParam)); break; }
    if (r < 0) break;
    Dispatch(msg);
  }
  // A form the program disabled meanwhile stays disabled.
  for (auto [f, h] : disabled) {
    auto it = windows_.find(f);
    if (IsWindow(h) && !(it != windows_.end() && it->second->Hwnd() == h && !f->Enabled())) EnableWindow(h, TRUE);
  }
  // While the modal form closed every other window of ours was disabled, so the system
  // may have activated another program; the window that was active before gets it back.
  if (before && before != self && IsWindow(before) && IsWindowVisible(before) && IsWindowEnabled(before))
    SetForegroundWindow(before);
}

void Win32WindowSystem::DoEvents() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) { PostQuitMessage(int(msg.wParam)); return; }
    Dispatch(msg);
  }
}

int Win32WindowSystem::RunMessageLoop() {
  MSG msg;
  for (;;) {
    BOOL r = GetMessageW(&msg, nullptr, 0, 0);
    if (r == 0) return int(msg.wParam);
    if (r < 0) return -1;
    Dispatch(msg);
    RunIdleWork();
  }
}

void Win32WindowSystem::RunWhenIdle(std::function<void()> work) {
  idleWork_.push_back(std::move(work));
  // Wakes the main loop, which runs the work between two messages.
  PostMessageW(hiddenOwner_, WM_NULL, 0, 0);
}

void Win32WindowSystem::RunIdleWork() {
  // Only the main loop comes here, and only between messages: nothing of ours runs.
  while (!idleWork_.empty()) {
    std::function<void()> work = std::move(idleWork_.front());
    idleWork_.erase(idleWork_.begin());
    RunEvent([&] { work(); });
  }
}

void Win32WindowSystem::Quit(int exitCode) { PostQuitMessage(exitCode); }

}  // namespace elark::win32
