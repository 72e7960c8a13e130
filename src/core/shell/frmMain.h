#pragma once
#include "core/ui/Form.h"

namespace elark {

class Application;

// The small always-on-top toolbar window: the one place where commands enter.
class frmMain : public Form {
 public:
  frmMain(WindowSystem& windows, Application& app);

  Toolbar* tbarMain;
  Timer* tmrAutoDelay;     // its Tag holds the auto-play countdown
  Timer* tmrCheckDDELink;
  Label* lblDDE;           // invisible; carries the text sent to mIRC

  // Button n (from 1) of the toolbar.
  ToolbarButton& Button(int n) { return tbarMain->Buttons(n); }
  void EnableButtons(int from, int to, bool enabled);

  void Form_Load() override;
  void Form_QueryUnload(CloseReason reason, bool& cancel) override;
  void Form_Unload(bool& cancel) override;
  void tbarMain_ButtonClick(ToolbarButton& button);
  void tmrAutoDelay_Timer();
  void tmrCheckDDELink_Timer();

 private:
  Application& app_;
};

}  // namespace elark
