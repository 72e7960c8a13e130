#include "core/database/frmCategory.h"

#include "core/services/Roles.h"
#include "text/Text.h"

namespace elark {

frmCategory::frmCategory(PortsRole& ports, MessagesRole& messages, SettingsRole& settings)
    : Form(ports.Windows(), "frmCategory"),
      ports_(ports),
      messages_(messages),
      settings_(settings) {
  SetCaption("Select Category");
  SetDialogFrame();
  SetStartUpPosition(StartUpPosition::CenterOwner);
  Move(0, 0, 5130, 2985);
  // The size is that of the inside: with the frame counted in, the bottom row of
  // controls falls below the window's edge.
  SetClientSized(true);

  lstCategory = Add<ListBox>("lstCategory", 150, 240, 3480, 2565);
  cmdSave = Add<Button>("cmdSave", 3900, 240, 1095, 375, "Save");
  cmdSave->SetEnabled(false);
  cmdSave->SetDefault(true);
  cmdCancel = Add<Button>("cmdCancel", 3900, 720, 1095, 375, "Cancel");
  cmdCancel->SetCancel(true);
  cmdRename = Add<Button>("cmdRename", 3900, 2430, 1095, 375, "&Rename");
  cmdRename->SetEnabled(false);

  lstCategory->OnClick = [this] { lstCategory_Click(); };
  lstCategory->OnDblClick = [this] { lstCategory_DblClick(); };
  cmdSave->OnClick = [this] { cmdSave_Click(); };
  cmdCancel->OnClick = [this] { cmdCancel_Click(); };
  cmdRename->OnClick = [this] { cmdRename_Click(); };
}

void frmCategory::SyncNames() {
  const auto& names = settings_.Live().Categories;
  if (lstCategory->ListCount() != kCategoryCount) {
    const int keep = lstCategory->ListIndex();
    lstCategory->Clear();
    for (const auto& name : names) lstCategory->AddItem(name);
    if (keep >= 0 && keep < kCategoryCount) lstCategory->SetListIndex(keep);
    return;
  }
  for (int n = 0; n < kCategoryCount; ++n)
    if (lstCategory->List(n) != names[size_t(n)]) lstCategory->SetList(n, names[size_t(n)]);
}

std::string frmCategory::CategoryName(long long n) const {
  // A record may carry a number no category has (a damaged or foreign file).
  if (n >= 0 && n < lstCategory->ListCount()) return lstCategory->List(int(n));
  return std::to_string(n);
}

void frmCategory::Form_Load() { SyncNames(); }

std::optional<int> frmCategory::Choose(Form& from) {
  SyncNames();
  SetOwner(&from);
  chosen_.reset();
  ShowModal();
  return chosen_;
}

void frmCategory::Form_QueryUnload(CloseReason reason, bool& cancel) {
  if (messages_.RefuseAbnormalClose(reason)) cancel = true;
}

void frmCategory::Form_Unload(bool& cancel) {
  // The close box acts as Cancel; the picker stays loaded until the program ends.
  if (Visible()) {
    cmdCancel_Click();
    cancel = true;
  }
}

void frmCategory::lstCategory_Click() {
  const bool chosen = lstCategory->ListIndex() >= 0;
  cmdSave->SetEnabled(chosen);
  cmdRename->SetEnabled(chosen);
}

void frmCategory::lstCategory_DblClick() { cmdSave_Click(); }

void frmCategory::cmdSave_Click() {
  const int chosen = lstCategory->ListIndex();
  if (chosen < 0) return;  // Enter with nothing chosen chooses nothing
  chosen_ = chosen;
  Hide();
}

void frmCategory::cmdCancel_Click() {
  chosen_.reset();
  Hide();
}

void frmCategory::cmdRename_Click() {
  const int a = lstCategory->ListIndex();
  if (a < 0) return;
  auto answer = ports_.Dialog().InputBox("Enter category name:", "Rename Category", lstCategory->List(a));
  const std::string name = answer ? TrimSpaces(*answer) : std::string();
  if (name.empty()) return;
  // Stored first: when the store refuses, the live name and the list stay as they were.
  Settings renamed = settings_.Live();
  renamed.Categories[size_t(a)] = name;
  settings_.Registry().SaveSettings(renamed, false);
  settings_.Live().Categories[size_t(a)] = name;
  lstCategory->RemoveItem(a);
  lstCategory->AddItem(name, a);
  lstCategory->SetListIndex(a);
}

}  // namespace elark
