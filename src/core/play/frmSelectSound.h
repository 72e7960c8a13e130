#pragma once
#include <string>

#include "core/services/Roles.h"
#include "core/ui/Form.h"

namespace elark {

class PlayController;

// "Select Sound to Play": the sound chooser. Its sorted list lstSelect is the play
// list that every play works on, so the window is loaded at start and only hidden
// until the program ends.
class frmSelectSound : public Form {
 public:
  frmSelectSound(PortsRole& ports, MessagesRole& messages, StateRole& state, PlayController& play);

  Label* lblFilesInfo;
  Label* lblFiles;
  TextBox* txtSelect;
  ListBox* lstSelect;
  Button* cmdPlay;
  Button* cmdDetails;
  Button* cmdSearch;
  Button* cmdRefresh;
  Button* cmdClose;

  // The chosen entry, or "" when none is.
  std::string SelectedName() const;

  void Form_QueryUnload(CloseReason reason, bool& cancel) override;
  void Form_Unload(bool& cancel) override;
  void txtSelect_Change();
  void txtSelect_KeyDown(int& keyCode, int shift);
  void cmdPlay_Click();
  void cmdDetails_Click();
  void cmdSearch_Click();
  void cmdRefresh_Click();
  void cmdClose_Click();

 private:
  PortsRole& ports_;
  MessagesRole& messages_;
  StateRole& state_;
  PlayController& play_;
};

}  // namespace elark
