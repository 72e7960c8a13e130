#pragma once
#include <string>

#include "core/ui/Form.h"

namespace elark {

class Application;

// "Select Category": chooses a category for the record editor and renames categories.
// Loaded once and only hidden between uses; its Tag is the result, the chosen category
// number in decimal or "" when the user cancelled.
class frmCategory : public Form {
 public:
  explicit frmCategory(Application& app);

  ListBox* lstCategory;
  Button* cmdSave;
  Button* cmdCancel;
  Button* cmdRename;

  // Brings the list in step with the live category names, keeping the selection.
  void SyncNames();
  // The name of category n, or n itself in decimal when no category has that number.
  std::string CategoryName(long long n) const;

  void Form_Load() override;
  void Form_QueryUnload(CloseReason reason, bool& cancel) override;
  void Form_Unload(bool& cancel) override;
  void lstCategory_Click();
  void lstCategory_DblClick();
  void cmdSave_Click();
  void cmdCancel_Click();
  void cmdRename_Click();

 private:
  Application& app_;
};

}  // namespace elark
