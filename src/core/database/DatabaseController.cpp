/*
 * Fronts the sound database. Lifecycle calls pass straight to a basDatabase built from the same
 * roles, and the windows are created on demand and kept in unique_ptr members. RegisterCommands
 * puts three toolbar keys on the command table; each is always allowed, leaves play mode and calls
 * back into this controller. The maintain and search windows are reused while loaded and replaced
 * once unloaded. The category picker is loaded on each request, and the record editor is created
 * once and loaded before each edit.
 */
#include "core/database/DatabaseController.h"

#include "core/database/basDatabase.h"
#include "core/services/Roles.h"

namespace elark {

DatabaseController::DatabaseController(PortsRole& ports, MessagesRole& messages, SettingsRole& settings,
                                       StoreRole& store, MainWindowRole& mainWindow, StateRole& state)
    : ports_(ports),
      messages_(messages),
      settings_(settings),
      store_(store),
      mainWindow_(mainWindow),
      state_(state),
      work_(ports, messages, settings, store, mainWindow) {}

void DatabaseController::RegisterCommands(CommandTable& table) {
  table.Register({.key = "DCREATE",
                  .toolTip = "Create Database",
                  .picture = 7,
                  .id = ButtonId::DCreate,
                  .gate = ButtonGate::Always,
                  .leavesPlayMode = true,
                  .handler = [this] { CreateDatabase(); }});
  table.Register({.key = "DMAINTAIN",
                  .toolTip = "Maintain Database...",
                  .picture = 8,
                  .id = ButtonId::DMaintain,
                  .gate = ButtonGate::Always,
                  .leavesPlayMode = true,
                  .handler = [this] {
                    // OnMaintained runs after every MaintainDatabase, even when the checks stopped
                    // it.
                    MaintainDatabase();
                    if (OnMaintained) OnMaintained();
                  }});
  table.Register({.key = "DDELETE",
                  .toolTip = "Delete Database",
                  .picture = 9,
                  .id = ButtonId::DDelete,
                  .gate = ButtonGate::Always,
                  .leavesPlayMode = true,
                  .handler = [this] { DeleteDatabase(); }});
}

bool DatabaseController::OpenDatabase() { return work_.OpenDatabase(); }
void DatabaseController::CloseDatabase() { work_.CloseDatabase(); }
void DatabaseController::CreateDatabase() { work_.CreateDatabase(); }
void DatabaseController::DeleteDatabase() { work_.DeleteDatabase(); }
void DatabaseController::MaintainDatabase() {
  // When the checks fail, no window is shown.
  if (!work_.MaintainDatabase()) return;
  // A maintain window that is still loaded is only shown again; one that was unloaded is replaced
  // below.
  if (maintain_ && maintain_->Loaded()) {
    maintain_->Show();
    return;
  }
  // A new window each time: its lists and preview start empty.
  maintain_ = std::make_unique<frmMaintain>(ports_, messages_, settings_, store_, mainWindow_, state_, *this);
  maintain_->Show();
}

void DatabaseController::ShowSearch(PlayList& playList, Form* owner) {
  if (search_ && search_->Loaded()) {
    search_->Show();
    return;
  }
  // The owner is set only on a new window; a loaded one keeps its first owner.
  search_ = std::make_unique<frmSearch>(ports_, messages_, store_, playList);
  search_->SetOwner(owner);
  search_->Show();
}

frmCategory& DatabaseController::Category() {
  // Created once, but Load runs on every call, so the picker is loaded before it is returned.
  if (!category_) category_ = std::make_unique<frmCategory>(ports_, messages_, settings_);
  category_->Load();
  return *category_;
}

frmDatabase& DatabaseController::Editor() {
  // Creating the editor calls Category(), which loads the picker the editor is built with.
  if (!editor_) editor_ = std::make_unique<frmDatabase>(ports_, messages_, store_, Category());
  return *editor_;
}

namespace {

template <typename Which>
void ShowRecordEditor(frmDatabase& editor, MainWindowRole& mainWindow, const Which& which, bool navigate, Form& from) {
  // The order is owner, Load, then the record, the navigation buttons and the modal show through
  // the main window, so the record is set on the loaded form.
  editor.SetOwner(&from);
  editor.Load();
  editor.SetRecordToShow(which);
  editor.cmdPrevious->SetEnabled(navigate);
  editor.cmdNext->SetEnabled(navigate);
  mainWindow.ShowModal(editor);
}

}  // namespace

void DatabaseController::EditRecord(const std::string& fileName, bool navigate, Form& from) {
  ShowRecordEditor(Editor(), mainWindow_, fileName, navigate, from);
}

void DatabaseController::EditRecord(const SoundRecord& which, bool navigate, Form& from) {
  ShowRecordEditor(Editor(), mainWindow_, which, navigate, from);
}

}  // namespace elark
