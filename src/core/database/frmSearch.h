#pragma once
#include <string>
#include <vector>

#include "core/services/Roles.h"
#include "core/ui/Form.h"

namespace elark {

class PlayList;

// "Database Search": makes a play list of the records whose chosen field (or any field)
// contains a text. The result replaces the play list it is given and stays until the
// play list is built again.
class frmSearch : public Form {
 public:
  frmSearch(PortsRole& ports, MessagesRole& messages, StoreRole& store, PlayList& playList);

  Label* lblField;
  ComboBox* cboFields;
  Label* lblFind;
  TextBox* txtFind;
  Label* lblRefreshInfo;
  Button* cmdFind;
  Button* cmdClose;

  static constexpr const char* kAllFields = "[All Fields]";

  // The file names of the records whose field contains the search text; none, after
  // telling the user, when the search fails.
  std::vector<std::string> SearchField(const std::string& fieldName);
  // Sorts the names as the play list shows them and leaves one of each run of equal
  // names (letter case counts).
  static void RemoveDuplicateEntries(std::vector<std::string>& names);

  void Form_Load() override;
  void Form_QueryUnload(CloseReason reason, bool& cancel) override;
  void txtFind_KeyPress(int& keyAscii);
  void cmdFind_Click();
  void cmdClose_Click();

 private:
  // The search of cmdFind_Click: its result replaces the play list.
  void Find();

  PortsRole& ports_;
  MessagesRole& messages_;
  StoreRole& store_;
  PlayList& playList_;
};

}  // namespace elark
