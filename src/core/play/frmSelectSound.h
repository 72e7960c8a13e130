#pragma once
#include <string>

#include "core/services/Roles.h"
#include "core/ui/Form.h"

namespace elark {

class PlayController;

// "Select Sound to Play": the sound chooser. Its list lstSelect shows the play list that
// every play works on (the play controller's) and tells it the user's choice; the window
// is loaded at start and only hidden until the program ends.
class frmSelectSound : public Form {
 public:
  frmSelectSound(PortsRole& ports, MessagesRole& messages, StateRole& state, PlayController& play);
  ~frmSelectSound() override;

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
  void lstSelect_Click();
  void txtSelect_KeyDown(int& keyCode, int shift);
  void cmdPlay_Click();
  void cmdDetails_Click();
  void cmdSearch_Click();
  void cmdRefresh_Click();
  void cmdClose_Click();

 private:
  // Shows a change of the play list in lstSelect and the count.
  void ShowPlayList(bool entries);

  PortsRole& ports_;
  MessagesRole& messages_;
  StateRole& state_;
  PlayController& play_;
  bool showing_ = false;  // the play list is being shown, not chosen in
};

}  // namespace elark
