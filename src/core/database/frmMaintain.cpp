#include "core/database/frmMaintain.h"

#include <cmath>
#include <exception>

#include "core/Failures.h"
#include "core/database/DatabaseController.h"
#include "core/database/basDatabase.h"
#include "core/ports/MediaDevice.h"
#include "core/services/Roles.h"
#include "core/shared/basUtils.h"
#include "core/ui/ResourceIds.h"
#include "core/ui/Scopes.h"
#include "store/TinyDB.h"
#include "text/Text.h"

namespace elark {

namespace {

constexpr int kDeleteKey = 46;
constexpr Colour kRed = 0x0000FF;
// A dark amber: pure yellow cannot be read on the light grey of the window.
constexpr Colour kYellow = 0x005C7A;
constexpr Colour kBlue = 0xFF0000;

// Characters besides the backslash and the full stop that Windows file names cannot hold.
bool HoldsForbiddenCharacter(const std::string& name) {
  for (unsigned char c : name)
    if (c < 32 || c == 127 || std::string_view("/:*?\"<>|").find(char(c)) != std::string_view::npos) return true;
  return false;
}

// The extension a renamed file keeps: from the last full stop of its name, or, for a
// name without one, the three characters its media type is known by.
std::string KeptExtension(const std::string& path) {
  const std::string name = SplitPath(path, true);
  const auto dot = name.rfind('.');
  if (dot != std::string::npos) return name.substr(dot);
  return name.size() > 3 ? name.substr(name.size() - 3) : name;
}

// The record a line of the database list stands for, as the editor takes it.
SoundRecord MaintainedRecord(std::int64_t id, const std::string& name) {
  SoundRecord record;
  record.id = id;
  record.Filename = name;
  return record;
}

}  // namespace

frmMaintain::frmMaintain(PortsRole& ports, MessagesRole& messages, SettingsRole& settings, StoreRole& store,
                         MainWindowRole& mainWindow, StateRole& state, DatabaseController& database)
    : Form(ports.Windows(), "frmMaintain"),
      ports_(ports),
      messages_(messages),
      settings_(settings),
      store_(store),
      mainWindow_(mainWindow),
      state_(state),
      database_(database),
      mciMaintain_(ports.Media().NewDevice()),
      maintain_(ports, messages, settings, store, mainWindow, *mciMaintain_, lists_) {
  SetCaption("Maintain Database");
  SetIcon(ELARK_RES_ICON);
  SetBorderStyle(BorderStyle::FixedSingle);
  SetMaxButton(false);
  SetKeyPreview(true);
  SetStartUpPosition(StartUpPosition::CenterScreen);
  Move(0, 0, 6030, 6555);
  // The size is that of the inside: with the frame counted in, the lists' lower ends
  // fall below the window's edge.
  SetClientSized(true);
  SetFont("MS Sans Serif", 8.25, true);

  auto label = [this](const std::string& name, int left, int top, int width, const std::string& text) {
    Label* l = Add<Label>(name, left, top, width, 240, text);
    l->SetFont("MS Sans Serif", 9.75);
    return l;
  };
  auto number = [&](const std::string& name, int left, int top, int width, const std::string& text, Colour colour) {
    Label* l = label(name, left, top, width, text);
    l->SetAlignment(Alignment::Right);
    l->SetForeColor(colour);
    return l;
  };

  fileMaintain = Add<FileListBox>("fileMaintain", 2550, 75, 1065, 675);
  fileMaintain->SetVisible(false);
  lblFilesInfo = label("lblFilesInfo", 150, 150, 690, "Files:");
  lblFiles = number("lblFiles", 1125, 150, 690, "0", kRed);
  lblSizeInfo = label("lblSizeInfo", 3825, 150, 615, "Size:");
  lblSize = number("lblSize", 4500, 150, 1290, "0", kYellow);
  lblPositionInfo = label("lblPositionInfo", 150, 525, 990, "Position:");
  lblPosition = number("lblPosition", 1200, 525, 615, "0.0", kBlue);
  lblLengthInfo = label("lblLengthInfo", 3825, 525, 840, "Length:");
  lblLength = number("lblLength", 5175, 525, 615, "0.0", kBlue);
  slider = Add<Slider>("slider", 150, 975, 4665, 480);
  slider->SetRange(0, 100);

  f3dReview = Add<Frame>("f3dReview", 150, 1725, 2790, 4665, "Review List");
  const Font plain{"MS Sans Serif", 8.25};
  auto inside = [&](Control* c) {
    c->SetFont(plain);
    return c;
  };
  cmdAdd = Add<Button>("cmdAdd", 150, 315, 1095, 375, "&Add", f3dReview);
  inside(cmdAdd)->SetEnabled(false);
  chkDisplay = Add<CheckBox>("chkDisplay", 1545, 315, 1095, 285, "Ed&it.", f3dReview);
  chkDisplay->SetFont("MS Sans Serif", 9.75);
  chkDisplay->SetValue(1);
  chkDisplay->SetToolTipText("Display newly added records.");
  cmdDelete = Add<Button>("cmdDelete", 150, 795, 1095, 375, "&Delete", f3dReview);
  inside(cmdDelete)->SetEnabled(false);
  cmdRename = Add<Button>("cmdRename", 1545, 795, 1095, 375, "R&ename", f3dReview);
  inside(cmdRename)->SetEnabled(false);
  lstFiles = Add<ListBox>("lstFiles", 150, 1350, 2490, 3150, {}, f3dReview);
  inside(lstFiles);  // in the order of its names, which sort themselves
  // Both lists hold no names: they draw them from the lists the window owns, and the
  // database list keeps the user's choice in its names' own flags.
  lstFiles->ShowItemsOf(
      0, [this](int i) { return lists_.review.At(i); },
      [this](std::string_view prefix) { return lists_.review.FindPrefix(prefix); });

  f3dDatabase = Add<Frame>("f3dDatabase", 3075, 1725, 2790, 4665, "Database");
  cmdReview = Add<Button>("cmdReview", 150, 390, 1095, 375, "< &Review", f3dDatabase);
  inside(cmdReview)->SetEnabled(false);
  cmdDetails = Add<Button>("cmdDetails", 1545, 390, 1095, 375, "De&tails...", f3dDatabase);
  inside(cmdDetails)->SetEnabled(false);
  lstDatabase = Add<ListBox>("lstDatabase", 150, 960, 2490, 3540, {}, f3dDatabase);
  inside(lstDatabase);
  lstDatabase->SetMultiSelect(MultiSelect::Extended);
  lstDatabase->ShowItemsOf(
      0, [this](int i) { return lists_.database.At(i); }, nullptr, &lists_.database.Choices());
  lists_.review.SetOnChanged(
      [this](ShownNames::Change what, int index) { ShowList(*lstFiles, lists_.review, what, index); });
  lists_.database.SetOnChanged(
      [this](ShownNames::Change what, int index) { ShowList(*lstDatabase, lists_.database, what, index); });
  maintain_.SetOnPreviewChanged([this] { ShowPreview(); });

  tmrUpdate = AddTimer("tmrUpdate", 50, true);

  tmrUpdate->OnTimer = [this] { tmrUpdate_Timer(); };
  lstFiles->OnClick = [this] { lstFiles_Click(); };
  cmdAdd->OnClick = [this] { cmdAdd_Click(); };
  cmdDelete->OnClick = [this] { cmdDelete_Click(); };
  cmdRename->OnClick = [this] { cmdRename_Click(); };
  cmdReview->OnClick = [this] { cmdReview_Click(); };
  cmdDetails->OnClick = [this] { cmdDetails_Click(); };
}

frmMaintain::~frmMaintain() = default;

void frmMaintain::ShowList(ListBox& box, const ShownNames& names, ShownNames::Change what, int index) {
  EventsHeld showing(showing_);
  switch (what) {
    case ShownNames::Change::Inserted:
      box.ItemInsertedAt(index);
      return;  // the list makes room for it as the names did, the choice included
    case ShownNames::Change::Removed:
      box.ItemRemovedAt(index);
      return;
    case ShownNames::Change::Reset:
      box.ShowCount(names.Count());
      break;
    case ShownNames::Change::Selection:
      break;
  }
  if (box.GetMultiSelect() == MultiSelect::None) {
    const int chosen = names.FirstSelected();
    if (box.ListIndex() != chosen) box.SetListIndex(chosen);
    return;
  }
  // The list keeps its choice in the names' flags: it only shows what changed there.
  if (what == ShownNames::Change::Selection) box.ChoiceShown(index);
}

void frmMaintain::ShowPreview() {
  const PreviewShown& shown = maintain_.Preview();
  lblSize->SetCaption(shown.size);
  lblPosition->SetCaption(shown.position);
  lblLength->SetCaption(shown.length);
  slider->SetValue(shown.slider);
}

std::string frmMaintain::SelectedReviewFile() const {
  const int i = lists_.review.FirstSelected();
  return i < 0 ? std::string() : std::string(lists_.review.At(i));
}

std::string frmMaintain::LocateSelected() {
  const std::string path = LocateMediaFile(SelectedReviewFile(), settings_.Live().MediaTypes, ports_.Dialog());
  if (path.empty()) messages_.Message("Unable to the locate the selected file.", MsgIcon::Exclamation);
  return path;
}

void frmMaintain::UpdateMaintainButtons() {
  lblFiles->SetCaption(std::to_string(lists_.review.Count()));
  const bool reviewSelected = lists_.review.FirstSelected() >= 0;
  cmdAdd->SetEnabled(reviewSelected);
  cmdDelete->SetEnabled(reviewSelected);
  cmdRename->SetEnabled(reviewSelected);
  cmdDetails->SetEnabled(lists_.database.Count() > 0);
  cmdReview->SetEnabled(lists_.database.SelCount() > 0);
}

void frmMaintain::tmrUpdate_Timer() {
  UpdateMaintainButtons();
  maintain_.FollowPreview();
}

void frmMaintain::SelectFirstReviewFile() {
  if (lists_.review.Count() > 0) ChooseReviewFile(0);
}

void frmMaintain::ChooseReviewFile(int index) {
  if (lists_.review.FirstSelected() == index) return;
  lists_.review.SelectOnly(index);
  PreviewChosen();
}

void frmMaintain::lstFiles_Click() {
  if (showing_) return;
  // The user's choice; a click on the chosen entry plays it again.
  lists_.review.SelectOnly(lstFiles->ListIndex());
  PreviewChosen();
}

void frmMaintain::PreviewChosen() {
  std::string path;
  if (!lists_.reviewing) {
    const std::vector<MediaType>& types = settings_.Live().MediaTypes;
    try {
      path = LocateMediaFile(SelectedReviewFile(), types, ports_.Dialog());
      const std::string device = MciDeviceFor(path, types);
      if (!device.empty()) {
        maintain_.OpenPreview(path, device);
      } else {
        const std::string player = PlayerFor(path, types, ports_.Files(), ports_.Dialog());
        if (!player.empty()) ports_.ShellPort().StartProgramNoFocus(player + " \"" + path + "\"");
      }
    } catch (const std::exception& e) {
      messages_.Message(std::string("Unable to play the selected file.") + '\n' + e.what(), MsgIcon::Exclamation);
    }
  }
  SetCaption(path);
}

void frmMaintain::cmdAdd_Click() {
  const int reviewed = lists_.review.FirstSelected();
  if (reviewed < 0) return;
  const std::string name(lists_.review.At(reviewed));
  ListedName added;
  try {
    added = maintain_.AddRecord(name);
  } catch (const std::exception& e) {
    // Nothing moves: the file stays for review and the database list is as it was.
    messages_.Message("Unable to add " + name + " to the database." + '\n' + e.what(), MsgIcon::Exclamation);
    return;
  }
  lists_.database.SetSelected(lists_.database.Add(added), true);
  lists_.review.RemoveAt(reviewed);
  maintain_.ClosePreview();
  if (chkDisplay->Value() == 1) database_.EditRecord(MaintainedRecord(added.id, added.name), false, *this);
  SelectFirstReviewFile();
}

void frmMaintain::cmdDelete_Click() {
  const std::string name = SelectedReviewFile();  // the entry the question is about
  const std::string path = LocateSelected();
  if (path.empty()) return;
  if (messages_.Message("Delete " + path + "?", MsgIcon::Question, "", MsgButtons::YesNo) != MsgAnswer::Yes) return;
  try {
    maintain_.ClosePreview();
    ports_.Files().Delete(path);
    lists_.review.RemoveAt(lists_.review.IndexOf(name));
    SelectFirstReviewFile();
  } catch (const std::exception& e) {
    messages_.Message(std::string("Unable to DELETE the selected file.") + '\n' + e.what(), MsgIcon::Exclamation);
  }
}

void frmMaintain::cmdRename_Click() {
  const std::string name = SelectedReviewFile();  // the entry the question is about
  const std::string path = LocateSelected();
  if (path.empty()) return;
  const std::optional<std::string> asked =
      ports_.Dialog().InputBox("Enter the new name for the file " + SplitPath(path, true) + " (do not " +
                                   "specify the file's folder or extension):",
                               "Rename File", "");
  const std::string answer = TrimSpaces(asked.value_or(""));
  if (answer.find('\\') != std::string::npos) {
    messages_.Message("The folder was specified.", MsgIcon::Stop, "Error");
    return;
  }
  if (answer.find('.') != std::string::npos) {
    messages_.Message("The file extension was specified.", MsgIcon::Stop, "Error");
    return;
  }
  if (HoldsForbiddenCharacter(answer)) {
    messages_.Message("A file name cannot hold any of the characters / : * ? \" < > | or a control character.",
                      MsgIcon::Stop, "Error");
    return;
  }
  if (answer.empty()) return;
  try {
    maintain_.ClosePreview();
    const std::string renamed = answer + KeptExtension(path);
    // The platform refuses a name that is taken: no file is ever replaced.
    ports_.Files().Rename(path, SplitPath(path, false) + renamed);
    lists_.review.RemoveAt(lists_.review.IndexOf(name));
    ChooseReviewFile(lists_.review.Add({DatabaseFileName(renamed), 0}));
  } catch (const std::exception& e) {
    messages_.Message(std::string("Unable to RENAME the selected file.") + '\n' + e.what(), MsgIcon::Exclamation);
  }
}

void frmMaintain::cmdReview_Click() {
  ProgressShown progress(messages_, "Reviewing, please wait");
  MaintainLists& lists = lists_;
  lists.reviewing = true;
  // The review ends however the review ends (and the progress closes after it).
  struct Done {
    MaintainLists& lists;
    ~Done() { lists.reviewing = false; }
  } done{lists};
  TinyDB& db = store_.Db();
  int i = 0;
  while (i < lists.database.Count()) {
    if (!lists.database.IsSelected(i)) {
      ++i;
      continue;
    }
    const ListedName entry = lists.database.Entry(i);
    // The record the scan found or Add made, by its identity; one that is not there
    // (gone meanwhile) only moves the name, and no other record is touched.
    const std::optional<TinyDB::Row> live = db.ReadRow(entry.id);
    if (live && live->values.at(0) == entry.name) db.DeleteRow(entry.id, entry.name);
    lists.database.RemoveAt(i);
    lists.review.Add({entry.name, 0});
  }
}

void frmMaintain::cmdDetails_Click() {
  const ShownNames& names = lists_.database;
  const int chosen = names.FirstSelected();
  if (chosen >= 0) {
    const ListedName entry = names.Entry(chosen);
    database_.EditRecord(MaintainedRecord(entry.id, entry.name), true, *this);
    return;
  }
  // Nothing chosen: the editor opens on the first live record, ready to walk on.
  const std::optional<TinyDB::Row> first = store_.Db().FirstRow();
  if (first) database_.EditRecord(MaintainedRecord(first->id, first->values.at(0)), true, *this);
}

void frmMaintain::Form_Load() {
  holding_ = std::make_unique<StateRole::Exclusive>(state_, "Maintain Database window");
  if (!maintain_.ReconcileDatabase()) Unload(CloseReason::ProgramClose);
}

void frmMaintain::Form_KeyDown(int& keyCode, int /*shift*/) {
  if (keyCode == kDeleteKey) cmdDelete_Click();
}

void frmMaintain::Form_QueryUnload(CloseReason reason, bool& cancel) {
  if (messages_.RefuseAbnormalClose(reason)) cancel = true;
}

void frmMaintain::Form_Unload(bool& /*cancel*/) {
  // However the close ends, the database is free again afterwards.
  struct Release {
    std::unique_ptr<StateRole::Exclusive>& h;
    ~Release() { h.reset(); }
  } release{holding_};
  if (!Visible()) return;  // the scan failed while loading: nothing to put back
  maintain_.ClosePreview();
  database_.CloseDatabase();
  TinyDB& db = store_.Db();
  // From here each step runs whatever became of the one before.
  IgnoreFailureOf("the rebuild runs without its progress window", [&] {
    db.SetProgressHook([this](const TinyDB::ProgressDisplay& display, bool working) {
      if (working)
        messages_.ShowProgress(display.text);
      else
        messages_.CloseProgress();
    });
    db.SetProgressDisplay(3000, 1000, "Updating database...", true);
  });
  IgnoreFailureOf("a database not rebuilt is still whole; opening it below tells the user what is wrong",
                  [&] { db.Rebuild(store_.DatabasePath(), "Filename"); });
  messages_.CloseProgress();
  IgnoreFailureOf("opening has told the user; the toolbar window comes back all the same",
                  [&] { database_.OpenDatabase(); });
  if (Form* main = mainWindow_.MainWindow()) {
    main->Show();
    mainWindow_.SetMainTopmost(true);
  }
}

}  // namespace elark
