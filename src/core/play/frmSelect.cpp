/*
 * Runs the two-list selection window. Choose splits the source between the lists, shows the window
 * modally and, after OK, returns the right-hand list. The move buttons and double-clicks shift
 * entries between the lists, while OK and Cancel only set accepted_ and hide, leaving Choose to
 * read the result and unload. Form_Unload turns the close box into Cancel while the window shows.
 */
#include "core/play/frmSelect.h"

#include <algorithm>

#include "core/services/Roles.h"
#include "core/ui/Scopes.h"

namespace elark {

namespace {

// Moves the highlighted entries (or all of them) of one list, from the top down, to
// the end of the other.
void MoveEntries(ListBox& from, ListBox& to, bool all) {
  // Indexes are gathered first so the lists are not changed while being scanned.
  std::vector<int> moving;
  for (int i = 0; i < from.ListCount(); ++i)
    if (all || from.Selected(i)) moving.push_back(i);
  for (int i : moving) to.AddItem(from.List(i));
  // Removal runs bottom up: with entries 1 and 3 of five highlighted, 3 goes before 1, since
  // removing 1 first would shift the other entry to 2.
  for (auto it = moving.rbegin(); it != moving.rend(); ++it) from.RemoveItem(*it);
}

}  // namespace

frmSelect::frmSelect(PortsRole& ports, MessagesRole& messages, MainWindowRole& mainWindow)
    : Form(ports.Windows(), "frmSelect"), ports_(ports), messages_(messages), mainWindow_(mainWindow) {
  SetDialogFrame();
  SetStartUpPosition(StartUpPosition::CenterScreen);
  Move(0, 0, 7410, 4290);
  // The size is that of the inside: with the frame counted in, the bottom buttons fall
  // below the window's edge.
  SetClientSized(true);

  lblAvailable = Add<Label>("lblAvailable", 150, 150, 1920, 240, "Available:");
  lblAvailable->SetFont("MS Sans Serif", 9.75);
  lstAvailable = Add<ListBox>("lstAvailable", 150, 600, 1995, 3540);
  lstAvailable->SetMultiSelect(MultiSelect::Extended);
  cmdSelectAll = Add<Button>("cmdSelectAll", 2325, 600, 1500, 375, "<-- &Select all");
  cmdUnselectAll = Add<Button>("cmdUnselectAll", 2325, 1080, 1500, 375, "<-- &Unselect all");
  cmdAdd = Add<Button>("cmdAdd", 2325, 1950, 1500, 375, "&Add -->");
  cmdRemove = Add<Button>("cmdRemove", 2325, 2430, 1500, 375, "&Remove <--");
  cmdAddAll = Add<Button>("cmdAddAll", 2325, 3225, 1500, 375, "A&dd all -->");
  cmdRemoveAll = Add<Button>("cmdRemoveAll", 2325, 3750, 1500, 375, "R&emove all <--");
  lblSelected = Add<Label>("lblSelected", 3975, 150, 1920, 240, "Selected:");
  lblSelected->SetFont("MS Sans Serif", 9.75);
  lstSelected = Add<ListBox>("lstSelected", 3975, 600, 1995, 3540);
  lstSelected->SetMultiSelect(MultiSelect::Extended);
  cmdOK = Add<Button>("cmdOK", 6150, 150, 1095, 375, "OK");
  cmdOK->SetDefault(true);
  cmdCancel = Add<Button>("cmdCancel", 6150, 630, 1095, 375, "Cancel");
  cmdCancel->SetCancel(true);

  cmdAdd->OnClick = [this] { cmdAdd_Click(); };
  lstAvailable->OnDblClick = [this] { cmdAdd_Click(); };
  cmdAddAll->OnClick = [this] { cmdAddAll_Click(); };
  cmdRemove->OnClick = [this] { cmdRemove_Click(); };
  lstSelected->OnDblClick = [this] { cmdRemove_Click(); };
  cmdRemoveAll->OnClick = [this] { cmdRemoveAll_Click(); };
  cmdSelectAll->OnClick = [this] { cmdSelectAll_Click(); };
  cmdUnselectAll->OnClick = [this] { cmdUnselectAll_Click(); };
  cmdOK->OnClick = [this] { cmdOK_Click(); };
  cmdCancel->OnClick = [this] { cmdCancel_Click(); };
}

std::optional<std::vector<std::string>> frmSelect::Choose(const std::string& title,
                                                          const std::vector<std::string>& source,
                                                          const std::vector<std::string>& selection) {
  {
    // The busy pointer lasts only while the lists are filled; it is gone before the window is
    // shown.
    BusyPointer busy(ports_.Dialog());
    SetCaption("Select " + title + "...");
    Load();
    lstAvailable->Clear();
    lstSelected->Clear();
    // A source entry that appears twice lands twice on the same side; selection items missing from
    // source appear in neither list, so OK drops them.
    for (const std::string& entry : source) {
      const bool chosen = std::find(selection.begin(), selection.end(), entry) != selection.end();
      (chosen ? lstSelected : lstAvailable)->AddItem(entry);
    }
  }

  // Reset for each showing, so a window closed without OK gives nothing.
  accepted_ = false;
  mainWindow_.ShowModal(*this);
  std::optional<std::vector<std::string>> result;
  if (accepted_) result = lstSelected->Items();
  // The window is hidden by now, so Visible() is false and Form_Unload lets this unload through.
  Unload(CloseReason::ProgramClose);
  return result;
}

void frmSelect::cmdAdd_Click() { MoveEntries(*lstAvailable, *lstSelected, false); }
void frmSelect::cmdAddAll_Click() { MoveEntries(*lstAvailable, *lstSelected, true); }
void frmSelect::cmdRemove_Click() { MoveEntries(*lstSelected, *lstAvailable, false); }
void frmSelect::cmdRemoveAll_Click() { MoveEntries(*lstSelected, *lstAvailable, true); }

void frmSelect::cmdSelectAll_Click() {
  // These highlight or clear every left-hand entry without moving any; Add then moves the
  // highlighted ones.
  for (int i = 0; i < lstAvailable->ListCount(); ++i) lstAvailable->SetSelected(i, true);
}

void frmSelect::cmdUnselectAll_Click() {
  for (int i = 0; i < lstAvailable->ListCount(); ++i) lstAvailable->SetSelected(i, false);
}

void frmSelect::cmdOK_Click() {
  accepted_ = true;
  Hide();
}

void frmSelect::cmdCancel_Click() {
  accepted_ = false;
  Hide();
}

void frmSelect::Form_QueryUnload(CloseReason reason, bool& cancel) {
  // A close the messages role refuses for its reason is cancelled.
  if (messages_.RefuseAbnormalClose(reason)) cancel = true;
}

void frmSelect::Form_Unload(bool& cancel) {
  // The close box cancels; the caller unloads the window once it has read it.
  if (Visible()) {
    cmdCancel_Click();
    cancel = true;
  }
}

}  // namespace elark
