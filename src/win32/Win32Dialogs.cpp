#include "win32/Win32Dialogs.h"

#include "core/ui/InputBoxForm.h"
#include "win32/Win32CommonDialogs.h"
#include "win32/Win32Text.h"

namespace elark::win32 {

namespace {

// The window a box belongs to: the active window of this thread, else the newest
// visible window of the program. A box without an owner could fall behind the
// always-on-top toolbar window. A window that closes itself on a timer never owns a
// box: it would destroy the box unanswered when it goes.
HWND OwnerFor(Win32WindowSystem& windows) {
  const auto forms = windows.LoadedForms();
  auto mayOwn = [&](HWND h) {
    for (Form* f : forms)
      if (windows.WindowOf(*f) == h) return !f->ClosesItself();
    return true;  // not one of ours (an input box's own window, say)
  };
  HWND active = GetActiveWindow();
  if (active && IsWindowVisible(active) && mayOwn(active)) return active;
  for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
    if ((*it)->ClosesItself()) continue;
    HWND h = windows.WindowOf(**it);
    if (h && IsWindowVisible(h) && IsWindowEnabled(h)) return h;
  }
  return nullptr;
}

}  // namespace

MsgAnswer Win32Dialogs::Message(const MessageRequest& r) {
  UINT flags = MB_SETFOREGROUND;
  switch (r.buttons) {
    case MsgButtons::OK: flags |= MB_OK; break;
    case MsgButtons::OKCancel: flags |= MB_OKCANCEL; break;
    case MsgButtons::YesNo: flags |= MB_YESNO; break;
    case MsgButtons::YesNoCancel: flags |= MB_YESNOCANCEL; break;
    case MsgButtons::RetryCancel: flags |= MB_RETRYCANCEL; break;
  }
  switch (r.icon) {
    case MsgIcon::None: break;
    case MsgIcon::Stop: flags |= MB_ICONSTOP; break;
    case MsgIcon::Question: flags |= MB_ICONQUESTION; break;
    case MsgIcon::Exclamation: flags |= MB_ICONEXCLAMATION; break;
    case MsgIcon::Information: flags |= MB_ICONINFORMATION; break;
  }
  if (r.defaultButton == 2) flags |= MB_DEFBUTTON2;
  if (r.defaultButton == 3) flags |= MB_DEFBUTTON3;
  HWND owner = OwnerFor(windows_);
  if (!owner) flags |= MB_TOPMOST | MB_TASKMODAL;
  switch (MessageBoxW(owner, Widen(r.text).c_str(), Widen(r.title).c_str(), flags)) {
    case IDYES: return MsgAnswer::Yes;
    case IDNO: return MsgAnswer::No;
    case IDCANCEL: return MsgAnswer::Cancel;
    case IDRETRY: return MsgAnswer::Retry;
    default: return MsgAnswer::OK;
  }
}

std::optional<std::string> Win32Dialogs::InputBox(const std::string& prompt, const std::string& title,
                                                  const std::string& defaultText) {
  InputBoxForm box(windows_);
  return box.Ask(prompt, title, defaultText);
}

void Win32Dialogs::Beep() { MessageBeep(MB_OK); }

void Win32Dialogs::SetBusyPointer(bool busy) { windows_.SetBusyPointer(busy); }

std::optional<std::string> Win32Dialogs::OpenFile(const OpenFileRequest& request) {
  return AskOpenFile(OwnerFor(windows_), request);
}

void Win32Dialogs::SetClipboardText(const std::string& text) { PutClipboardText(OwnerFor(windows_), text); }

}  // namespace elark::win32
