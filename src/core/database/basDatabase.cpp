#include "core/database/basDatabase.h"

#include <exception>

#include "core/ports/PlatformError.h"
#include "core/shell/Application.h"
#include "store/TextFold.h"

namespace elark {

namespace {

// Failure codes that carry a failed step to its operation's handler; the user
// only ever sees the message each one stands for.
constexpr int kNoFile = 32767;     // the file is not there, or the store failed to make it
constexpr int kNotOpened = 32766;  // the store did not open it
struct DatabaseFailure {
  int code;
};

// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is not one.
size_t SequenceLength(const std::string& s, size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  return n;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// Re-enables the main window however the work between ends.
class MainWindowDisabled {
 public:
  explicit MainWindowDisabled(Application& app) : app_(app) { app_.main->SetEnabled(false); }
  ~MainWindowDisabled() { app_.main->SetEnabled(true); }
  MainWindowDisabled(const MainWindowDisabled&) = delete;
  MainWindowDisabled& operator=(const MainWindowDisabled&) = delete;

 private:
  Application& app_;
};

}  // namespace

std::string DatabaseFileName(const std::string& name) {
  std::string out;
  out.reserve(name.size());
  std::u32string folded;
  for (size_t i = 0; i < name.size();) {
    const size_t n = SequenceLength(name, i);
    if (n == 0) {  // not UTF-8: kept byte for byte
      out += name[i++];
      continue;
    }
    if (n == 1) {
      const char c = name[i];
      out += (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
    } else {
      folded.clear();
      FoldText(std::string_view(name).substr(i, n), folded);
      if (folded.size() == 1) AppendUtf8(out, folded[0]);
      else out.append(name, i, n);
    }
    i += n;
  }
  return out;
}

bool OpenDatabase(Application& app) {
  bool result = true;
  if (!app.tdbMain.IsOpen()) {
    app.ShowProgress("Opening database");
    try {
      if (!app.Files().FileExists(app.settings.Database)) throw DatabaseFailure{kNoFile};
      app.tdbMain.Open(app.settings.Database);
      if (!app.tdbMain.IsOpen()) throw DatabaseFailure{kNotOpened};
    } catch (const DatabaseFailure& f) {
      result = false;
      app.Message(f.code == kNotOpened ? "The attempt to open the database failed."
                                       : "The database does not exist - open attempt failed.",
                  MsgIcon::Stop, "Error");
    } catch (const std::exception& e) {
      result = false;
      app.Message(std::string("Unable to open the database.") + '\n' + e.what(), MsgIcon::Stop, "Error");
    }
  }
  app.CloseProgress();
  return result;
}

void CloseDatabase(Application& app) {
  if (app.tdbMain.IsOpen()) app.tdbMain.Close();
}

void CreateDatabase(Application& app) {
  TinyDB& db = app.tdbMain;
  const std::string path = app.settings.Database;
  if (app.Files().FileExists(path)) {
    app.Message(std::string("The database already exists.  Please use the Delete Database icon to ") +
                    "remove the existing database first.",
                MsgIcon::Stop, "Error");
    return;
  }
  try {
    app.ShowProgress("Creating database");
    db.ResetFields();
    db.AddField("Filename", TinyDB::kText, 250);
    db.AddField("Category", TinyDB::kNumber);
    db.AddField("Artist", TinyDB::kText, 40);
    db.AddField("Title", TinyDB::kText, 40);
    db.AddField("Comment", TinyDB::kText, 80);
    if (!db.Create(path)) throw DatabaseFailure{kNoFile};
    db.Open(path);
    if (!db.IsOpen()) throw DatabaseFailure{kNotOpened};

    // The user must not start other work on the store while it fills.
    MainWindowDisabled disabled(app);
    const long long n = AddMediaRecords(app);
    if (n == -1) app.Message("Database creation failed.", MsgIcon::Stop);
    else app.Message("Media files added to new database: " + std::to_string(n) + ".", MsgIcon::Information);
  } catch (const DatabaseFailure& f) {
    app.CloseProgress();
    app.Message(f.code == kNotOpened ? "The database was created but cannot be opened."
                                     : "Unable to open the database for output.",
                MsgIcon::Exclamation);
  } catch (const std::exception& e) {
    app.CloseProgress();
    app.Message(std::string("Unable to create a new database.") + '\n' + e.what(), MsgIcon::Exclamation);
  }
}

long long AddMediaRecords(Application& app) {
  TinyDB& db = app.tdbMain;
  long long count = 0;
  try {
    // One transaction for the whole collection; records written before a
    // failure are committed all the same.
    TinyDB::Bulk bulk(db);
    for (const MediaType& type : app.settings.MediaTypes) {
      const std::vector<std::string> names = app.Files().ListFiles(type.Folder + "*." + type.Type);
      app.ShowProgress("Please wait, adding " + type.Type + " records");
      for (const std::string& name : names) {
        db.AddNew({{"Filename", DatabaseFileName(name)}, {"Category", 0}});
        ++count;
      }
    }
    bulk.Commit();
  } catch (const std::exception& e) {
    app.Message(std::string("Unable to add records to the database.") + '\n' + e.what(), MsgIcon::Stop, "Error");
    app.CloseProgress();
    return -1;
  }
  app.CloseProgress();
  return count;
}

void DeleteDatabase(Application& app) {
  const std::string path = app.settings.Database;
  if (!app.Files().FileExists(path)) {
    app.Message(std::string("The database does not exist.  Use the Create Database icon to prepare a ") +
                    "new database.",
                MsgIcon::Stop, "Error");
    return;
  }
  if (app.Message("Delete the existing database (this operation cannot be undone)?", MsgIcon::Question, "",
                  MsgButtons::YesNo, 2) != MsgAnswer::Yes)
    return;

  // Each step is tried on its own; the last failure is the one reported.
  std::string failure;
  bool failed = false;
  try {
    app.CloseDatabase();
  } catch (const std::exception& e) {
    failed = true;
    failure = e.what();
  }
  try {
    app.Files().Delete(path);
  } catch (const std::exception& e) {
    failed = true;
    failure = e.what();
  }
  if (failed) app.Message(std::string("Unable to delete the database.") + '\n' + failure, MsgIcon::Exclamation);
}

void MaintainDatabase(Application& app) {
  if (!app.Files().FileExists(app.settings.Database)) {
    app.Message(std::string("The database does not exist.  Use the Create Database icon to prepare a ") +
                    "new database before using this icon.",
                MsgIcon::Stop, "Error");
    return;
  }
  if (app.Mirc().IsMircRunning())
    app.Message("Please ensure you leave all IRC channels before proceeding.", MsgIcon::Exclamation);
  if (!app.OpenDatabase()) return;
  try {
    app.ShowMaintainWindow();
  } catch (const std::exception&) {
    // A maintain window whose scan failed has unloaded itself and said why.
  }
}

}  // namespace elark
