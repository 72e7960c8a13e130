#include "core/database/DatabaseController.h"

#include "core/database/basDatabase.h"
#include "core/services/Services.h"

namespace elark {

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

bool DatabaseController::OpenDatabase() { return ::elark::OpenDatabase(services_); }
void DatabaseController::CloseDatabase() { ::elark::CloseDatabase(services_); }
void DatabaseController::CreateDatabase() { ::elark::CreateDatabase(services_); }
void DatabaseController::DeleteDatabase() { ::elark::DeleteDatabase(services_); }
void DatabaseController::MaintainDatabase() {
  if (!::elark::MaintainDatabase(services_)) return;
  if (maintain_ && maintain_->Loaded()) {
    maintain_->Show();
    return;
  }
  // A new window each time: its lists and preview start empty.
  maintain_ = std::make_unique<frmMaintain>(services_, *this);
  maintain_->Show();
}

void DatabaseController::ShowSearch(PlayList& playList, Form* owner) {
  if (search_ && search_->Loaded()) {
    search_->Show();
    return;
  }
  search_ = std::make_unique<frmSearch>(services_, playList);
  search_->SetOwner(owner);
  search_->Show();
}

frmCategory& DatabaseController::Category() {
  if (!category_) category_ = std::make_unique<frmCategory>(services_);
  category_->Load();
  return *category_;
}

frmDatabase& DatabaseController::Editor() {
  if (!editor_) editor_ = std::make_unique<frmDatabase>(services_, Category());
  return *editor_;
}

void DatabaseController::EditRecord(const std::string& fileName, bool navigate) {
  frmDatabase& editor = Editor();
  editor.Load();
  editor.SetRecordToShow(fileName);
  editor.cmdPrevious->SetEnabled(navigate);
  editor.cmdNext->SetEnabled(navigate);
  services_.ShowModal(editor);
}

}  // namespace elark
