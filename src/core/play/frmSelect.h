#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/services/Roles.h"
#include "core/ui/Form.h"

namespace elark {

// The two-list window that picks a selection of categories or comments: what is
// offered on the left, what is chosen on the right. Made afresh for each use.
class frmSelect : public Form {
 public:
  explicit frmSelect(PortsRole& ports, MessagesRole& messages, MainWindowRole& mainWindow);

  Label* lblAvailable;
  ListBox* lstAvailable;
  Button* cmdSelectAll;
  Button* cmdUnselectAll;
  Button* cmdAdd;
  Button* cmdRemove;
  Button* cmdAddAll;
  Button* cmdRemoveAll;
  Label* lblSelected;
  ListBox* lstSelected;
  Button* cmdOK;
  Button* cmdCancel;

  // Shows the window modally with source split into what selection holds and what it
  // does not, both in source order. The chosen items in the order of the right-hand
  // list after OK; nothing after Cancel or the close box.
  std::optional<std::vector<std::string>> Choose(const std::string& title, const std::vector<std::string>& source,
                                                 const std::vector<std::string>& selection);

  void cmdAdd_Click();
  void cmdAddAll_Click();
  void cmdRemove_Click();
  void cmdRemoveAll_Click();
  void cmdSelectAll_Click();
  void cmdUnselectAll_Click();
  void cmdOK_Click();
  void cmdCancel_Click();
  void Form_QueryUnload(CloseReason reason, bool& cancel) override;
  void Form_Unload(bool& cancel) override;

 private:
  PortsRole& ports_;
  MessagesRole& messages_;
  MainWindowRole& mainWindow_;
  bool accepted_ = false;
};

}  // namespace elark
