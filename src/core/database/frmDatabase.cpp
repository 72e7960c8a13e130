#include "core/database/frmDatabase.h"

#include <exception>

#include "core/Failures.h"
#include "core/database/frmCategory.h"
#include "core/ports/PlatformError.h"
#include "core/services/Roles.h"
#include "core/shared/basUtils.h"
#include "core/ui/Scopes.h"
#include "store/TinyDB.h"
#include "text/Text.h"

namespace elark {

frmDatabase::frmDatabase(PortsRole& ports, MessagesRole& messages, StoreRole& store, frmCategory& picker)
    : Form(ports.Windows(), "frmDatabase"),
      ports_(ports),
      messages_(messages),
      store_(store),
      picker_(picker) {
  SetCaption("frmDatabase");
  SetDialogFrame();
  SetStartUpPosition(StartUpPosition::CenterOwner);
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

  lblFilename = label("lblFilename", 150, "&Filename:");
  txtFilename = Add<TextBox>("txtFilename", 1500, 150, 3900, 390);
  greyed(txtFilename);
  txtFilename->SetMaxLength(250);
  lblCategory = label("lblCategory", 750, "Cate&gory:");
  txtCategory = Add<TextBox>("txtCategory", 1500, 750, 3375, 390);
  greyed(txtCategory);
  cmdSelectCategory = Add<Button>("cmdSelectCategory", 5025, 750, 375, 375, "...");
  cmdSelectCategory->SetToolTipText("Select Category...");
  lblArtist = label("lblArtist", 1350, "&Artist:");
  txtArtist = Add<TextBox>("txtArtist", 1500, 1350, 3900, 390);
  txtArtist->SetMaxLength(40);
  lblTitle = label("lblTitle", 1950, "&Title:");
  txtTitle = Add<TextBox>("txtTitle", 1500, 1950, 3900, 390);
  txtTitle->SetMaxLength(40);
  lblComment = label("lblComment", 2550, "Co&mment:");
  txtComment = Add<TextBox>("txtComment", 1500, 2520, 3900, 390);
  txtComment->SetMaxLength(80);
  // Wide enough for "<< Previous" at every scale.
  cmdPrevious = Add<Button>("cmdPrevious", 150, 3120, 1215, 375, "<< &Previous");
  cmdNext = Add<Button>("cmdNext", 1455, 3120, 1215, 375, ">> &Next");
  cmdSave = Add<Button>("cmdSave", 3120, 3120, 1095, 375, "&Save");
  cmdSave->SetEnabled(false);
  cmdClose = Add<Button>("cmdClose", 4350, 3120, 1095, 375, "&Close");
  cmdClose->SetCancel(true);  // Escape closes, asking about unsaved changes as Close does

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

TinyDB& frmDatabase::db() const { return store_.Db(); }

void frmDatabase::Guarded(const std::function<void()>& work) {
  try {
    work();
  } catch (const std::exception& e) {
    messages_.Message(e.what(), MsgIcon::Stop, "Error");
  }
}

void frmDatabase::Form_Load() {
  record_.reset();
  // Every opening starts empty, unchanged and with both directions open.
  {
    EventsHeld loading(loading_);
    for (TextBox* box : {txtFilename, txtCategory, txtArtist, txtTitle, txtComment}) box->SetText("");
  }
  SetCaption("frmDatabase");
  cmdSave->SetEnabled(false);
  cmdPrevious->SetEnabled(true);
  cmdNext->SetEnabled(true);
}

void frmDatabase::Form_Activate() {
  if (!recordToShow_) return;  // later activations (the picker closing) keep the record
  const std::variant<std::string, SoundRecord> which = *recordToShow_;
  recordToShow_.reset();
  record_.reset();
  bool shown = false;
  IgnoreFailureOf("a record that cannot be read is told as one that is not there", [&] {
    const SoundRecord* record = std::get_if<SoundRecord>(&which);
    std::optional<SoundRecord> found = record ? ReadSound(db(), *record) : FindSound(db(), std::get<std::string>(which));
    if (found) {
      ShowRecord(*found);
      shown = true;
    }
  });
  if (shown) return;
  messages_.Message("Unable to find record.", MsgIcon::Exclamation);
  Unload(CloseReason::ProgramClose);
}

void frmDatabase::ShowRecord(const SoundRecord& record) {
  // The editor walks the store from the record it shows; it stands there itself.
  if (!db().MoveToId(record.id)) throw PlatformError("Unable to find record.");
  record_ = record;
  SetCaption("Database Editor - Record: " + std::to_string(db().RecordNumber() + 1));
  txtFilename->SetText(record.Filename);
  picker_.SyncNames();
  txtCategory->SetText(picker_.CategoryName(record.Category));
  EventsHeld loading(loading_);
  txtArtist->SetText(record.Artist);
  txtTitle->SetText(record.Title);
  txtComment->SetText(record.Comment);
}

const SoundRecord& frmDatabase::Shown() const {
  if (!record_) throw PlatformError("There is no current record.");
  return *record_;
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
  FilterKeyPress(state, false, true, ports_.Dialog());
  keyAscii = state.KeyAscii;
  if (state.Text != text) {
    box.SetText(state.Text);
    box.SetSelStart(BytesBefore(state.Text, state.SelStart));
  }
}

void frmDatabase::cmdSave_Click() {
  // What the user typed is taken now, for the record the editor shows.
  Save(Shown(), txtArtist->Text(), txtTitle->Text(), txtComment->Text());
}

void frmDatabase::Save(const SoundRecord& record, const std::string& artist, const std::string& title,
                       const std::string& comment) {
  // Written by the record's identity, wherever other work has taken the store. One
  // write: the three fields are saved together or not at all.
  cmdSave->SetEnabled(false);
  try {
    SaveSoundDetails(db(), record, artist, title, comment);
  } catch (...) {
    cmdSave->SetEnabled(true);  // still unsaved
    throw;
  }
  if (record_ && record_->id == record.id) {
    record_->Artist = artist;
    record_->Title = title;
    record_->Comment = comment;
  }
}

bool frmDatabase::ConfirmSaveRecord() {
  if (!cmdSave->Enabled()) return true;
  // Fixed before the question: the answer is about this record and these texts.
  const SoundRecord record = Shown();
  const std::string artist = txtArtist->Text(), title = txtTitle->Text(), comment = txtComment->Text();
  const MsgAnswer answer =
      messages_.Message("Save changes to this record?", MsgIcon::Question, "", MsgButtons::YesNoCancel);
  cmdSave->SetEnabled(false);
  switch (answer) {
    case MsgAnswer::Yes:
      Save(record, artist, title, comment);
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
  // The walk starts from the record shown, not from wherever the store was left.
  if (!db().MoveToId(Shown().id)) throw PlatformError("Unable to find record.");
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
  ShowRecord(CurrentSound(db()));
}

void frmDatabase::cmdNext_Click() { Step(true); }
void frmDatabase::cmdPrevious_Click() { Step(false); }

void frmDatabase::cmdSelectCategory_Click() {
  // Over the editor, which already keeps the main window out of the top band.
  // The record is the one shown when the picker opened, whatever ran while it was up.
  const SoundRecord record = Shown();
  const std::optional<int> chosen = picker_.Choose(*this);
  if (!chosen) return;
  // The category is stored at once; it does not wait for Save.
  SaveSoundCategory(db(), record, *chosen);
  if (record_ && record_->id == record.id) record_->Category = *chosen;
  txtCategory->SetText(picker_.CategoryName(*chosen));
}

void frmDatabase::cmdClose_Click() { Unload(CloseReason::ProgramClose); }

void frmDatabase::Form_QueryUnload(CloseReason reason, bool& cancel) {
  if (messages_.RefuseAbnormalClose(reason)) cancel = true;
}

void frmDatabase::Form_Unload(bool& cancel) {
  // Every way of closing asks about unsaved changes first.
  try {
    if (!ConfirmSaveRecord()) cancel = true;
  } catch (const std::exception& e) {
    messages_.Message(e.what(), MsgIcon::Stop, "Error");
  }
}

}  // namespace elark
