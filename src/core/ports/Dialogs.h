#pragma once
#include <optional>
#include <string>

namespace elark {

enum class MsgIcon { None, Stop, Question, Exclamation, Information };
enum class MsgButtons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgAnswer { OK, Cancel, Yes, No, Retry };

struct MessageRequest {
  std::string text;
  MsgButtons buttons = MsgButtons::OK;
  MsgIcon icon = MsgIcon::None;
  std::string title;          // the caption of the box
  int defaultButton = 1;      // 1, 2 or 3: which button is the default
};

// The platform's file-open dialog.
struct OpenFileRequest {
  std::string title;
  // Pairs of a name and its patterns, each part ended by '|': "Programs|*.exe;*.com".
  std::string filter;
  std::string defaultExtension;  // added to a name typed without one, e.g. "EXE"
  bool fileMustExist = true;
  bool hideReadOnly = true;      // no "Open as read-only" box
};

// Modal dialogs and small user-facing effects. Texts are UTF-8.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual MsgAnswer Message(const MessageRequest& request) = 0;
  // nullopt when the user cancels.
  virtual std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                              const std::string& defaultText) = 0;
  virtual void Beep() = 0;
  virtual void SetBusyPointer(bool busy) = 0;
  // The full path of the chosen file; nullopt when the user cancels. A dialog that
  // cannot be shown throws PlatformError.
  virtual std::optional<std::string> OpenFile(const OpenFileRequest& request) = 0;
  // Empties the clipboard and puts this text on it. Throws PlatformError on failure.
  virtual void SetClipboardText(const std::string& text) = 0;

  // The busy pointer for work that nests: shown at the first Begin, back to normal at the
  // last End. Each dialogs object keeps its own depth.
  void BeginBusy() {
    if (busyDepth_++ == 0) SetBusyPointer(true);
  }
  void EndBusy() {
    if (busyDepth_ > 0 && --busyDepth_ == 0) SetBusyPointer(false);
  }

 private:
  int busyDepth_ = 0;
};

// Shows a box built from its parts.
inline MsgAnswer ShowMessage(Dialogs& dialogs, const std::string& text, MsgIcon icon, const std::string& title,
                             MsgButtons buttons = MsgButtons::OK, int defaultButton = 1) {
  return dialogs.Message(MessageRequest{text, buttons, icon, title, defaultButton});
}

}  // namespace elark
