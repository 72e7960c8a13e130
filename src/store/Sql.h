#pragma once
// The record store's SQLite plumbing: a connection, prepared statements, binding and reading
// values, and SQLite's failures turned into StoreError. It knows nothing of records; TinyDB's
// parts and the file lifecycle (StoreFile.h) are written on it.
#include <sqlite3.h>

#include <string>
#include <string_view>
#include <utility>

namespace elark::detail {

// A name or a path in a message: in double quotes.
std::string Quoted(std::string_view text);

// Throws StoreError "<what>: <SQLite's description>." with SQLite's code.
[[noreturn]] void ThrowSql(sqlite3* db, int rc, const std::string& what);

// A prepared statement that finalizes itself.
class Stmt {
 public:
  Stmt() = default;
  // Throws StoreError (what) when SQLite cannot prepare sql.
  Stmt(sqlite3* db, const std::string& sql, const std::string& what);
  Stmt(Stmt&& other) noexcept : s_(std::exchange(other.s_, nullptr)) {}
  Stmt& operator=(Stmt&& other) noexcept {
    if (this != &other) {
      sqlite3_finalize(s_);
      s_ = std::exchange(other.s_, nullptr);
    }
    return *this;
  }
  ~Stmt() { sqlite3_finalize(s_); }
  explicit operator bool() const { return s_ != nullptr; }
  sqlite3_stmt* get() const { return s_; }

 private:
  sqlite3_stmt* s_ = nullptr;
};

// Resets a reused statement when a use of it ends, however it ends. Every use
// binds all of the statement's parameters, so old bindings never count.
class Use {
 public:
  explicit Use(const Stmt& stmt) : s_(stmt.get()) {}
  explicit Use(sqlite3_stmt* stmt) : s_(stmt) {}
  ~Use() { sqlite3_reset(s_); }
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;

 private:
  sqlite3_stmt* s_;
};

// Bind a copy of the text, or a number; a failure throws StoreError (what).
void BindText(sqlite3* db, sqlite3_stmt* s, int index, std::string_view text, const std::string& what);
void BindInt(sqlite3* db, sqlite3_stmt* s, int index, long long value, const std::string& what);

// A column of the current result row as text (NULL reads as empty).
std::string ColumnText(sqlite3_stmt* s, int column);
void AssignColumnText(std::string& out, sqlite3_stmt* s, int column);

// Runs sql (one or more statements without parameters); a failure throws StoreError (what).
void Exec(sqlite3* db, const std::string& sql, const std::string& what);
// Runs sql and returns SQLite's answer, for a step whose failure the caller handles.
inline int TryExec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Transactions: whether one is open on the connection, and undoing it (whose own failure
// would tell the caller nothing it can act on).
inline bool InTransaction(sqlite3* db) { return !sqlite3_get_autocommit(db); }
inline void Rollback(sqlite3* db) { TryExec(db, "ROLLBACK"); }

// A URI naming path for SQLite: everything but plain letters, digits and
// separators percent-encoded.
std::string FileUri(const std::string& path);

// One SQLite connection to a file. Statements made on it must be finalized before it closes.
struct SqlConnection {
  sqlite3* db = nullptr;

  SqlConnection() = default;
  SqlConnection(const SqlConnection&) = delete;
  SqlConnection& operator=(const SqlConnection&) = delete;
  ~SqlConnection() { Close(); }

  // Opens (or with create, makes) the file; sets what every connection uses.
  void OpenFile(const std::string& path, bool create);
  // Durable commits: the journal and the file are synced before a commit
  // returns.
  void SetDurability(const std::string& path);
  // The page cache of every file on the connection (an attached one too).
  void SetCache(long long kib, const std::string& path);
  // Closes the handle; returns SQLite's answer.
  int Close();
  void CloseOrThrow(const std::string& path);
};

}  // namespace elark::detail
