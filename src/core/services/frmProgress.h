#pragma once
#include "core/ui/Form.h"

namespace elark {

class Services;

// "Working...": one line of text at the top left of the screen while a long operation runs.
class frmProgress : public Form {
 public:
  explicit frmProgress(Services& services);
  Label* lblProgress;
  void Form_Load() override;
  void Form_QueryUnload(CloseReason reason, bool& cancel) override;

 private:
  Services& services_;
};

// "Play Error:": why a play failed, at the top right; closes itself 5 s after its last text.
class frmPlayError : public Form {
 public:
  explicit frmPlayError(Services& services);
  void Form_QueryUnload(CloseReason reason, bool& cancel) override;
  Label* lblPlayError;
  Timer* tmrHide;
  void Form_Load() override;
  // Sets the text (loading and showing the window) and restarts the five seconds.
  void ShowText(const std::string& text);
  void tmrHide_Timer();

 private:
  Services& services_;
};

}  // namespace elark
