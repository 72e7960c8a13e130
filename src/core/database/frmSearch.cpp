/*
 * Builds the database search dialog and turns its chosen field and search text into a new play
 * list. Form_Load fills the field list. On the Find button, cmdFind_Click shows a busy pointer
 * around Find, which asks the store about one field through SearchField, or about every listed
 * field at once, and hands the file names to the play list as its whole new content. A store
 * failure is reported to the user and counts as no matches, so the empty play list then also
 * brings the no-match notice.
 */
#include "core/database/frmSearch.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "core/services/PlayList.h"
#include "core/services/Roles.h"
#include "core/shared/basUtils.h"
#include "core/ui/Scopes.h"
#include "store/TinyDB.h"
#include "text/Text.h"

namespace elark {

frmSearch::frmSearch(PortsRole& ports, MessagesRole& messages, StoreRole& store, PlayList& playList)
    : Form(ports.Windows(), "frmSearch"), ports_(ports), messages_(messages), store_(store), playList_(playList) {
  SetCaption("Database Search");
  SetDialogFrame();
  SetStartUpPosition(StartUpPosition::CenterOwner);
  Move(0, 0, 5265, 2700);
  // The size is that of the inside: with the frame counted in, the bottom buttons fall
  // below the window's edge.
  SetClientSized(true);

  lblField = Add<Label>("lblField", 150, 300, 1590, 315, "Fi&eld to Search:");
  lblField->SetFont("MS Sans Serif", 9.75);
  cboFields = Add<ComboBox>("cboFields", 1950, 300, 3210, 360);
  cboFields->SetStyle(ComboStyle::DropDownList);
  cboFields->SetSorted(true);
  cboFields->SetFont("MS Sans Serif", 9.75);
  lblFind = Add<Label>("lblFind", 150, 825, 1590, 315, "&Find What:");
  lblFind->SetFont("MS Sans Serif", 9.75);
  txtFind = Add<TextBox>("txtFind", 1950, 825, 3210, 390);
  txtFind->SetMaxLength(40);
  lblRefreshInfo = Add<Label>("lblRefreshInfo", 150, 1425, 5025, 540,
                              "To cancel the search results, use the \"Refresh\" button on the play list window.");
  lblRefreshInfo->SetFont("MS Sans Serif", 9.75);
  cmdFind = Add<Button>("cmdFind", 2325, 2175, 1620, 375, "Create &Play List");
  cmdFind->SetDefault(true);
  cmdClose = Add<Button>("cmdClose", 4080, 2175, 1095, 375, "Close");
  cmdClose->SetCancel(true);

  txtFind->OnKeyPress = [this](int& key) { txtFind_KeyPress(key); };
  cmdFind->OnClick = [this] { cmdFind_Click(); };
  cmdClose->OnClick = [this] { cmdClose_Click(); };
}

void frmSearch::Form_Load() {
  // Emptied first so that loading the form again does not list each field twice; Filename is the
  // field chosen at start, picked by the index where the sorted list placed it.
  cboFields->Clear();
  cboFields->AddItem("Filename");
  cboFields->SetListIndex(cboFields->NewIndex());
  // kAllFields goes in the list as an ordinary item; Find tells it apart only by its text.
  for (const char* field : {"Artist", "Title", "Comment", kAllFields}) cboFields->AddItem(field);
}

void frmSearch::txtFind_KeyPress(int& keyAscii) {
  const std::string text = txtFind->Text();
  // The selection's end as a byte position, taken before both ends are turned into character
  // counts for FilterKeyPress.
  const int selEnd = txtFind->SelStart() + txtFind->SelLength();
  KeyPressState state;
  state.KeyAscii = keyAscii;
  state.Text = text;
  state.SelStart = int(CharsBefore(text, std::size_t(txtFind->SelStart())));
  state.SelLength = int(CharsBefore(text, std::size_t(selEnd))) - state.SelStart;
  // FilterKeyPress may change or cancel the key through KeyAscii and may rewrite the text; the box
  // and caret are touched only when the text really changed, so an ordinary key keeps its
  // selection.
  FilterKeyPress(state, false, true, ports_.Dialog());
  keyAscii = state.KeyAscii;
  if (state.Text != text) {
    txtFind->SetText(state.Text);
    // The caret comes back as a character count and is turned back into a byte offset for the box.
    txtFind->SetSelStart(int(BytesBefore(state.Text, std::size_t(state.SelStart))));
  }
}

std::vector<std::string> frmSearch::SearchField(const std::string& fieldName) {
  try {
    // The text is a bound value, matched literally whatever characters it holds.
    return store_.Db().Collect("Filename", fieldName, "HasLike", txtFind->Text());
  } catch (const std::exception& e) {
    // The field name in the message tells which search failed when every field is searched one by
    // one.
    messages_.Message("Search operation failed - " + fieldName + '\n' + e.what(), MsgIcon::Exclamation);
    return {};
  }
}

void frmSearch::RemoveDuplicateEntries(std::vector<std::string>& names) {
  // std::unique below removes only neighbours equal byte for byte, so the sort is what brings
  // duplicates together; stable_sort keeps names that SortsBefore ranks alike in their found
  // order.
  std::stable_sort(names.begin(), names.end(), ListControl::SortsBefore);
  // Sorted, equal names stand next to each other.
  names.erase(std::unique(names.begin(), names.end()), names.end());
}

void frmSearch::cmdFind_Click() {
  {
    // The busy pointer lives only for the search, so it is gone before the no-match message
    // appears.
    BusyPointer busy(ports_.Dialog());
    Find();
  }
  if (playList_.Count() == 0) messages_.Message("No records match search criteria.", MsgIcon::Information);
}

void frmSearch::Find() {
  std::vector<std::string> found;
  const int chosen = cboFields->ListIndex();
  // With nothing chosen the field name is empty and is searched as such.
  const std::string field = chosen < 0 ? std::string() : cboFields->List(chosen);
  if (field != kAllFields) {
    found = SearchField(field);
  } else {
    std::vector<std::string> fields;
    // Every listed field but the all-fields entry: Filename, Artist, Title and Comment, as
    // Form_Load fills the list.
    for (const std::string& f : cboFields->Items())
      if (f != kAllFields) fields.push_back(f);
    // One pass over the records for every field together; should the store fail, each
    // field is searched and told about on its own.
    try {
      // The views point into fields, which lives until the end of this branch.
      std::vector<std::string_view> where(fields.begin(), fields.end());
      found = store_.Db().CollectAny("Filename", where, "HasLike", txtFind->Text());
    } catch (const std::exception&) {
      found.clear();
      for (const std::string& f : fields) {
        std::vector<std::string> some = SearchField(f);
        found.insert(found.end(), some.begin(), some.end());
      }
    }
    // The fallback names a file once for each field it matches in; duplicates are removed for both
    // ways alike.
    RemoveDuplicateEntries(found);
  }
  // The result replaces the play list as a whole.
  playList_.Replace(std::move(found));
}

void frmSearch::cmdClose_Click() { Unload(CloseReason::ProgramClose); }

void frmSearch::Form_QueryUnload(CloseReason reason, bool& cancel) {
  // Only ever sets cancel, so a veto given elsewhere for this unload is kept.
  if (messages_.RefuseAbnormalClose(reason)) cancel = true;
}

}  // namespace elark
