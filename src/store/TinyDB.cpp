// TinyDB's file lifecycle: opening and closing, the field list, Create and Creation, bulk work
// and the read session, and Rebuild. The work on whole files is in StoreFile.cpp.
#include "store/TinyDB.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "store/StoreFile.h"
#include "store/StoreMatch.h"
#include "store/TinyDBInternal.h"
#include "text/Text.h"

namespace elark {
using namespace detail;
namespace fs = std::filesystem;

TinyDB::TraceHook detail::traceHook = nullptr;

// ---------------------------------------------------------------------------
// Opening and closing

TinyDB::TinyDB() = default;

TinyDB::~TinyDB() {
  IgnoreFailureOf("closing in the destructor: what was written is committed already", [&] { Close(); });
}

void TinyDB::SetTraceHook(TraceHook hook) { traceHook = hook; }

bool TinyDB::IsOpen() const { return conn_ != nullptr; }

void TinyDB::RequireOpen() const {
  if (!conn_) throw StoreError("The database is not open.");
}

void TinyDB::RequireCurrent() const {
  RequireOpen();
  if (current_ < 0 || current_ >= static_cast<long long>(ids_.size()))
    throw StoreError("There is no current record.");
}

// Outside bulk work every query would take SQLite's lock on the file and give
// it back, a round trip through the platform each time (hundreds of
// microseconds under Wine). So the first read opens a read transaction that
// keeps the shared lock until the next write, bulk or close ends it: other
// programs can still read the file, and every write still commits on its own.
void TinyDB::BeginRead() const {
  if (readSession_ || bulkDepth_ > 0 || InTransaction(conn_->db)) return;
  // Without it reads only cost more.
  if (TryExec(conn_->db, "BEGIN") == SQLITE_OK) readSession_ = true;
}

void TinyDB::EndRead() {
  if (!readSession_) return;
  readSession_ = false;
  if (InTransaction(conn_->db) && TryExec(conn_->db, "COMMIT") != SQLITE_OK)
    Rollback(conn_->db);
}

std::size_t TinyDB::FieldIndex(std::string_view name) const {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (EqualsNoCase(fields_[i].name, name)) return i;
  }
  throw StoreError("The database has no field named " + Quoted(name) + ".");
}

bool TinyDB::IsSoundDatabase(const std::string& path) { return IsSoundDatabaseFile(path); }

void TinyDB::Open(const std::string& path) {
  Guarded(lastError_, [&] {
    Close();
    std::error_code ec;
    auto status = fs::status(PathOf(path), ec);
    if (!fs::exists(status)) {
      // Not a failure callers catch: they read IsOpen().
      lastError_ = "The database file " + Quoted(path) + " does not exist.";
      Trace([&] { return "open " + Quoted(path) + ": no such file"; });
      return;
    }
    if (!fs::is_regular_file(status)) throw StoreError(Quoted(path) + " is not a file.");
    OpenConnection(path, true, nullptr, nullptr);
    lastError_.clear();
    Trace([&] { return "open " + Quoted(path) + ": " + std::to_string(ids_.size()) + " records"; });
  });
}

void TinyDB::OpenConnection(const std::string& path, bool indexKey, std::vector<std::int64_t>* ids,
                            std::vector<std::uint8_t>* deleted) {
  auto conn = std::make_unique<Connection>();
  conn->OpenFile(path, false);
  auto fields = ReadSchema(conn->db, path);
  conn->SetDurability(path);
  conn->SetCache(tuning_.cacheKiB, path);
  Exec(conn->db, "PRAGMA mmap_size=" + std::to_string(std::max(0LL, tuning_.mapKiB) * 1024),
       "Unable to set up " + Quoted(path));
  const std::string what = "Unable to read " + Quoted(path);
  if (indexKey) {
    int rc;
    {
      Stmt s(conn->db, "SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = 'records_key'", what);
      rc = sqlite3_step(s.get());
      if (rc != SQLITE_ROW && rc != SQLITE_DONE) ThrowSql(conn->db, rc, what);
    }
    // A file that cannot take the index (read-only, a full disk) still works:
    // its searches read the whole table.
    if (rc == SQLITE_DONE) TryExec(conn->db, kKeyIndexSql);
  }
  RegisterMatchFunctions(conn->db);

  std::string columns, parameters;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    columns += (i ? ", " : "") + ColumnName(i);
    parameters += (i ? ", ?" : "?") + std::to_string(i + 1);
  }
  conn->insert = Stmt(conn->db, "INSERT INTO records(" + columns + ") VALUES(" + parameters + ")", what);
  conn->mark = Stmt(conn->db, "UPDATE records SET deleted = 1 WHERE id = ?1", what);
  conn->readWindow =
      Stmt(conn->db, "SELECT id, " + columns + " FROM records WHERE id >= ?1 ORDER BY id LIMIT ?2", what);
  conn->readIndex = Stmt(conn->db, "SELECT id, deleted FROM records ORDER BY id", what);
  for (std::size_t i = 0; i < fields.size(); ++i)
    conn->update.emplace_back(conn->db, "UPDATE records SET " + ColumnName(i) + " = ?2 WHERE id = ?1", what);
  conn->search.resize(fields.size());

  conn_ = std::move(conn);
  ++connections_;
  fields_ = std::move(fields);
  path_ = path;
  try {
    if (ids && deleted) {
      ids_ = std::move(*ids);
      deleted_ = std::move(*deleted);
    } else {
      LoadIndex();
    }
  } catch (...) {
    conn_.reset();
    fields_.clear();
    path_.clear();
    throw;
  }
  current_ = ids_.empty() ? -1 : 0;
}

void TinyDB::LoadIndex() {
  ids_.clear();
  deleted_.clear();
  windowCount_ = 0;
  rowValid_ = false;
  ForgetHits();
  BeginRead();
  Use use(conn_->readIndex);
  sqlite3_stmt* s = conn_->readIndex.get();
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    ids_.push_back(sqlite3_column_int64(s, 0));
    deleted_.push_back(sqlite3_column_int(s, 1) != 0 ? 1 : 0);
  }
  if (rc != SQLITE_DONE) ThrowSql(conn_->db, rc, "Unable to read the records of " + Quoted(path_));
  if (current_ >= static_cast<long long>(ids_.size())) current_ = ids_.empty() ? -1 : 0;
}

void TinyDB::Close() {
  if (!conn_) return;
  Trace([&] { return "close " + Quoted(path_); });
  EndRead();
  std::string failure;
  long code = 0;
  if (bulkDepth_ > 0 && InTransaction(conn_->db)) {
    int rc = CommitWork();
    if (rc != SQLITE_OK) {
      failure = "Unable to save the last changes to " + Quoted(path_) + ": " + sqlite3_errmsg(conn_->db) + ".";
      code = rc;
      Rollback(conn_->db);
    }
  }
  keyIndexDeferred_ = false;
  if (bulkDepth_ > 0) {
    bulkDepth_ = 0;
    ++bulkEpoch_;
  }
  if (conn_->Close() != SQLITE_OK) {
    // Not expected: every statement is finalized above. Let SQLite finish it.
    sqlite3_close_v2(conn_->db);
    conn_->db = nullptr;
  }
  conn_.reset();
  fields_.clear();
  ids_.clear();
  deleted_.clear();
  current_ = -1;
  windowCount_ = 0;
  rowValid_ = false;
  searchActive_ = false;
  ForgetHits();
  if (!failure.empty()) {
    lastError_ = failure;
    throw StoreError(failure, code);
  }
}

// ---------------------------------------------------------------------------
// Field list and Create

void TinyDB::ResetFields() { defined_.clear(); }

void TinyDB::AddField(std::string_view name, int type, int size) {
  Guarded(lastError_, [&] {
    if (name.empty()) throw StoreError("A field needs a name.");
    if (type != kText && type != kNumber)
      throw StoreError("The field " + Quoted(name) + " has the unknown type " + std::to_string(type) + ".");
    if (type == kText && size < 1)
      throw StoreError("The text field " + Quoted(name) + " needs a size of at least 1.");
    for (const auto& f : defined_) {
      if (EqualsNoCase(f.name, name)) throw StoreError("The field " + Quoted(name) + " is defined twice.");
    }
    defined_.push_back({std::string(name), type, type == kText ? size : 0});
  });
}

bool TinyDB::Create(const std::string& path) {
  try {
    Guarded(lastError_, [&] {
      if (defined_.empty()) throw StoreError("No fields are defined for the new database.");
      std::error_code ec;
      if (fs::exists(PathOf(path), ec)) throw StoreError("A file already exists at " + Quoted(path) + ".");
      // Written beside the target and renamed into place, so a half-written
      // file never carries the database's name.
      const std::string temp = NewFileFor(path);
      RemoveWithJournal(temp);
      try {
        MakeEmptyFile(temp, defined_, true);
        if (fs::exists(PathOf(path), ec)) throw StoreError("A file already exists at " + Quoted(path) + ".");
        ReplaceFile(temp, path);
        Trace([&] { return "create " + Quoted(path); });
      } catch (...) {
        RemoveWithJournal(temp);
        throw;
      }
    });
    lastError_.clear();
    return true;
  } catch (const StoreError&) {
    return false;
  }
}

// ---------------------------------------------------------------------------
// Creation

TinyDB::Creation::Creation(TinyDB& db, const std::string& path) : db_(db), path_(path), temp_(NewFileFor(path)) {
  Guarded(db_.lastError_, [&] {
    if (db_.defined_.empty()) throw StoreError("No fields are defined for the new database.");
    std::error_code ec;
    if (fs::exists(PathOf(path_), ec)) throw StoreError("A file already exists at " + Quoted(path_) + ".");
    db_.Close();
    RemoveWithJournal(temp_);  // left by a creation that was cut short
    try {
      // Its bulk starts on an empty store, so the key index is made when the
      // work is committed.
      MakeEmptyFile(temp_, db_.defined_, false);
      db_.OpenConnection(temp_, false, nullptr, nullptr);
      db_.BeginBulk();
    } catch (...) {
      db_.AbandonCreation(temp_);
      throw;
    }
  });
}

TinyDB::Creation::~Creation() {
  if (done_) return;
  IgnoreFailureOf("an abandoned creation's partial file is left for the next one to replace",
                  [&] { db_.AbandonCreation(temp_); });
}

void TinyDB::Creation::Commit() {
  if (done_) return;
  done_ = true;
  Guarded(db_.lastError_, [&] {
    // What the store knows of the records stays true across the rename, so
    // the file need not be read again when it is opened in place.
    std::vector<std::int64_t> ids;
    std::vector<std::uint8_t> deleted;
    bool known = false;
    try {
      if (db_.IsOpen() && db_.path_ == temp_) {
        ids = std::move(db_.ids_);
        deleted = std::move(db_.deleted_);
        db_.Close();  // commits the work
        known = true;
      }
      std::error_code ec;
      if (fs::exists(PathOf(path_), ec)) throw StoreError("A file already exists at " + Quoted(path_) + ".");
      if (!IsSoundDatabase(temp_)) throw StoreError("The new database " + Quoted(temp_) + " is gone or damaged.");
      ReplaceFile(temp_, path_);
      Trace([&] { return "create " + Quoted(path_) + " (its records written in one piece)"; });
    } catch (...) {
      db_.AbandonCreation(temp_);
      throw;
    }
    if (known) {
      db_.OpenConnection(path_, true, &ids, &deleted);
    } else {
      db_.Open(path_);
      if (!db_.IsOpen()) throw StoreError(db_.lastError_);
    }
  });
}

void TinyDB::AbandonCreation(const std::string& temp) {
  if (conn_ && path_ == temp) {
    if (InTransaction(conn_->db)) Rollback(conn_->db);
    keyIndexDeferred_ = false;
    if (bulkDepth_ > 0) {
      bulkDepth_ = 0;
      ++bulkEpoch_;
    }
    Close();
  }
  RemoveWithJournal(temp);
}

// ---------------------------------------------------------------------------
// A write that failed

void TinyDB::AfterWriteFailure(const std::string& description, int rc) {
  std::string message = description + ": " + sqlite3_errmsg(conn_->db) + ".";
  if (bulkDepth_ > 0 && !InTransaction(conn_->db)) {
    // SQLite undid the whole transaction (a full disk or an I/O error can);
    // the bulk is over and the index must match the file again.
    bulkDepth_ = 0;
    ++bulkEpoch_;
    keyIndexDeferred_ = false;
    message += " The changes made since the bulk work began were undone.";
    IgnoreFailureOf<StoreError>("the index is read again at the next open; the write's failure is told",
                                [&] { LoadIndex(); });
  }
  windowCount_ = 0;
  rowValid_ = false;
  throw StoreError(message, rc);
}

// ---------------------------------------------------------------------------
// Bulk guard

TinyDB::Bulk::Bulk(TinyDB& db) : db_(db) {
  db_.BeginBulk();
  epoch_ = db_.bulkEpoch_;
}

TinyDB::Bulk::~Bulk() {
  try {
    Commit();
  } catch (...) {
    // The failure is in LastError(); a destructor cannot pass it on.
  }
}

void TinyDB::Bulk::Commit() {
  if (done_) return;
  done_ = true;
  // A bulk ended by Close or undone by a failure is not this guard's to end.
  if (db_.bulkEpoch_ == epoch_ && db_.InBulk()) db_.CommitBulk();
}

// ---------------------------------------------------------------------------
// Bulk work

void TinyDB::BeginBulk() {
  Guarded(lastError_, [&] {
    RequireOpen();
    if (bulkDepth_ == 0) {
      EndRead();
      Exec(conn_->db, "BEGIN IMMEDIATE", "Unable to start work on " + Quoted(path_));
      if (ids_.empty()) {
        // Filling an empty store: the key index is made in one sorted pass
        // when the work is committed, which costs far less than keeping it up
        // to date record by record. Searches in the meantime read the table.
        int rc = TryExec(conn_->db, "DROP INDEX IF EXISTS main.records_key");
        if (rc != SQLITE_OK) {
          const std::string message = "Unable to start work on " + Quoted(path_) + ": " + sqlite3_errmsg(conn_->db) + ".";
          Rollback(conn_->db);
          throw StoreError(message, rc);
        }
        keyIndexDeferred_ = true;
      }
    }
    ++bulkDepth_;
  });
}

int TinyDB::CommitWork() {
  if (keyIndexDeferred_) {
    int rc = TryExec(conn_->db, kKeyIndexSql);
    if (rc != SQLITE_OK) return rc;
    keyIndexDeferred_ = false;
  }
  return TryExec(conn_->db, "COMMIT");
}

void TinyDB::CommitBulk() {
  Guarded(lastError_, [&] {
    RequireOpen();
    if (bulkDepth_ == 0) throw StoreError("No bulk work is open.");
    if (--bulkDepth_ > 0) return;
    ++bulkEpoch_;
    Trace([&] { return "commit the work on " + Quoted(path_) + ": " + std::to_string(ids_.size()) + " records"; });
    int rc = CommitWork();
    keyIndexDeferred_ = false;  // made, or undone with the rest
    if (rc != SQLITE_OK) {
      std::string message = "Unable to save the changes to " + Quoted(path_) + ": " + sqlite3_errmsg(conn_->db) +
                            ". The changes made since the bulk work began were undone.";
      if (InTransaction(conn_->db)) Rollback(conn_->db);
      IgnoreFailureOf<StoreError>("the index is read again at the next open; the write's failure is told",
                                  [&] { LoadIndex(); });
      throw StoreError(message, rc);
    }
  });
}

// ---------------------------------------------------------------------------
// Rebuild

void TinyDB::SetProgressDisplay(int first, int second, std::string_view text, bool show) {
  progress_ = {first, second, std::string(text), show};
}

std::string TinyDB::RebuildFileFor(const std::string& path) { return NewFileFor(path); }

void TinyDB::Rebuild(const std::string& path, std::string_view keyField) {
  Guarded(lastError_, [&] {
    // The display belongs to this rebuild only.
    struct Display {
      TinyDB& db;
      ProgressDisplay shown;
      explicit Display(TinyDB& d) : db(d), shown(std::exchange(d.progress_, {})) {
        if (shown.show && db.progressHook_) db.progressHook_(shown, true);
      }
      ~Display() {
        IgnoreFailureOf("the rebuild's progress display could not be closed; the rebuild's result stands", [&] {
          if (shown.show && db.progressHook_) db.progressHook_(shown, false);
        });
      }
    } display(*this);

    Trace([&] { return "rebuild " + Quoted(path); });
    Close();
    std::error_code ec;
    if (!fs::exists(PathOf(path), ec))
      throw StoreError("The database file " + Quoted(path) + " does not exist.");
    const std::string temp = NewFileFor(path);
    try {
      WriteSortedCopy(path, temp, keyField, tuning_.cacheKiB);
      if (beforeReplaceHook_) beforeReplaceHook_(temp);
      ReplaceFile(temp, path);
    } catch (...) {
      // The old file is untouched: take it up again, and pass on the failure.
      RemoveWithJournal(temp);
      IgnoreFailureOf("the old file could not be opened again; the rebuild's own failure is told",
                      [&] { Open(path); });
      throw;
    }
    Open(path);
    if (!IsOpen()) throw StoreError(lastError_);
  });
}

}  // namespace elark
