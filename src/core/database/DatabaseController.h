#pragma once
#include <functional>
#include <memory>
#include <string>

#include "core/database/basDatabase.h"
#include "core/database/frmCategory.h"
#include "core/database/frmDatabase.h"
#include "core/database/frmMaintain.h"
#include "core/database/frmSearch.h"
#include "core/services/Roles.h"
#include "core/services/SubsystemServices.h"

namespace elark {

class CommandTable;
class PlayList;

// The sound database: its lifecycle (create, open, delete, maintain) and its windows, the
// record editor, the category picker, the maintain window and the search. The picker is
// kept loaded (hidden between uses) until the program ends; the editor, the maintain
// window and the search are loaded afresh for each opening.
class DatabaseController : public RecordEditor, public DatabaseCreator {
 public:
  DatabaseController(PortsRole& ports, MessagesRole& messages, SettingsRole& settings, StoreRole& store,
                     MainWindowRole& mainWindow, StateRole& state);

  // The toolbar's database keys.
  void RegisterCommands(CommandTable& table);

  // True when the store is open on the database file afterwards; failures are told.
  bool OpenDatabase();
  void CloseDatabase();
  void CreateDatabase() override;
  void DeleteDatabase();
  // After the checks, shows the maintain window, whose loading runs the scan.
  void MaintainDatabase();

  frmCategory& Category();
  frmDatabase& Editor();
  // Shows the editor modally on the record of fileName; Previous and Next are offered
  // only when navigate is set.
  void EditRecord(const std::string& fileName, bool navigate, Form& from) override;
  // The same on this very record, by its identity.
  void EditRecord(const SoundRecord& which, bool navigate, Form& from);

  // Shows the search window (modeless); a search replaces the play list. owner is the
  // window it is centred on.
  void ShowSearch(PlayList& playList, Form* owner);
  frmMaintain* Maintenance() { return maintain_.get(); }
  frmSearch* Search() { return search_.get(); }

  // Called after "DMAINTAIN" has run, whatever came of it: the records may have changed.
  std::function<void()> OnMaintained;

 private:
  PortsRole& ports_;
  MessagesRole& messages_;
  SettingsRole& settings_;
  StoreRole& store_;
  MainWindowRole& mainWindow_;
  StateRole& state_;
  basDatabase work_;
  std::unique_ptr<frmCategory> category_;
  std::unique_ptr<frmDatabase> editor_;
  std::unique_ptr<frmMaintain> maintain_;
  std::unique_ptr<frmSearch> search_;
};

}  // namespace elark
