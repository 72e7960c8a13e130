#pragma once
#include <optional>
#include <string>

#include "core/services/Roles.h"
#include "core/ui/Form.h"

namespace elark {

// "Select Category": chooses a category for the record editor and renames categories.
// Loaded once and only hidden between uses.
class frmCategory : public Form {
 public:
  explicit frmCategory(PortsRole& ports, MessagesRole& messages, SettingsRole& settings);

  ListBox* lstCategory;
  Button* cmdSave;
  Button* cmdCancel;
  Button* cmdRename;

  // Shows the picker modally over the window it is chosen for (the record editor); the chosen
  // category number, or nothing when the user cancelled.
  std::optional<int> Choose(Form& from);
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
  PortsRole& ports_;
  MessagesRole& messages_;
  SettingsRole& settings_;
  std::optional<int> chosen_;
};

}  // namespace elark
