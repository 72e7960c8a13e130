#pragma once
#include "core/ports/Dialogs.h"
#include "win32/Win32WindowSystem.h"

namespace elark::win32 {

// Message boxes owned by the program's active window, our own input box, the beep,
// the busy pointer, the file-open dialog and the clipboard.
class Win32Dialogs : public Dialogs {
 public:
  explicit Win32Dialogs(Win32WindowSystem& windows) : windows_(windows) {}
  MsgAnswer Message(const MessageRequest& request) override;
  std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) override;
  void Beep() override;
  void SetBusyPointer(bool busy) override;
  std::optional<std::string> OpenFile(const OpenFileRequest& request) override;
  void SetClipboardText(const std::string& text) override;

 private:
  Win32WindowSystem& windows_;
};

}  // namespace elark::win32
