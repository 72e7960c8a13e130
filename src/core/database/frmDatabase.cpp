#include "core/database/frmDatabase.h"

#include <exception>

#include "core/database/frmCategory.h"
#include "core/play/basUtils.h"
#include "core/services/Services.h"
#include "text/Text.h"

namespace elark {

namespace {

// Set while the editor fills its boxes, and cleared however the filling ends.
class LoadingFlag {
 public:
  explicit LoadingFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~LoadingFlag() { flag_ = false; }
  LoadingFlag(const LoadingFlag&) = delete;
  LoadingFlag& operator=(const LoadingFlag&) = delete;

 private:
  bool& flag_;
};

}  // namespace

frmDatabase::frmDatabase(Services& services, frmCategory& picker)
    : Form(services.Windows(), "frmDatabase"), services_(services), picker_(picker) {
  SetCaption("frmDatabase");
  SetDialogFrame();
  SetStartUpPosition(StartUpPosition::CenterOwner);
  SetOwner(services.MainWindow());
  Move(0, 0, 5535, 3690);
  // The size is that of the inside: with the frame counted in, the bottom row of
  // controls falls below the window's edge.
  SetClientSized(true);

  auto label = [this](const std::string& name, int top, const std::string& text) {
    Label* l = Add<Label>(name, 150, top, 1200, 315, text);
    l->SetFont("MS Sans Serif", 9.75);
    return l;
  };
  auto greyed = [](TextBox* t) {
    t->SetLocked(true);
    t->SetBackColor(kSystemButtonFace);
    t->SetForeColor(kSystemButtonText);
  };

  lblFilename = label("lblFilename", 150, "Filename:");
  txtFilename = Add<TextBox>("txtFilename", 1500, 150, 3900, 390);
  greyed(txtFilename);
  txtFilename->SetMaxLength(250);
  lblCategory = label("lblCategory", 750, "Category:");
  txtCategory = Add<TextBox>("txtCategory", 1500, 750, 3375, 390);
  greyed(txtCategory);
  cmdSelectCategory = Add<Button>("cmdSelectCategory", 5025, 750, 375, 375, "...");
  cmdSelectCategory->SetToolTipText("Select Category...");
  lblArtist = label("lblArtist", 1350, "Artist:");
  txtArtist = Add<TextBox>("txtArtist", 1500, 1350, 3900, 390);
  txtArtist->SetMaxLength(40);
  lblTitle = label("lblTitle", 1950, "Title:");
  txtTitle = Add<TextBox>("txtTitle", 1500, 1950, 3900, 390);
  txtTitle->SetMaxLength(40);
  lblComment = label("lblComment", 2550, "Comment:");
  txtComment = Add<TextBox>("txtComment", 1500, 2520, 3900, 390);
  txtComment->SetMaxLength(80);
  cmdPrevious = Add<Button>("cmdPrevious", 195, 3120, 1095, 375, "<< Previous");
  cmdNext = Add<Button>("cmdNext", 1425, 3120, 1095, 375, ">> Next");
  cmdSave = Add<Button>("cmdSave", 3120, 3120, 1095, 375, "Save");
  cmdSave->SetEnabled(false);
  cmdClose = Add<Button>("cmdClose", 4350, 3120, 1095, 375, "Close");

  for (TextBox* box : {txtArtist, txtTitle, txtComment}) {
    box->OnChange = [this] { txtField_Change(); };
    box->OnKeyPress = [this, box](int& key) { txtField_KeyPress(*box, key); };
  }
  cmdSelectCategory->OnClick = [this] { Guarded([this] { cmdSelectCategory_Click(); }); };
  cmdPrevious->OnClick = [this] { Guarded([this] { cmdPrevious_Click(); }); };
  cmdNext->OnClick = [this] { Guarded([this] { cmdNext_Click(); }); };
  cmdSave->OnClick = [this] { Guarded([this] { cmdSave_Click(); }); };
  cmdClose->OnClick = [this] { cmdClose_Click(); };
}

TinyDB& frmDatabase::db() const { return services_.tdbMain; }

void frmDatabase::Guarded(const std::function<void()>& work) {
  try {
    work();
  } catch (const std::exception& e) {
    services_.Message(e.what(), MsgIcon::Stop, "Error");
  }
}

void frmDatabase::Form_Load() {
  // Every opening starts empty, unchanged and with both directions open.
  {
    LoadingFlag loading(loading_);
    for (TextBox* box : {txtFilename, txtCategory, txtArtist, txtTitle, txtComment}) box->SetText("");
  }
  SetCaption("frmDatabase");
  cmdSave->SetEnabled(false);
  cmdPrevious->SetEnabled(true);
  cmdNext->SetEnabled(true);
}

void frmDatabase::Form_Activate() {
  if (!recordToShow_) return;  // later activations (the picker closing) keep the record
  const std::string name = *recordToShow_;
  recordToShow_.reset();
  try {
    db().Search("Filename", "=", name);
    if (!db().NoMatch()) {
      ShowRecord();
      return;
    }
  } catch (const std::exception&) {
  }
  services_.Message("Unable to find record.", MsgIcon::Exclamation);
  Unload(CloseReason::ProgramClose);
}

void frmDatabase::ShowRecord() {
  SetCaption("Database Editor - Record: " + std::to_string(db().RecordNumber() + 1));
  txtFilename->SetText(db().Field("Filename"));
  picker_.SyncNames();
  txtCategory->SetText(picker_.CategoryName(db().GetNumber("Category")));
  LoadingFlag loading(loading_);
  txtArtist->SetText(db().Field("Artist"));
  txtTitle->SetText(db().Field("Title"));
  txtComment->SetText(db().Field("Comment"));
}

void frmDatabase::txtField_Change() {
  if (!loading_) cmdSave->SetEnabled(true);
}

void frmDatabase::txtField_KeyPress(TextBox& box, int& keyAscii) {
  const std::string& text = box.Text();
  const int selEnd = box.SelStart() + box.SelLength();
  KeyPressState state;
  state.KeyAscii = keyAscii;
  state.Text = text;
  state.SelStart = CharsBefore(text, box.SelStart());
  state.SelLength = CharsBefore(text, selEnd) - state.SelStart;
  FilterKeyPress(state, false, true, services_.Dialog());
  keyAscii = state.KeyAscii;
  if (state.Text != text) {
    box.SetText(state.Text);
    box.SetSelStart(BytesBefore(state.Text, state.SelStart));
  }
}

void frmDatabase::cmdSave_Click() {
  cmdSave->SetEnabled(false);
  // One write: the three fields are saved together or not at all.
  db().SetFields({{"Artist", txtArtist->Text()}, {"Title", txtTitle->Text()}, {"Comment", txtComment->Text()}});
}

bool frmDatabase::ConfirmSaveRecord() {
  if (!cmdSave->Enabled()) return true;
  const MsgAnswer answer =
      services_.Message("Save changes to this record?", MsgIcon::Question, "", MsgButtons::YesNoCancel);
  cmdSave->SetEnabled(false);
  switch (answer) {
    case MsgAnswer::Yes:
      cmdSave_Click();
      return true;
    case MsgAnswer::No:
      return true;
    default:
      cmdSave->SetEnabled(true);
      return false;
  }
}

void frmDatabase::Step(bool forward) {
  if (!ConfirmSaveRecord()) return;
  const long long start = db().RecordNumber();
  // Marked records are passed over; the ends stop the walk.
  while (!(forward ? db().IsLast() : db().IsFirst())) {
    forward ? db().MoveNext() : db().MovePrevious();
    if (!db().IsDeleted()) break;
  }
  // Only marked records lay beyond: stay on the record we came from rather than
  // show one that is gone.
  if (db().IsDeleted()) {
    while (db().RecordNumber() != start) forward ? db().MovePrevious() : db().MoveNext();
  }
  ShowRecord();
}

void frmDatabase::cmdNext_Click() { Step(true); }
void frmDatabase::cmdPrevious_Click() { Step(false); }

void frmDatabase::cmdSelectCategory_Click() {
  // Over the editor, which already keeps the main window out of the top band.
  const std::optional<int> chosen = picker_.Choose();
  if (!chosen) return;
  // The category is stored at once; it does not wait for Save.
  db().Field("Category") = *chosen;
  txtCategory->SetText(picker_.CategoryName(*chosen));
}

void frmDatabase::cmdClose_Click() { Unload(CloseReason::ProgramClose); }

void frmDatabase::Form_QueryUnload(CloseReason reason, bool& cancel) {
  if (services_.RefuseAbnormalClose(reason)) cancel = true;
}

void frmDatabase::Form_Unload(bool& cancel) {
  // Every way of closing asks about unsaved changes first.
  try {
    if (!ConfirmSaveRecord()) cancel = true;
  } catch (const std::exception& e) {
    services_.Message(e.what(), MsgIcon::Stop, "Error");
  }
}

}  // namespace elark
