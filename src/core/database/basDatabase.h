#pragma once
#include <string>

namespace elark {

class Services;

// Opening, creating, deleting and maintaining the sound database on the program's one store.
// True when the store is open on the database file afterwards.
bool OpenDatabase(Services& services);
void CloseDatabase(Services& services);
void CreateDatabase(Services& services);
// One record per media file of every configured type; the number added, or -1 after a failure.
// The count is wide: a folder of any size is added whole and reported with its true count.
long long AddMediaRecords(Services& services);
void DeleteDatabase(Services& services);
// The checks before maintenance; true when the database is open and the maintain window
// may show.
bool MaintainDatabase(Services& services);

// A file name as the database keeps it: letters in lower case (as Windows lowers
// them for the store's letter ranges), anything else unchanged.
std::string DatabaseFileName(const std::string& name);

}  // namespace elark
