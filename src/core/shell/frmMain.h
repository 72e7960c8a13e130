#pragma once
#include "core/services/Commands.h"
#include "core/services/Roles.h"
#include "core/ui/Form.h"

namespace elark {

class ShellController;

// The small always-on-top toolbar window: the one place where commands enter. Its
// toolbar shows one button for each row of the command table.
class frmMain : public Form, public CommandButtons {
 public:
  frmMain(PortsRole& ports, MessagesRole& messages, SettingsRole& settings, ShellController& shell,
          const CommandTable& commands);

  Toolbar* tbarMain;
  Timer* tmrAutoDelay;     // ticks the auto-play countdown, which basPlay keeps
  Timer* tmrCheckDDELink;
  Label* lblDDE;           // invisible; carries the text sent to mIRC

  // The button of a command; nullptr when that command is not on the toolbar.
  ToolbarButton* Button(ButtonId id);
  const ToolbarButton* Button(ButtonId id) const;

  // CommandButtons
  bool Enabled(ButtonId id) const override;
  void SetEnabled(ButtonId id, bool enabled) override;
  bool Pressed(ButtonId id) const override;
  void SetPressed(ButtonId id, bool pressed) override;

  void Form_Load() override;
  void Form_QueryUnload(CloseReason reason, bool& cancel) override;
  void Form_Unload(bool& cancel) override;
  void tbarMain_ButtonClick(ToolbarButton& button);
  void tmrCheckDDELink_Timer();

 private:
  PortsRole& ports_;
  MessagesRole& messages_;
  SettingsRole& settings_;
  ShellController& shell_;
};

}  // namespace elark
