#include "store/TinyDB.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <limits>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "core/ports/PlatformError.h"
#include "text/Text.h"

namespace elark {
namespace fs = std::filesystem;

namespace {

// What marks a file as ours; a version bump means an incompatible layout.
constexpr const char* kFormat = "Echolark sound records";
constexpr const char* kVersion = "1";
constexpr int kApplicationId = 0x454C524B;  // "ELRK" in the file header

enum SearchOp { kEquals = 0, kEndsLike = 1, kHasLike = 2 };

fs::path PathOf(const std::string& utf8) {
  // Through char8_t so that Windows reads the bytes as UTF-8, not the ANSI page.
  return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string ColumnName(std::size_t index) { return "c" + std::to_string(index); }

[[noreturn]] void ThrowSql(sqlite3* db, int rc, const std::string& what) {
  std::string detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  throw PlatformError(what + ": " + detail + ".", rc);
}

// A prepared statement that finalizes itself.
class Stmt {
 public:
  Stmt() = default;
  Stmt(sqlite3* db, const std::string& sql, const std::string& what) {
    int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()) + 1, &s_, nullptr);
    if (rc != SQLITE_OK) {
      sqlite3_finalize(s_);
      s_ = nullptr;
      ThrowSql(db, rc, what);
    }
  }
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

// Resets a reused statement when a use of it ends, however it ends.
class Use {
 public:
  explicit Use(const Stmt& stmt) : s_(stmt.get()) {}
  ~Use() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;

 private:
  sqlite3_stmt* s_;
};

void BindText(sqlite3* db, sqlite3_stmt* s, int index, std::string_view text, const std::string& what) {
  int rc = sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) ThrowSql(db, rc, what);
}

void BindInt(sqlite3* db, sqlite3_stmt* s, int index, long long value, const std::string& what) {
  int rc = sqlite3_bind_int64(s, index, value);
  if (rc != SQLITE_OK) ThrowSql(db, rc, what);
}

std::string ColumnText(sqlite3_stmt* s, int column) {
  const unsigned char* text = sqlite3_column_text(s, column);
  if (!text) return {};
  return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(s, column)));
}

void Exec(sqlite3* db, const std::string& sql, const std::string& what) {
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) ThrowSql(db, rc, what);
}

// Case-insensitive literal matching for EndsLike and HasLike. The value
// (argument 2) is the same for every row of one search, so its folded form is
// kept as the statement's auxiliary data.
template <bool kEnds>
void LikeFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  try {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
      sqlite3_result_int(ctx, 0);
      return;
    }
    std::u32string local;
    const auto* needle = static_cast<const std::u32string*>(sqlite3_get_auxdata(ctx, 1));
    if (!needle) {
      const auto* v = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
      FoldText(std::string_view(v ? v : "", static_cast<std::size_t>(sqlite3_value_bytes(argv[1]))), local);
      needle = &local;
      sqlite3_set_auxdata(ctx, 1, new std::u32string(local),
                          [](void* p) { delete static_cast<std::u32string*>(p); });
    }
    const auto* h = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    std::u32string hay;
    FoldText(std::string_view(h ? h : "", static_cast<std::size_t>(sqlite3_value_bytes(argv[0]))), hay);
    bool match = kEnds ? hay.ends_with(*needle) : hay.find(*needle) != std::u32string::npos;
    sqlite3_result_int(ctx, match ? 1 : 0);
  } catch (...) {
    sqlite3_result_error_nomem(ctx);
  }
}

bool ParseWhole(std::string_view text, long long& out) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// At most max characters (code points) of a UTF-8 text.
std::string_view CutToChars(std::string_view text, std::size_t max) {
  return text.substr(0, BytesBefore(text, max));
}

void RemoveWithJournal(const std::string& path) {
  std::error_code ec;
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(PathOf(path + suffix), ec);
}

// Makes a rename in dir survive a power cut (POSIX; Windows has no such call
// for folders).
void SyncFolder(const fs::path& dir) {
#ifndef _WIN32
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
#else
  (void)dir;
#endif
}

void ReplaceFile(const std::string& from, const std::string& to) {
  std::error_code ec;
  fs::rename(PathOf(from), PathOf(to), ec);
#ifdef _WIN32
  // Windows refuses while any program has the file open; a virus scanner or
  // an indexer lets go of it soon.
  for (int attempt = 0; ec && attempt < 10; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ec.clear();
    fs::rename(PathOf(from), PathOf(to), ec);
  }
#endif
  if (ec) throw PlatformError("Unable to replace " + Quoted(to) + " with the new file: " + ec.message() + ".", ec.value());
  SyncFolder(PathOf(to).parent_path());
}

template <class F>
decltype(auto) Guarded(std::string& lastError, F&& f) {
  try {
    return f();
  } catch (const PlatformError& e) {
    lastError = e.what();
    throw;
  } catch (const std::bad_alloc&) {
    lastError = "Out of memory.";
    throw PlatformError(lastError);
  } catch (const std::exception& e) {
    lastError = e.what();
    throw PlatformError(lastError);
  }
}

}  // namespace

// One SQLite connection with the statements the store reuses.
struct TinyDB::Connection {
  sqlite3* db = nullptr;
  Stmt insert;
  Stmt mark;
  Stmt readWindow;
  Stmt readIndex;
  std::vector<Stmt> update;                   // per column
  std::vector<std::array<Stmt, 3>> search;    // per column and operator, made when first used

  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { Close(); }

  // Opens (or with create, makes) the file; sets what every connection uses.
  void OpenFile(const std::string& path, bool create) {
    int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
      std::string detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
      sqlite3_close(db);
      db = nullptr;
      throw PlatformError("Unable to open " + Quoted(path) + ": " + detail + ".", rc);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
  }

  // Durable commits: the journal and the file are synced before a commit
  // returns.
  void SetDurability(const std::string& path) {
    Exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", "Unable to set up " + Quoted(path));
  }

  // Closes the handle; returns SQLite's answer.
  int Close() {
    insert = Stmt();
    mark = Stmt();
    readWindow = Stmt();
    readIndex = Stmt();
    update.clear();
    search.clear();
    int rc = SQLITE_OK;
    if (db) rc = sqlite3_close(db);
    if (rc == SQLITE_OK) db = nullptr;
    return rc;
  }

  void CloseOrThrow(const std::string& path) {
    int rc = Close();
    if (rc != SQLITE_OK) {
      std::string detail = sqlite3_errmsg(db);
      sqlite3_close_v2(db);
      db = nullptr;
      throw PlatformError("Unable to close " + Quoted(path) + ": " + detail + ".", rc);
    }
  }
};

namespace {

// Checks that the connection's file is a sound database and reads its field
// list. A file of another kind fails here, as SQLite reads nothing on open.
std::vector<TinyDB::FieldDef> ReadSchema(sqlite3* db, const std::string& path) {
  const std::string notOurs = "The file " + Quoted(path) + " is not a sound database";
  std::vector<TinyDB::FieldDef> fields;
  {
    {
      Stmt s(db, "SELECT key, value FROM meta WHERE key IN ('format', 'version')", notOurs);
      std::string format, version;
      int rc;
      while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        (ColumnText(s.get(), 0) == "format" ? format : version) = ColumnText(s.get(), 1);
      }
      if (rc != SQLITE_DONE) ThrowSql(db, rc, notOurs);
      if (format != kFormat) throw PlatformError(notOurs + ".");
      if (version != kVersion)
        throw PlatformError(notOurs + " of a version this program reads (it is version " + version + ").");
    }
    {
      Stmt s(db, "SELECT pos, name, type, size FROM fields ORDER BY pos", notOurs);
      int rc;
      while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        TinyDB::FieldDef f;
        f.name = ColumnText(s.get(), 1);
        f.type = sqlite3_column_int(s.get(), 2);
        f.size = sqlite3_column_int(s.get(), 3);
        bool ok = sqlite3_column_int64(s.get(), 0) == static_cast<long long>(fields.size()) && !f.name.empty() &&
                  (f.type == TinyDB::kNumber || (f.type == TinyDB::kText && f.size >= 1));
        for (const auto& g : fields) ok = ok && !EqualsNoCase(g.name, f.name);
        if (!ok) throw PlatformError(notOurs + ": its field list is damaged.");
        fields.push_back(std::move(f));
      }
      if (rc != SQLITE_DONE) ThrowSql(db, rc, notOurs);
      if (fields.empty()) throw PlatformError(notOurs + ": it has no fields.");
    }
    std::string probe = "SELECT id, deleted";
    for (std::size_t i = 0; i < fields.size(); ++i) probe += ", " + ColumnName(i);
    probe += " FROM records LIMIT 0";
    Stmt s(db, probe, notOurs);
  }
  return fields;
}

// Writes the tables of a new database; runs inside the caller's transaction.
void WriteSchema(sqlite3* db, const std::vector<TinyDB::FieldDef>& fields, const std::string& path) {
  const std::string what = "Unable to write " + Quoted(path);
  Exec(db,
       "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
       "CREATE TABLE fields(pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL,"
       " size INTEGER NOT NULL);"
       "PRAGMA application_id=" + std::to_string(kApplicationId) + ";",
       what);
  {
    Stmt s(db, "INSERT INTO meta(key, value) VALUES(?1, ?2)", what);
    for (auto [key, value] : {std::pair{"format", kFormat}, std::pair{"version", kVersion}}) {
      Use use(s);
      BindText(db, s.get(), 1, key, what);
      BindText(db, s.get(), 2, value, what);
      int rc = sqlite3_step(s.get());
      if (rc != SQLITE_DONE) ThrowSql(db, rc, what);
    }
  }
  {
    Stmt s(db, "INSERT INTO fields(pos, name, type, size) VALUES(?1, ?2, ?3, ?4)", what);
    for (std::size_t i = 0; i < fields.size(); ++i) {
      Use use(s);
      BindInt(db, s.get(), 1, static_cast<long long>(i), what);
      BindText(db, s.get(), 2, fields[i].name, what);
      BindInt(db, s.get(), 3, fields[i].type, what);
      BindInt(db, s.get(), 4, fields[i].type == TinyDB::kText ? fields[i].size : 0, what);
      int rc = sqlite3_step(s.get());
      if (rc != SQLITE_DONE) ThrowSql(db, rc, what);
    }
  }
  // Columns are named by position; field names live only in the fields table.
  std::string records = "CREATE TABLE records(id INTEGER PRIMARY KEY, deleted INTEGER NOT NULL DEFAULT 0";
  for (std::size_t i = 0; i < fields.size(); ++i) {
    records += ", " + ColumnName(i) +
               (fields[i].type == TinyDB::kText ? " TEXT NOT NULL DEFAULT ''" : " INTEGER NOT NULL DEFAULT 0");
  }
  records += ")";
  Exec(db, records, what);
}

std::string NewFileFor(const std::string& path) { return path + ".elark-new"; }

}  // namespace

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

TinyDB::TinyDB() = default;

TinyDB::~TinyDB() {
  try {
    Close();
  } catch (...) {
  }
}

bool TinyDB::IsOpen() const { return conn_ != nullptr; }

void TinyDB::RequireOpen() const {
  if (!conn_) throw PlatformError("The database is not open.");
}

void TinyDB::RequireCurrent() const {
  RequireOpen();
  if (current_ < 0 || current_ >= static_cast<long long>(ids_.size()))
    throw PlatformError("There is no current record.");
}

std::size_t TinyDB::FieldIndex(std::string_view name) const {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (EqualsNoCase(fields_[i].name, name)) return i;
  }
  throw PlatformError("The database has no field named " + Quoted(name) + ".");
}

void TinyDB::Open(const std::string& path) {
  Guarded(lastError_, [&] {
    Close();
    std::error_code ec;
    auto status = fs::status(PathOf(path), ec);
    if (!fs::exists(status)) {
      // Not a failure callers catch: they read IsOpen().
      lastError_ = "The database file " + Quoted(path) + " does not exist.";
      return;
    }
    if (!fs::is_regular_file(status)) throw PlatformError(Quoted(path) + " is not a file.");

    auto conn = std::make_unique<Connection>();
    conn->OpenFile(path, false);
    auto fields = ReadSchema(conn->db, path);
    conn->SetDurability(path);
    const std::string what = "Unable to read " + Quoted(path);
    sqlite3_create_function_v2(conn->db, "elark_endslike", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               &LikeFunction<true>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(conn->db, "elark_haslike", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               &LikeFunction<false>, nullptr, nullptr, nullptr);

    std::string columns;
    for (std::size_t i = 0; i < fields.size(); ++i) columns += (i ? ", " : "") + ColumnName(i);
    conn->insert = Stmt(conn->db, "INSERT INTO records DEFAULT VALUES", what);
    conn->mark = Stmt(conn->db, "UPDATE records SET deleted = 1 WHERE id = ?1", what);
    conn->readWindow =
        Stmt(conn->db, "SELECT id, " + columns + " FROM records WHERE id >= ?1 ORDER BY id LIMIT ?2", what);
    conn->readIndex = Stmt(conn->db, "SELECT id, deleted FROM records ORDER BY id", what);
    for (std::size_t i = 0; i < fields.size(); ++i)
      conn->update.emplace_back(conn->db, "UPDATE records SET " + ColumnName(i) + " = ?2 WHERE id = ?1", what);
    conn->search.resize(fields.size());

    conn_ = std::move(conn);
    fields_ = std::move(fields);
    path_ = path;
    try {
      LoadIndex();
    } catch (...) {
      conn_.reset();
      fields_.clear();
      path_.clear();
      throw;
    }
    current_ = ids_.empty() ? -1 : 0;
    lastError_.clear();
  });
}

void TinyDB::LoadIndex() {
  ids_.clear();
  deleted_.clear();
  windowCount_ = 0;
  ForgetHits();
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
  std::string failure;
  long code = 0;
  if (bulkDepth_ > 0 && !sqlite3_get_autocommit(conn_->db)) {
    int rc = sqlite3_exec(conn_->db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      failure = "Unable to save the last changes to " + Quoted(path_) + ": " + sqlite3_errmsg(conn_->db) + ".";
      code = rc;
      sqlite3_exec(conn_->db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
  }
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
  searchActive_ = false;
  ForgetHits();
  if (!failure.empty()) {
    lastError_ = failure;
    throw PlatformError(failure, code);
  }
}

// ---------------------------------------------------------------------------
// Field list and Create

void TinyDB::ResetFields() { defined_.clear(); }

void TinyDB::AddField(std::string_view name, int type, int size) {
  Guarded(lastError_, [&] {
    if (name.empty()) throw PlatformError("A field needs a name.");
    if (type != kText && type != kNumber)
      throw PlatformError("The field " + Quoted(name) + " has the unknown type " + std::to_string(type) + ".");
    if (type == kText && size < 1)
      throw PlatformError("The text field " + Quoted(name) + " needs a size of at least 1.");
    for (const auto& f : defined_) {
      if (EqualsNoCase(f.name, name)) throw PlatformError("The field " + Quoted(name) + " is defined twice.");
    }
    defined_.push_back({std::string(name), type, type == kText ? size : 0});
  });
}

bool TinyDB::Create(const std::string& path) {
  try {
    Guarded(lastError_, [&] {
      if (defined_.empty()) throw PlatformError("No fields are defined for the new database.");
      std::error_code ec;
      if (fs::exists(PathOf(path), ec)) throw PlatformError("A file already exists at " + Quoted(path) + ".");
      // Written beside the target and renamed into place, so a half-written
      // file never carries the database's name.
      const std::string temp = NewFileFor(path);
      RemoveWithJournal(temp);
      try {
        {
          Connection c;
          c.OpenFile(temp, true);
          c.SetDurability(temp);
          Exec(c.db, "BEGIN IMMEDIATE", "Unable to write " + Quoted(temp));
          WriteSchema(c.db, defined_, temp);
          Exec(c.db, "COMMIT", "Unable to write " + Quoted(temp));
          c.CloseOrThrow(temp);
        }
        if (fs::exists(PathOf(path), ec)) throw PlatformError("A file already exists at " + Quoted(path) + ".");
        ReplaceFile(temp, path);
      } catch (...) {
        RemoveWithJournal(temp);
        throw;
      }
    });
    lastError_.clear();
    return true;
  } catch (const PlatformError&) {
    return false;
  }
}

// ---------------------------------------------------------------------------
// Records

void TinyDB::AfterWriteFailure(const std::string& description, int rc) {
  std::string message = description + ": " + sqlite3_errmsg(conn_->db) + ".";
  if (bulkDepth_ > 0 && sqlite3_get_autocommit(conn_->db)) {
    // SQLite undid the whole transaction (a full disk or an I/O error can);
    // the bulk is over and the index must match the file again.
    bulkDepth_ = 0;
    ++bulkEpoch_;
    message += " The changes made since the bulk work began were undone.";
    try {
      LoadIndex();
    } catch (const PlatformError&) {
    }
  }
  windowCount_ = 0;
  throw PlatformError(message, rc);
}

void TinyDB::AddNew() {
  Guarded(lastError_, [&] {
    RequireOpen();
    ForgetHits();
    {
      Use use(conn_->insert);
      int rc = sqlite3_step(conn_->insert.get());
      if (rc != SQLITE_DONE) AfterWriteFailure("Unable to add a record to " + Quoted(path_), rc);
    }
    std::int64_t id = sqlite3_last_insert_rowid(conn_->db);
    if (!ids_.empty() && id <= ids_.back()) {
      // Rowids only grow while no row is removed; stay correct if they did not.
      LoadIndex();
      current_ = std::lower_bound(ids_.begin(), ids_.end(), id) - ids_.begin();
    } else {
      ids_.push_back(id);
      deleted_.push_back(0);
      current_ = static_cast<long long>(ids_.size()) - 1;
    }
  });
}

const std::string* TinyDB::CurrentRow() const {
  constexpr long long kWindow = 256;
  const long long index = current_;
  const std::size_t width = fields_.size();
  if (windowCount_ > 0 && index >= windowStart_ && index < windowStart_ + windowCount_)
    return &window_[static_cast<std::size_t>(index - windowStart_) * width];
  // Walking backwards reads the run that ends here.
  long long start = index;
  if (windowCount_ > 0 && index == windowStart_ - 1) start = std::max(0LL, index - kWindow + 1);
  windowCount_ = 0;
  const std::string what = "Unable to read a record of " + Quoted(path_);
  Use use(conn_->readWindow);
  sqlite3_stmt* s = conn_->readWindow.get();
  BindInt(conn_->db, s, 1, ids_[static_cast<std::size_t>(start)], what);
  BindInt(conn_->db, s, 2, kWindow, what);
  window_.resize(static_cast<std::size_t>(kWindow) * width);
  long long count = 0;
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    auto at = static_cast<std::size_t>(start + count);
    if (at >= ids_.size() || ids_[at] != sqlite3_column_int64(s, 0)) break;
    for (std::size_t i = 0; i < width; ++i)
      window_[static_cast<std::size_t>(count) * width + i] = ColumnText(s, static_cast<int>(i) + 1);
    ++count;
  }
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) ThrowSql(conn_->db, rc, what);
  if (index >= start + count) throw PlatformError(what + ": the record is no longer in the file.");
  windowStart_ = start;
  windowCount_ = count;
  return &window_[static_cast<std::size_t>(index - start) * width];
}

std::string TinyDB::GetField(std::string_view name) const {
  return Guarded(lastError_, [&] {
    RequireOpen();
    std::size_t column = FieldIndex(name);
    RequireCurrent();
    return CurrentRow()[column];
  });
}

long long TinyDB::GetNumber(std::string_view name) const {
  return Guarded(lastError_, [&] {
    std::string text = GetField(name);
    long long value = 0;
    if (!ParseWhole(text, value))
      throw PlatformError("The field " + Quoted(name) + " holds " + Quoted(text) + ", which is not a whole number.");
    return value;
  });
}

void TinyDB::StoreValue(std::size_t column, std::string_view text, const long long* number) {
  const FieldDef& f = fields_[column];
  const std::string what = "Unable to store the field " + Quoted(f.name);
  long long value = 0;
  std::string numberText;
  if (f.type == kNumber) {
    if (number) {
      value = *number;
    } else if (!ParseWhole(text, value)) {
      throw PlatformError("The field " + Quoted(f.name) + " takes a whole number; " + Quoted(text) + " is not one.");
    }
  } else if (number) {
    numberText = std::to_string(*number);
    text = numberText;
  }
  RequireCurrent();
  const Stmt& stmt = conn_->update[column];
  Use use(stmt);
  BindInt(conn_->db, stmt.get(), 1, ids_[static_cast<std::size_t>(current_)], what);
  std::string stored;
  if (f.type == kNumber) {
    BindInt(conn_->db, stmt.get(), 2, value, what);
    stored = std::to_string(value);
  } else {
    stored = CutToChars(text, static_cast<std::size_t>(f.size));
    BindText(conn_->db, stmt.get(), 2, stored, what);
  }
  ForgetHits();
  int rc = sqlite3_step(stmt.get());
  if (rc != SQLITE_DONE) AfterWriteFailure(what, rc);
  if (windowCount_ > 0 && current_ >= windowStart_ && current_ < windowStart_ + windowCount_)
    window_[static_cast<std::size_t>(current_ - windowStart_) * fields_.size() + column] = std::move(stored);
}

void TinyDB::SetField(std::string_view name, std::string_view value) {
  Guarded(lastError_, [&] {
    RequireOpen();
    StoreValue(FieldIndex(name), value, nullptr);
  });
}

void TinyDB::SetField(std::string_view name, long long value) {
  Guarded(lastError_, [&] {
    RequireOpen();
    StoreValue(FieldIndex(name), {}, &value);
  });
}

long long TinyDB::RecordCount() const {
  return Guarded(lastError_, [&] {
    RequireOpen();
    return static_cast<long long>(ids_.size());
  });
}

long long TinyDB::RecordNumber() const {
  return Guarded(lastError_, [&] {
    RequireCurrent();
    return current_;
  });
}

bool TinyDB::HasCurrentRecord() const {
  return conn_ && current_ >= 0 && current_ < static_cast<long long>(ids_.size());
}

// ---------------------------------------------------------------------------
// Search

void TinyDB::Search(std::string_view field, std::string_view op, std::string_view value) {
  Guarded(lastError_, [&] {
    RequireOpen();
    std::size_t column = FieldIndex(field);
    int which;
    if (op == "=") {
      which = kEquals;
    } else if (EqualsNoCase(op, "EndsLike")) {
      which = kEndsLike;
    } else if (EqualsNoCase(op, "HasLike")) {
      which = kHasLike;
    } else {
      throw PlatformError("Unknown search operator " + Quoted(op) + "; the store knows =, EndsLike and HasLike.");
    }
    searchActive_ = true;
    searchColumn_ = column;
    searchOp_ = which;
    searchValue_ = std::string(value);
    ForgetHits();
    hitBatch_ = 0;
    SearchFrom(std::numeric_limits<std::int64_t>::min());
  });
}

void TinyDB::SearchNext() {
  Guarded(lastError_, [&] {
    RequireOpen();
    if (!searchActive_) throw PlatformError("There is no search to continue.");
    if (!HasCurrentRecord()) {
      noMatch_ = true;
      return;
    }
    SearchFrom(ids_[static_cast<std::size_t>(current_)]);
  });
}

void TinyDB::SearchFrom(std::int64_t afterId) {
  // Continuing from the match handed out last: the next one may be fetched
  // already.
  if (hitPos_ > 0 && hits_[hitPos_ - 1] == afterId) {
    if (hitPos_ < hits_.size()) {
      std::int64_t id = hits_[hitPos_++];
      auto it = std::lower_bound(ids_.begin(), ids_.end(), id);
      current_ = it - ids_.begin();
      noMatch_ = false;
      return;
    }
    if (static_cast<long long>(hits_.size()) < hitBatch_) {  // the last batch was not full: no more
      noMatch_ = true;
      current_ = -1;
      return;
    }
  }
  const std::string what = "Unable to search " + Quoted(path_);
  Stmt& stmt = conn_->search[searchColumn_][static_cast<std::size_t>(searchOp_)];
  if (!stmt) {
    // The value is always bound, never part of the SQL text.
    const std::string column = ColumnName(searchColumn_);
    std::string test = searchOp_ == kEquals     ? column + " = ?2"
                       : searchOp_ == kEndsLike ? "elark_endslike(" + column + ", ?2)"
                                                : "elark_haslike(" + column + ", ?2)";
    stmt = Stmt(conn_->db,
                "SELECT id FROM records WHERE id > ?1 AND deleted = 0 AND " + test + " ORDER BY id LIMIT ?3", what);
  }
  // One match first (a search for one name wants no more), then larger batches.
  hitBatch_ = hitBatch_ == 0 ? 1 : std::min<long long>(hitBatch_ * 16, 4096);
  ForgetHits();
  {
    Use use(stmt);
    BindInt(conn_->db, stmt.get(), 1, afterId, what);
    BindText(conn_->db, stmt.get(), 2, searchValue_, what);
    BindInt(conn_->db, stmt.get(), 3, hitBatch_, what);
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) hits_.push_back(sqlite3_column_int64(stmt.get(), 0));
    if (rc != SQLITE_DONE) {
      ForgetHits();
      ThrowSql(conn_->db, rc, what);
    }
  }
  for (std::int64_t id : hits_) {
    if (!std::binary_search(ids_.begin(), ids_.end(), id)) {
      ForgetHits();
      throw PlatformError(what + ": the records changed underneath the store.");
    }
  }
  if (hits_.empty()) {
    noMatch_ = true;
    current_ = -1;
    return;
  }
  current_ = std::lower_bound(ids_.begin(), ids_.end(), hits_[0]) - ids_.begin();
  hitPos_ = 1;
  noMatch_ = false;
}

// ---------------------------------------------------------------------------
// Walking and marks

void TinyDB::MoveFirst() {
  Guarded(lastError_, [&] {
    RequireOpen();
    current_ = ids_.empty() ? -1 : 0;
  });
}

void TinyDB::MoveLast() {
  Guarded(lastError_, [&] {
    RequireOpen();
    current_ = static_cast<long long>(ids_.size()) - 1;
  });
}

void TinyDB::MoveNext() {
  Guarded(lastError_, [&] {
    RequireCurrent();
    if (current_ + 1 < static_cast<long long>(ids_.size())) ++current_;
  });
}

void TinyDB::MovePrevious() {
  Guarded(lastError_, [&] {
    RequireCurrent();
    if (current_ > 0) --current_;
  });
}

bool TinyDB::IsFirst() const {
  return Guarded(lastError_, [&] {
    RequireOpen();
    return !HasCurrentRecord() || current_ == 0;
  });
}

bool TinyDB::IsLast() const {
  return Guarded(lastError_, [&] {
    RequireOpen();
    return !HasCurrentRecord() || current_ == static_cast<long long>(ids_.size()) - 1;
  });
}

void TinyDB::Delete() {
  Guarded(lastError_, [&] {
    RequireCurrent();
    auto index = static_cast<std::size_t>(current_);
    if (deleted_[index]) return;
    ForgetHits();
    Use use(conn_->mark);
    BindInt(conn_->db, conn_->mark.get(), 1, ids_[index], "Unable to delete a record");
    int rc = sqlite3_step(conn_->mark.get());
    if (rc != SQLITE_DONE) AfterWriteFailure("Unable to delete a record of " + Quoted(path_), rc);
    deleted_[index] = 1;
  });
}

bool TinyDB::IsDeleted() const {
  return Guarded(lastError_, [&] {
    RequireCurrent();
    return deleted_[static_cast<std::size_t>(current_)] != 0;
  });
}

// ---------------------------------------------------------------------------
// Bulk work

void TinyDB::BeginBulk() {
  Guarded(lastError_, [&] {
    RequireOpen();
    if (bulkDepth_ == 0) Exec(conn_->db, "BEGIN IMMEDIATE", "Unable to start work on " + Quoted(path_));
    ++bulkDepth_;
  });
}

void TinyDB::CommitBulk() {
  Guarded(lastError_, [&] {
    RequireOpen();
    if (bulkDepth_ == 0) throw PlatformError("No bulk work is open.");
    if (--bulkDepth_ > 0) return;
    ++bulkEpoch_;
    int rc = sqlite3_exec(conn_->db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      std::string message = "Unable to save the changes to " + Quoted(path_) + ": " + sqlite3_errmsg(conn_->db) +
                            ". The changes made since the bulk work began were undone.";
      if (!sqlite3_get_autocommit(conn_->db)) sqlite3_exec(conn_->db, "ROLLBACK", nullptr, nullptr, nullptr);
      try {
        LoadIndex();
      } catch (const PlatformError&) {
      }
      throw PlatformError(message, rc);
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
        try {
          if (shown.show && db.progressHook_) db.progressHook_(shown, false);
        } catch (...) {
        }
      }
    } display(*this);

    Close();
    std::error_code ec;
    if (!fs::exists(PathOf(path), ec))
      throw PlatformError("The database file " + Quoted(path) + " does not exist.");
    const std::string temp = NewFileFor(path);
    try {
      BuildSorted(path, temp, keyField);
      if (beforeReplaceHook_) beforeReplaceHook_(temp);
      ReplaceFile(temp, path);
    } catch (...) {
      // The old file is untouched: take it up again, and pass on the failure.
      RemoveWithJournal(temp);
      try {
        Open(path);
      } catch (...) {
      }
      throw;
    }
    Open(path);
    if (!IsOpen()) throw PlatformError(lastError_);
  });
}

void TinyDB::BuildSorted(const std::string& path, const std::string& temp, std::string_view keyField) {
  // Opening the old file checks it and, with a read-write handle, rolls back
  // a journal a crash may have left beside it, so that no journal of the old
  // file is left to be applied to the new one once it carries the name.
  std::vector<FieldDef> fields;
  {
    Connection old;
    old.OpenFile(path, false);
    fields = ReadSchema(old.db, path);
    old.CloseOrThrow(path);
  }
  std::size_t key = fields.size();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (EqualsNoCase(fields[i].name, keyField)) key = i;
  }
  if (key == fields.size()) throw PlatformError("The database has no field named " + Quoted(keyField) + ".");

  const std::string what = "Unable to write " + Quoted(temp);
  RemoveWithJournal(temp);  // left by a rebuild that was cut short
  Connection out;
  out.OpenFile(temp, true);
  out.SetDurability(temp);
  {
    Stmt attach(out.db, "ATTACH DATABASE ?1 AS src", what);
    BindText(out.db, attach.get(), 1, path, what);
    int rc = sqlite3_step(attach.get());
    if (rc != SQLITE_DONE) ThrowSql(out.db, rc, "Unable to read " + Quoted(path));
  }
  Exec(out.db, "BEGIN IMMEDIATE", what);
  WriteSchema(out.db, fields, temp);
  std::string columns;
  for (std::size_t i = 0; i < fields.size(); ++i) columns += (i ? ", " : "") + ColumnName(i);
  // Live records by key; equal keys keep their store order.
  Exec(out.db,
       "INSERT INTO main.records(" + columns + ") SELECT " + columns + " FROM src.records WHERE deleted = 0 ORDER BY " +
           ColumnName(key) + ", id",
       what);
  {
    Stmt check(out.db, "SELECT (SELECT count(*) FROM main.records), (SELECT count(*) FROM src.records WHERE deleted = 0)",
               what);
    int rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) ThrowSql(out.db, rc, what);
    if (sqlite3_column_int64(check.get(), 0) != sqlite3_column_int64(check.get(), 1))
      throw PlatformError(what + ": not every record was copied.");
  }
  Exec(out.db, "COMMIT", what);
  Exec(out.db, "DETACH DATABASE src", what);
  out.CloseOrThrow(temp);
}

}  // namespace elark
