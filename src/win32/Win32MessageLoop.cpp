// The program's message loops: the main loop, the nested loop of a modal form and the
// one-pass loop that lets pending events run. Every event they deliver reaches the
// program through the window procedures, inside Win32WindowSystem::RunEvent.
#include <algorithm>

#include "core/ui/Form.h"
#include "win32/Win32ControlAdapter.h"
#include "win32/Win32FormWindow.h"
#include "win32/Win32WindowSystem.h"

namespace elark::win32 {

void Win32WindowSystem::Dispatch(MSG& msg) {
  if (eventDepth_ == 0) retired_.clear();
  EventScope scope(*this);
  DispatchOne(msg);
}

void Win32WindowSystem::DispatchOne(MSG& msg) {
  MoveListToTypedItem(msg);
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

Win32WindowSystem::ModalScope::ModalScope(Win32WindowSystem& ws, HWND modal, HWND owner, HWND before)
    : ws_(ws), modal_(modal), before_(before) {
  for (auto& [f, w] : ws_.windows_) {
    HWND h = w->Hwnd();
    // Hidden windows are left alone: one may be the next modal window (the category
    // picker, opened from the record editor), which must not show disabled.
    if (h && h != modal && h != owner && IsWindowVisible(h) && IsWindowEnabled(h)) {
      EnableWindow(h, FALSE);
      disabled_.emplace_back(f, h);
    }
  }
  ws_.modalScopes_.push_back(this);
}

Win32WindowSystem::ModalScope::~ModalScope() {
  End();
  auto& scopes = ws_.modalScopes_;
  scopes.erase(std::remove(scopes.begin(), scopes.end(), this), scopes.end());
}

void Win32WindowSystem::ModalScope::End() {
  if (ended_) return;
  ended_ = true;
  // A form the program disabled meanwhile stays disabled.
  for (auto [f, h] : disabled_) {
    auto it = ws_.windows_.find(f);
    if (IsWindow(h) && !(it != ws_.windows_.end() && it->second->Hwnd() == h && !f->Enabled())) EnableWindow(h, TRUE);
  }
  // The window that was active before gets the activation (and so its focus) back, before
  // the modal window goes: with every other window of ours disabled the system would
  // otherwise activate another program's window, or none.
  HWND back = before_;
  if (!back || back == modal_ || !IsWindow(back) || !IsWindowVisible(back) || !IsWindowEnabled(back))
    back = ws_.DialogOwner();
  if (back && back != modal_ && IsWindowVisible(back) && IsWindowEnabled(back)) {
    SetForegroundWindow(back);
    SetActiveWindow(back);
  }
}

void Win32WindowSystem::ModalWindowClosing(HWND window) {
  for (auto it = modalScopes_.rbegin(); it != modalScopes_.rend(); ++it)
    if ((*it)->Modal() == window) (*it)->End();
}

Form* Win32WindowSystem::FormOf(HWND window) const {
  for (auto& [f, w] : windows_)
    if (w->Hwnd() == window) return const_cast<Form*>(f);
  return nullptr;
}

HWND Win32WindowSystem::DialogOwner() const {
  HWND active = GetActiveWindow();
  if (active && IsWindowVisible(active)) {
    Form* f = FormOf(active);
    // A window of ours that is not a form (an input box's, a common dialog's) owns as well.
    if (f ? !f->ClosesItself() : true) return active;
  }
  // The toolbar window, even while the program holds it disabled for a piece of work.
  for (Form* f : order_) {
    if (f->ClosesItself()) continue;
    HWND h = WindowOf(*f);
    if (h && IsWindowVisible(h)) return h;
  }
  return nullptr;
}

void Win32WindowSystem::RunModal(Form& form) {
  HWND self = WindowOf(form);
  if (!self) return;
  // Shown, it is owned by the window it was opened from and stays above it (FormWindow::TakeOwner).
  HWND before = windows_[&form]->ActiveBeforeShow();
  {
    // The program's other windows wait while the modal form is up. The form itself may
    // have been disabled, hidden, by the modal window that shows it.
    ModalScope scope(*this, self, nullptr, before);
    if (form.Enabled() && !IsWindowEnabled(self)) EnableWindow(self, TRUE);
    // Shown while disabled, it was neither raised nor activated.
    SetWindowPos(self, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(self);
    SetActiveWindow(self);
    if (GetActiveWindow() == self) windows_[&form]->RestoreFocus();
    MSG msg;
    while (form.Loaded() && form.Visible()) {
      BOOL r = GetMessageW(&msg, nullptr, 0, 0);
      if (r == 0) { PostQuitMessage(int(msg.wParam)); break; }
      if (r < 0) break;
      Dispatch(msg);
    }
  }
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
