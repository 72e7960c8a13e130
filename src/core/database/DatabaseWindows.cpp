/*
 * Creates the category picker and the record editor on first use through the application and
 * reuses them. EditRecord loads the editor, passes the file name in Tag and shows the editor
 * modally.
 */
#include "core/database/DatabaseWindows.h"

#include "core/shell/Application.h"

namespace elark {

frmCategory& DatabaseWindows::Category() {
  if (!category_) category_ = std::make_unique<frmCategory>(app_);
  category_->Load();
  return *category_;
}

frmDatabase& DatabaseWindows::Editor() {
  if (!editor_) editor_ = std::make_unique<frmDatabase>(app_, Category());
  return *editor_;
}

void DatabaseWindows::EditRecord(const std::string& fileName, bool navigate) {
  frmDatabase& editor = Editor();
  editor.Load();
  editor.Tag = fileName;
  editor.cmdPrevious->SetEnabled(navigate);
  editor.cmdNext->SetEnabled(navigate);
  app_.ShowModal(editor);
}

}  // namespace elark
