#pragma once
#include <functional>

#include "core/play/basSelect.h"
#include "core/services/Roles.h"
#include "core/ui/Form.h"

namespace elark {

// "Select Play or Catch Comments?": asks which comments to select and opens their
// selection; it stays open so that both kinds can be edited one after the other.
class frmComments : public Form {
 public:
  // edit opens the selection of the chosen kind.
  frmComments(PortsRole& ports, MessagesRole& messages, std::function<void(SelectionKind)> edit);

  OptionButton* optPlay;   // optSelect(0)
  OptionButton* optCatch;  // optSelect(1)
  Button* cmdOK;
  Button* cmdCancel;

  void Form_Load() override;
  void Form_QueryUnload(CloseReason reason, bool& cancel) override;
  void cmdOK_Click();
  void cmdCancel_Click();

 private:
  MessagesRole& messages_;
  std::function<void(SelectionKind)> edit_;
};

}  // namespace elark
