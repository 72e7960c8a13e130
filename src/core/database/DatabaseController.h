#pragma once
#include <functional>
#include <memory>
#include <string>

#include "core/database/frmCategory.h"
#include "core/database/frmDatabase.h"

namespace elark {

class CommandTable;
class Services;

// The sound database: its lifecycle (create, open, delete, maintain) and its windows, the
// record editor and the category picker. Both windows are made on first use; the picker
// is then kept loaded (hidden between uses) until the program ends, and the editor is
// loaded for each opening.
class DatabaseController {
 public:
  explicit DatabaseController(Services& services) : services_(services) {}

  // The toolbar's database keys.
  void RegisterCommands(CommandTable& table);

  // True when the store is open on the database file afterwards; failures are told.
  bool OpenDatabase();
  void CloseDatabase();
  void CreateDatabase();
  void DeleteDatabase();
  void MaintainDatabase();

  frmCategory& Category();
  frmDatabase& Editor();
  // Shows the editor modally on the record of fileName; Previous and Next are offered
  // only when navigate is set.
  void EditRecord(const std::string& fileName, bool navigate);

  // Called after "DMAINTAIN" has run, whatever came of it: the records may have changed.
  std::function<void()> OnMaintained;

 private:
  Services& services_;
  std::unique_ptr<frmCategory> category_;
  std::unique_ptr<frmDatabase> editor_;
};

}  // namespace elark
