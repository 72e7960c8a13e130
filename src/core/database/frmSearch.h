#pragma once
#include <string>

#include "core/ui/Form.h"

namespace elark {

class Services;

// "Database Search": makes a play list of the records whose chosen field (or any field)
// contains a text. The result replaces the play list it is given and stays until the
// play list is built again.
class frmSearch : public Form {
 public:
  // playList and count are the play list box and the label showing its size.
  frmSearch(Services& services, ListBox& playList, Label& count);

  Label* lblField;
  ComboBox* cboFields;
  Label* lblFind;
  TextBox* txtFind;
  Label* lblRefreshInfo;
  Button* cmdFind;
  Button* cmdClose;

  static constexpr const char* kAllFields = "[All Fields]";

  // Appends the file names of the records whose field contains the search text.
  void SearchField(const std::string& fieldName);
  // Leaves one of each run of equal entries (letter case counts) in the play list.
  void RemoveDuplicateEntries();

  void Form_Load() override;
  void Form_QueryUnload(CloseReason reason, bool& cancel) override;
  void txtFind_KeyPress(int& keyAscii);
  void cmdFind_Click();
  void cmdClose_Click();

 private:
  Services& services_;
  ListBox& playList_;
  Label& count_;
};

}  // namespace elark
