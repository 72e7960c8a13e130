#pragma once
#include <string>

namespace elark {

class Application;

// Opening, creating, deleting and maintaining the sound database on the program's one store.
// True when the store is open on the database file afterwards.
bool OpenDatabase(Application& app);
void CloseDatabase(Application& app);
void CreateDatabase(Application& app);
// One record per media file of every configured type; the number added, or -1 after a failure.
// The count is wide: a folder of any size is added whole and reported with its true count.
long long AddMediaRecords(Application& app);
void DeleteDatabase(Application& app);
void MaintainDatabase(Application& app);

// A file name as the database keeps it: letters in lower case (as Windows lowers
// them for the store's letter ranges), anything else unchanged.
std::string DatabaseFileName(const std::string& name);

}  // namespace elark
