#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/ports/NameList.h"
#include "core/services/Roles.h"

namespace elark {

// Opening, creating, deleting and maintaining the sound database on the program's one store.
class basDatabase {
 public:
  basDatabase(PortsRole& ports, MessagesRole& messages, SettingsRole& settings, StoreRole& store,
              MainWindowRole& mainWindow)
      : ports_(ports), messages_(messages), settings_(settings), store_(store), mainWindow_(mainWindow) {}

  // True when the store is open on the database file afterwards.
  bool OpenDatabase();
  void CloseDatabase();
  void CreateDatabase();
  // One record per media file of every configured type; the number added, or -1 after a failure.
  // The count is wide: a folder of any size is added whole and reported with its true count.
  // progress names each type as it is added and is closed when they are all done.
  long long AddMediaRecords(ProgressShown& progress);
  // The media types whose folders held no file of their type at the last AddMediaRecords.
  const std::vector<MediaType>& EmptyTypes() const { return emptyTypes_; }
  void DeleteDatabase();
  // The checks before maintenance; true when the database is open and the maintain window
  // may show.
  bool MaintainDatabase();

 private:
  PortsRole& ports_;
  MessagesRole& messages_;
  SettingsRole& settings_;
  StoreRole& store_;
  MainWindowRole& mainWindow_;
  std::vector<MediaType> emptyTypes_;
};

// A file name as the database keeps it: letters in lower case (as Windows lowers
// them for the store's letter ranges), anything else unchanged.
std::string DatabaseFileName(const std::string& name);

// The records whose file name ends with a suffix (a media type's extension), each name with
// its record's identity beside it, in byte order; a name held twice is its records in store
// order. Read by identity in one walk (the store's current record stays where it is), the
// names into one pool: a type may have a million records. Failures throw.
struct RecordNames {
  NameList names;
  std::vector<std::int64_t> ids;
};
RecordNames ReadRecordNames(const TinyDB& db, std::string_view suffix);

// The fields of a sound database, for the next Create.
void DefineSoundFields(TinyDB& db);

// Adds the record a new database holds for a media file of this name (without its folder):
// its name as the database keeps it, no category, nothing else entered. Makes it current.
void AddMediaRecord(TinyDB& db, const std::string& name);

// What to tell when media folders hold no file of their type: each type with its folder,
// once, and where to choose another folder; "" when empty names none.
std::string NoMediaFilesMessage(const std::vector<MediaType>& empty);

}  // namespace elark
