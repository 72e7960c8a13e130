#pragma once
#include <memory>
#include <string>

#include "core/database/frmCategory.h"
#include "core/database/frmDatabase.h"

namespace elark {

class Application;

// Owns the record editor and the category picker. Both are made on first use; the
// picker is then kept loaded (hidden between uses) until the program ends, and the
// editor is loaded for each opening. Needs the main window to exist.
class DatabaseWindows {
 public:
  explicit DatabaseWindows(Application& app) : app_(app) {}

  frmCategory& Category();
  frmDatabase& Editor();

  // Shows the editor modally on the record of fileName; Previous and Next are offered
  // only when navigate is set.
  void EditRecord(const std::string& fileName, bool navigate);

 private:
  Application& app_;
  std::unique_ptr<frmCategory> category_;
  std::unique_ptr<frmDatabase> editor_;
};

}  // namespace elark
