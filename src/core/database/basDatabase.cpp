#include "core/database/basDatabase.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <optional>
#include <span>

#include "core/ports/PlatformError.h"
#include "core/services/Roles.h"
#include "text/Text.h"
#include "store/TinyDB.h"

namespace elark {

namespace {

// Failure codes that carry a failed step to its operation's handler; the user
// only ever sees the message each one stands for.
constexpr int kNoFile = 32767;     // the file is not there, or the store failed to make it
constexpr int kNotOpened = 32766;  // the store did not open it
struct DatabaseFailure {
  int code;
};

// Re-enables the main window however the work between ends.
class MainWindowDisabled {
 public:
  explicit MainWindowDisabled(MainWindowRole& mainWindow) : main_(mainWindow.MainWindow()) {
    if (main_) main_->SetEnabled(false);
  }
  ~MainWindowDisabled() {
    if (main_) main_->SetEnabled(true);
  }
  MainWindowDisabled(const MainWindowDisabled&) = delete;
  MainWindowDisabled& operator=(const MainWindowDisabled&) = delete;

 private:
  Form* main_;
};

}  // namespace

std::string DatabaseFileName(const std::string& name) { return LowerCaseName(name); }

RecordNames ReadRecordNames(const TinyDB& db, std::string_view suffix) {
  RecordNames read;
  db.VisitRows({"Filename"}, "Filename", "EndsLike", suffix,
               [&](std::int64_t id, std::span<const std::string_view> values) {
                 read.names.push_back(values[0]);
                 read.ids.push_back(id);
                 return true;
               });
  // A store in name order (as a new database is written) needs only the check. The walk
  // goes by identity, so a stable sort keeps equal names in store order.
  const auto byteOrder = [](std::string_view a, std::string_view b) { return a < b; };
  if (std::is_sorted(read.names.begin(), read.names.end(), byteOrder)) return read;
  const std::vector<std::uint32_t> order = read.names.Order(byteOrder);
  RecordNames sorted{read.names.Reordered(order), {}};
  sorted.ids.reserve(order.size());
  for (std::uint32_t k : order) sorted.ids.push_back(read.ids[k]);
  return sorted;
}

void DefineSoundFields(TinyDB& db) {
  db.ResetFields();
  db.AddField("Filename", TinyDB::kText, 250);
  db.AddField("Category", TinyDB::kNumber);
  db.AddField("Artist", TinyDB::kText, 40);
  db.AddField("Title", TinyDB::kText, 40);
  db.AddField("Comment", TinyDB::kText, 80);
}

void AddMediaRecord(TinyDB& db, const std::string& name) {
  db.AddNew({{"Filename", DatabaseFileName(name)}, {"Category", 0}});
}

std::string NoMediaFilesMessage(const std::vector<MediaType>& empty) {
  std::vector<std::string> lines;
  for (const MediaType& type : empty) {
    const std::string folder = WithClosingBackslash(type.Folder);
    const std::string line = "No ." + type.Type + " files are in " + folder + ".";
    if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
  }
  if (lines.empty()) return "";
  if (lines.size() == 1) return lines[0] + " Choose the folder that holds them in Configure, Media Files.";
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  return text + "Choose the folders that hold them in Configure, Media Files.";
}

bool basDatabase::OpenDatabase() {
  bool result = true;
  if (!store_.Db().IsOpen()) {
    ProgressShown progress(messages_, "Opening database");
    try {
      const std::string path = store_.DatabasePath();
      if (!ports_.Files().FileExists(path)) throw DatabaseFailure{kNoFile};
      store_.Db().Open(path);
      if (!store_.Db().IsOpen()) throw DatabaseFailure{kNotOpened};
    } catch (const DatabaseFailure& f) {
      result = false;
      messages_.Message(f.code == kNotOpened ? "The attempt to open the database failed."
                                             : "The database does not exist - open attempt failed.",
                        MsgIcon::Stop, "Error");
    } catch (const std::exception& e) {
      result = false;
      messages_.Message(std::string("Unable to open the database.") + '\n' + e.what(), MsgIcon::Stop, "Error");
    }
  }
  return result;
}

void basDatabase::CloseDatabase() {
  if (store_.Db().IsOpen()) store_.Db().Close();
}

void basDatabase::CreateDatabase() {
  TinyDB& db = store_.Db();
  const std::string path = store_.DatabasePath();
  if (ports_.Files().FileExists(path)) {
    messages_.Message(std::string("The database already exists.  Please use the Delete Database icon to ") +
                          "remove the existing database first.",
                      MsgIcon::Stop, "Error");
    return;
  }
  ProgressShown progress(messages_);
  try {
    progress.Say("Creating database");
    DefineSoundFields(db);
    // The database is made beside its place and put there only when complete, so an
    // interrupted or failed creation leaves no database to stand in the way of the next.
    std::optional<TinyDB::Creation> creation;
    try {
      creation.emplace(db, path);
    } catch (const std::exception&) {
      throw DatabaseFailure{kNoFile};
    }
    if (!db.IsOpen()) throw DatabaseFailure{kNotOpened};

    // The user must not start other work on the store while it fills.
    MainWindowDisabled disabled(mainWindow_);
    const long long n = AddMediaRecords(progress);
    if (n == -1) {
      creation.reset();
      messages_.Message("Database creation failed.", MsgIcon::Stop);
      return;
    }
    creation->Commit();
    messages_.Message("Media files added to new database: " + std::to_string(n) + ".", MsgIcon::Information);
    // A folder that holds none of its type is most often the wrong folder: say which.
    const std::string none = NoMediaFilesMessage(emptyTypes_);
    if (!none.empty()) messages_.Message(none, MsgIcon::Information);
  } catch (const DatabaseFailure& f) {
    progress.Close();
    messages_.Message(f.code == kNotOpened ? "The database was created but cannot be opened."
                                           : "Unable to open the database for output.",
                      MsgIcon::Exclamation);
  } catch (const std::exception& e) {
    progress.Close();
    messages_.Message(std::string("Unable to create a new database.") + '\n' + e.what(), MsgIcon::Exclamation);
  }
}

long long basDatabase::AddMediaRecords(ProgressShown& progress) {
  TinyDB& db = store_.Db();
  long long count = 0;
  emptyTypes_.clear();
  try {
    // One transaction for the whole collection; records written before a
    // failure are committed all the same.
    TinyDB::Bulk bulk(db);
    for (const MediaType& type : settings_.Live().MediaTypes) {
      // A type without its extension or folder names no files (listing it would list
      // the current folder); a folder without its final backslash is that folder still.
      if (type.Type.empty() || type.Folder.empty()) continue;
      const std::string folder = WithClosingBackslash(type.Folder);
      std::vector<std::string> keys = ports_.Files().ListFiles(folder + "*." + type.Type);
      progress.Say("Please wait, adding " + type.Type + " records");
      if (keys.empty()) emptyTypes_.push_back(type);
      // Written in name order, the order the play list shows: building it then needs no sort.
      for (std::string& key : keys) key = DatabaseFileName(key);
      std::sort(keys.begin(), keys.end());
      for (const std::string& key : keys) {
        AddMediaRecord(db, key);
        ++count;
      }
    }
    bulk.Commit();
  } catch (const std::exception& e) {
    messages_.Message(std::string("Unable to add records to the database.") + '\n' + e.what(), MsgIcon::Stop, "Error");
    progress.Close();
    return -1;
  }
  progress.Close();
  return count;
}

void basDatabase::DeleteDatabase() {
  const std::string path = store_.DatabasePath();
  if (!ports_.Files().FileExists(path)) {
    messages_.Message(
        std::string("The database does not exist.  Use the Create Database icon to prepare a ") + "new database.",
        MsgIcon::Stop, "Error");
    return;
  }
  // Only a file the store made is deleted: the path may name any file of the user's.
  if (!TinyDB::IsSoundDatabase(path)) {
    messages_.Message("The file " + path + " is not a sound database.  It has not been deleted.", MsgIcon::Stop,
                      "Error");
    return;
  }
  if (messages_.Message("Delete the existing database (this operation cannot be undone)?", MsgIcon::Question, "",
                        MsgButtons::YesNo, 2) != MsgAnswer::Yes)
    return;

  // Each step is tried on its own; the last failure is the one reported.
  std::string failure;
  bool failed = false;
  auto attempt = [&](const std::function<void()>& step) {
    try {
      step();
    } catch (const std::exception& e) {
      failed = true;
      failure = e.what();
    }
  };
  attempt([&] { CloseDatabase(); });
  attempt([&] { ports_.Files().Delete(path); });
  // The database's own leftovers (a journal of an interrupted write, the new file of an
  // interrupted creation or rebuild) go with it.
  for (const char* suffix : {"-journal", "-wal", "-shm", ".elark-new"}) {
    const std::string leftover = path + suffix;
    attempt([&] {
      if (ports_.Files().FileExists(leftover)) ports_.Files().Delete(leftover);
    });
  }
  if (failed) messages_.Message(std::string("Unable to delete the database.") + '\n' + failure, MsgIcon::Exclamation);
}

bool basDatabase::MaintainDatabase() {
  if (!ports_.Files().FileExists(store_.DatabasePath())) {
    messages_.Message(std::string("The database does not exist.  Use the Create Database icon to prepare a ") +
                          "new database before using this icon.",
                      MsgIcon::Stop, "Error");
    return false;
  }
  if (ports_.Mirc().IsMircRunning())
    messages_.Message("Please ensure you leave all IRC channels before proceeding.", MsgIcon::Exclamation);
  return OpenDatabase();
}

}  // namespace elark
