#pragma once
#include "core/services/Roles.h"
#include "core/ui/Form.h"

namespace elark {

// "Working...": one line of text at the top left of the screen while a long operation runs.
class frmProgress : public Form {
 public:
  explicit frmProgress(PortsRole& ports, MessagesRole& messages);
  Label* lblProgress;
  void Form_Load() override;
  void Form_QueryUnload(CloseReason reason, bool& cancel) override;

 private:
  MessagesRole& messages_;
};

// "Play Error:": why a play failed, at the top right; closes itself 5 s after its last text.
class frmPlayError : public Form {
 public:
  explicit frmPlayError(PortsRole& ports, MessagesRole& messages);
  void Form_QueryUnload(CloseReason reason, bool& cancel) override;
  Label* lblPlayError;
  Timer* tmrHide;
  void Form_Load() override;
  // Sets the text (loading and showing the window) and restarts the five seconds.
  void ShowText(const std::string& text);
  void tmrHide_Timer();

 private:
  MessagesRole& messages_;
};

}  // namespace elark
