/*
 * Shows the program's dialogs on Win32. Message maps the request's buttons, icon and default
 * button onto MessageBoxW flags and maps its answer back, while the input box, the file dialog and
 * the clipboard go to InputBoxForm and the common-dialog helpers. Each one takes its owner window
 * from the window system's DialogOwner.
 */
#include "win32/Win32Dialogs.h"

#include "core/ui/InputBoxForm.h"
#include "win32/Win32CommonDialogs.h"
#include "win32/Win32Text.h"

namespace elark::win32 {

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
  // Any other value, 1 included, leaves the first button as the default.
  if (r.defaultButton == 2) flags |= MB_DEFBUTTON2;
  if (r.defaultButton == 3) flags |= MB_DEFBUTTON3;
  // The box belongs to the window it is about (so it stays above it), opens off the toolbar
  // window and holds up every window of the program until it is answered, as a modal form does.
  HWND owner = windows_.DialogOwner();
  // With no owner to stay above, MB_TOPMOST keeps the box over other windows and MB_TASKMODAL
  // disables this thread's top-level windows while it is open.
  if (!owner) flags |= MB_TOPMOST | MB_TASKMODAL;
  int answer;
  {
    Win32WindowSystem::ModalScope scope(windows_, nullptr, owner, GetActiveWindow());
    Win32WindowSystem::SystemBoxPlacement placement(windows_);
    answer = MessageBoxW(owner, Widen(r.text).c_str(), Widen(r.title).c_str(), flags);
  }
  switch (answer) {
    case IDYES: return MsgAnswer::Yes;
    case IDNO: return MsgAnswer::No;
    case IDCANCEL: return MsgAnswer::Cancel;
    case IDRETRY: return MsgAnswer::Retry;
    // IDOK, and the 0 that MessageBoxW returns on failure, both come back as OK.
    default: return MsgAnswer::OK;
  }
}

std::optional<std::string> Win32Dialogs::InputBox(const std::string& prompt, const std::string& title,
                                                  const std::string& defaultText) {
  InputBoxForm box(windows_);
  // The box is owned by the form behind the dialog owner window.
  box.SetOwner(windows_.FormOf(windows_.DialogOwner()));
  return box.Ask(prompt, title, defaultText);
}

void Win32Dialogs::Beep() { MessageBeep(MB_OK); }

void Win32Dialogs::SetBusyPointer(bool busy) { windows_.SetBusyPointer(busy); }

std::optional<std::string> Win32Dialogs::OpenFile(const OpenFileRequest& request) {
  HWND owner = windows_.DialogOwner();
  Win32WindowSystem::ModalScope scope(windows_, nullptr, owner, GetActiveWindow());
  Win32WindowSystem::SystemBoxPlacement placement(windows_);
  return AskOpenFile(owner, request);
}

// The dialog owner window is passed on as the clipboard's owner.
void Win32Dialogs::SetClipboardText(const std::string& text) { PutClipboardText(windows_.DialogOwner(), text); }

}  // namespace elark::win32
