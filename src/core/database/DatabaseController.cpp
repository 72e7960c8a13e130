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
  table.Register({"DCREATE", "Create Database", 7, ButtonId::DCreate, ButtonGate::Always, true, false,
                  [this] { CreateDatabase(); }});
  table.Register({"DMAINTAIN", "Maintain Database...", 8, ButtonId::DMaintain, ButtonGate::Always, true, false,
                  [this] {
                    MaintainDatabase();
                    if (OnMaintained) OnMaintained();
                  }});
  table.Register({"DDELETE", "Delete Database", 9, ButtonId::DDelete, ButtonGate::Always, true, false,
                  [this] { DeleteDatabase(); }});
}

bool DatabaseController::OpenDatabase() { return work_.OpenDatabase(); }
void DatabaseController::CloseDatabase() { work_.CloseDatabase(); }
void DatabaseController::CreateDatabase() { work_.CreateDatabase(); }
void DatabaseController::DeleteDatabase() { work_.DeleteDatabase(); }
void DatabaseController::MaintainDatabase() {
  if (!work_.MaintainDatabase()) return;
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
  search_ = std::make_unique<frmSearch>(ports_, messages_, store_, playList);
  search_->SetOwner(owner);
  search_->Show();
}

frmCategory& DatabaseController::Category() {
  if (!category_) category_ = std::make_unique<frmCategory>(ports_, messages_, settings_);
  category_->Load();
  return *category_;
}

frmDatabase& DatabaseController::Editor() {
  if (!editor_) editor_ = std::make_unique<frmDatabase>(ports_, messages_, store_, Category());
  return *editor_;
}

namespace {

template <typename Which>
void ShowRecordEditor(frmDatabase& editor, MainWindowRole& mainWindow, const Which& which, bool navigate, Form& from) {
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
