#include "store/TinyDB.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "store/StoreError.h"
#include "text/Text.h"

namespace elark {
namespace fs = std::filesystem;

namespace {

// What marks a file as ours; a version bump means an incompatible layout.
constexpr const char* kFormat = "Echolark sound records";
constexpr const char* kVersion = "1";
constexpr int kApplicationId = 0x454C524B;  // "ELRK" in the file header

// The index on the key (first) field. Files made before it existed get it
// when they are opened.
constexpr const char* kKeyIndexSql = "CREATE INDEX IF NOT EXISTS main.records_key ON records(c0)";

enum SearchOp { kEquals = 0, kEndsLike = 1, kHasLike = 2 };

fs::path PathOf(const std::string& utf8) {
  // Through char8_t so that Windows reads the bytes as UTF-8, not the ANSI page.
  return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string ColumnName(std::size_t index) { return "c" + std::to_string(index); }

TinyDB::TraceHook traceHook = nullptr;
// Tells the trace one line, built only when a trace is listening.
template <class F>
void Trace(F&& line) {
  if (traceHook) traceHook(line());
}

[[noreturn]] void ThrowSql(sqlite3* db, int rc, const std::string& what) {
  std::string detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  throw StoreError(what + ": " + detail + ".", rc);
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

void AssignColumnText(std::string& out, sqlite3_stmt* s, int column) {
  const unsigned char* text = sqlite3_column_text(s, column);
  if (!text) {
    out.clear();
    return;
  }
  out.assign(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(s, column)));
}

void Exec(sqlite3* db, const std::string& sql, const std::string& what) {
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) ThrowSql(db, rc, what);
}

void AssignDecimal(std::string& out, long long value) {
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.assign(buffer, result.ptr);
}

// Case-insensitive literal matching for EndsLike and HasLike. The value
// (argument 2) is the same for every row of one search, so its folded form is
// kept as the statement's auxiliary data.
struct LikeNeedle {
  std::u32string folded;
  std::string ascii;  // the value in lower case when it is all ASCII
  bool isAscii = false;
};

inline char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }
inline bool IsAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return (unsigned char)c < 0x80; });
}

template <bool kEnds>
void LikeFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  try {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
      sqlite3_result_int(ctx, 0);
      return;
    }
    const auto* needle = static_cast<const LikeNeedle*>(sqlite3_get_auxdata(ctx, 1));
    LikeNeedle local;
    if (!needle) {
      const auto* v = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
      const std::string_view value(v ? v : "", static_cast<std::size_t>(sqlite3_value_bytes(argv[1])));
      FoldText(value, local.folded);
      local.isAscii = IsAscii(value);
      if (local.isAscii)
        for (char c : value) local.ascii += AsciiLower(c);
      needle = &local;
      sqlite3_set_auxdata(ctx, 1, new LikeNeedle(local), [](void* p) { delete static_cast<LikeNeedle*>(p); });
    }
    const auto* h = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const std::string_view text(h ? h : "", static_cast<std::size_t>(sqlite3_value_bytes(argv[0])));
    // Plain ASCII on both sides (the common case) is compared without decoding; any
    // other letter may fold onto an ASCII one, so such a field takes the full way.
    if (needle->isAscii && IsAscii(text)) {
      const std::string_view n = needle->ascii;
      auto equalAt = [&](std::size_t at) {
        for (std::size_t k = 0; k < n.size(); ++k)
          if (AsciiLower(text[at + k]) != n[k]) return false;
        return true;
      };
      bool match = false;
      if (n.size() <= text.size()) {
        if (kEnds) {
          match = equalAt(text.size() - n.size());
        } else {
          for (std::size_t at = 0; at + n.size() <= text.size() && !match; ++at) match = equalAt(at);
        }
      }
      sqlite3_result_int(ctx, match ? 1 : 0);
      return;
    }
    std::u32string hay;
    FoldText(text, hay);
    bool match = kEnds ? hay.ends_with(needle->folded) : hay.find(needle->folded) != std::u32string::npos;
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

int ParseOperator(std::string_view op) {
  if (op == "=") return kEquals;
  if (EqualsNoCase(op, "EndsLike")) return kEndsLike;
  if (EqualsNoCase(op, "HasLike")) return kHasLike;
  throw StoreError("Unknown search operator " + Quoted(op) + "; the store knows =, EndsLike and HasLike.");
}

// The SQL test of one search; the value is always the bound parameter, never
// part of the SQL text.
std::string TestSql(std::size_t column, int op, const char* parameter) {
  const std::string name = ColumnName(column);
  switch (op) {
    case kEquals:
      return name + " = " + parameter;
    case kEndsLike:
      return "elark_endslike(" + name + ", " + parameter + ")";
    default:
      return "elark_haslike(" + name + ", " + parameter + ")";
  }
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
  if (ec) throw StoreError("Unable to replace " + Quoted(to) + " with the new file: " + ec.message() + ".", ec.value());
  SyncFolder(PathOf(to).parent_path());
}

template <class F>
decltype(auto) Guarded(std::string& lastError, F&& f) {
  try {
    return f();
  } catch (const StoreError& e) {
    lastError = e.what();
    throw;
  } catch (const std::bad_alloc&) {
    lastError = "Out of memory.";
    throw StoreError(lastError);
  } catch (const std::exception& e) {
    lastError = e.what();
    throw StoreError(lastError);
  }
}

// A URI naming path for SQLite: everything but plain letters, digits and
// separators percent-encoded.
std::string FileUri(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string uri = "file:";
#ifdef _WIN32
  if (path.size() >= 2 && path[1] == ':') uri += "///";
#endif
  for (unsigned char c : path) {
#ifdef _WIN32
    if (c == '\\') c = '/';
#endif
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '.' ||
        c == '-' || c == '_' || c == '~' || c == ':') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  return uri;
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
  std::map<std::vector<std::size_t>, Stmt> updateMany;  // per set of columns, made when first used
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
      throw StoreError("Unable to open " + Quoted(path) + ": " + detail + ".", rc);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
  }

  // Durable commits: the journal and the file are synced before a commit
  // returns.
  void SetDurability(const std::string& path) {
    Exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", "Unable to set up " + Quoted(path));
  }

  // The page cache of every file on the connection (an attached one too).
  void SetCache(long long kib, const std::string& path) {
    const std::string size = std::to_string(-std::max(64LL, kib));
    std::vector<std::string> schemas;
    {
      Stmt list(db, "PRAGMA database_list", "Unable to set up " + Quoted(path));
      while (sqlite3_step(list.get()) == SQLITE_ROW) schemas.push_back(ColumnText(list.get(), 1));
    }
    for (const auto& schema : schemas)
      if (schema != "temp") Exec(db, "PRAGMA \"" + schema + "\".cache_size=" + size, "Unable to set up " + Quoted(path));
  }

  // Closes the handle; returns SQLite's answer.
  int Close() {
    insert = Stmt();
    mark = Stmt();
    readWindow = Stmt();
    readIndex = Stmt();
    update.clear();
    updateMany.clear();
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
      throw StoreError("Unable to close " + Quoted(path) + ": " + detail + ".", rc);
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
      if (format != kFormat) throw StoreError(notOurs + ".");
      if (version != kVersion)
        throw StoreError(notOurs + " of a version this program reads (it is version " + version + ").");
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
        if (!ok) throw StoreError(notOurs + ": its field list is damaged.");
        fields.push_back(std::move(f));
      }
      if (rc != SQLITE_DONE) ThrowSql(db, rc, notOurs);
      if (fields.empty()) throw StoreError(notOurs + ": it has no fields.");
    }
    std::string probe = "SELECT id, deleted";
    for (std::size_t i = 0; i < fields.size(); ++i) probe += ", " + ColumnName(i);
    probe += " FROM records LIMIT 0";
    Stmt s(db, probe, notOurs);
  }
  return fields;
}

// Writes the tables of a new database; runs inside the caller's transaction.
// The key index is left to the caller, who may make it after filling the
// table (faster than keeping it up to date row by row).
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

bool HoldsOurTables(const std::string& path, const std::string& name, int flags) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
  }
  struct Closer {
    sqlite3* db;
    ~Closer() { sqlite3_close_v2(db); }
  } closer{db};
  if (rc != SQLITE_OK) throw StoreError("Unable to open " + Quoted(path) + ".", rc);
  ReadSchema(db, path);
  return true;
}

}  // namespace

// Makes a complete empty database at path (nothing may be there). A file that
// is not yet in place needs no sync of its own: the commit that completes it
// syncs it whole before it is put in place.
void TinyDB::MakeEmptyFile(const std::string& path, const std::vector<FieldDef>& fields, bool inPlace) {
  Connection c;
  c.OpenFile(path, true);
  if (inPlace) c.SetDurability(path);
  else Exec(c.db, "PRAGMA synchronous=OFF", "Unable to set up " + Quoted(path));
  Exec(c.db, "BEGIN IMMEDIATE", "Unable to write " + Quoted(path));
  WriteSchema(c.db, fields, path);
  if (inPlace) Exec(c.db, kKeyIndexSql, "Unable to write " + Quoted(path));
  Exec(c.db, "COMMIT", "Unable to write " + Quoted(path));
  c.CloseOrThrow(path);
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
  try {
    db_.AbandonCreation(temp_);
  } catch (...) {
  }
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
    if (!sqlite3_get_autocommit(conn_->db)) sqlite3_exec(conn_->db, "ROLLBACK", nullptr, nullptr, nullptr);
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

TinyDB::TinyDB() = default;

TinyDB::~TinyDB() {
  try {
    Close();
  } catch (...) {
  }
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
  if (readSession_ || bulkDepth_ > 0 || !sqlite3_get_autocommit(conn_->db)) return;
  // Without it reads only cost more.
  if (sqlite3_exec(conn_->db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK) readSession_ = true;
}

void TinyDB::EndRead() {
  if (!readSession_) return;
  readSession_ = false;
  if (!sqlite3_get_autocommit(conn_->db) && sqlite3_exec(conn_->db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
    sqlite3_exec(conn_->db, "ROLLBACK", nullptr, nullptr, nullptr);
}

std::size_t TinyDB::FieldIndex(std::string_view name) const {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (EqualsNoCase(fields_[i].name, name)) return i;
  }
  throw StoreError("The database has no field named " + Quoted(name) + ".");
}

bool TinyDB::IsSoundDatabase(const std::string& path) {
  try {
    std::error_code ec;
    if (!fs::is_regular_file(PathOf(path), ec)) return false;
    {
      // Not an SQLite file at all: no need to ask SQLite.
      std::ifstream in(PathOf(path), std::ios::binary);
      char header[16] = {};
      if (!in.read(header, sizeof header) || std::memcmp(header, "SQLite format 3", sizeof header) != 0) return false;
    }
    try {
      return HoldsOurTables(path, path, SQLITE_OPEN_READONLY);
    } catch (const StoreError& e) {
      // A journal left by a crash would have to be rolled back before a
      // normal read; look at the file as it lies instead.
      if (e.Code() != SQLITE_READONLY_ROLLBACK) return false;
      return HoldsOurTables(path, FileUri(path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    }
  } catch (...) {
    return false;
  }
}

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
    if (rc == SQLITE_DONE) sqlite3_exec(conn->db, kKeyIndexSql, nullptr, nullptr, nullptr);
  }
  sqlite3_create_function_v2(conn->db, "elark_endslike", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                             &LikeFunction<true>, nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(conn->db, "elark_haslike", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                             &LikeFunction<false>, nullptr, nullptr, nullptr);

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
  if (bulkDepth_ > 0 && !sqlite3_get_autocommit(conn_->db)) {
    int rc = CommitWork();
    if (rc != SQLITE_OK) {
      failure = "Unable to save the last changes to " + Quoted(path_) + ": " + sqlite3_errmsg(conn_->db) + ".";
      code = rc;
      sqlite3_exec(conn_->db, "ROLLBACK", nullptr, nullptr, nullptr);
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
// Records

void TinyDB::AfterWriteFailure(const std::string& description, int rc) {
  std::string message = description + ": " + sqlite3_errmsg(conn_->db) + ".";
  if (bulkDepth_ > 0 && sqlite3_get_autocommit(conn_->db)) {
    // SQLite undid the whole transaction (a full disk or an I/O error can);
    // the bulk is over and the index must match the file again.
    bulkDepth_ = 0;
    ++bulkEpoch_;
    keyIndexDeferred_ = false;
    message += " The changes made since the bulk work began were undone.";
    try {
      LoadIndex();
    } catch (const StoreError&) {
    }
  }
  windowCount_ = 0;
  rowValid_ = false;
  throw StoreError(message, rc);
}

const std::vector<std::size_t>& TinyDB::PrepareValues(std::span<const NamedValue> values) {
  const std::size_t width = fields_.size();
  pending_.resize(width);
  pendingNumbers_.resize(width);
  set_.assign(width, 0);
  columns_.clear();
  for (const NamedValue& v : values) {
    const std::size_t column = FieldIndex(v.name);
    const FieldDef& f = fields_[column];
    if (set_[column]) throw StoreError("The field " + Quoted(f.name) + " is given twice.");
    set_[column] = 1;
    std::string& text = pending_[column];
    if (f.type == kNumber) {
      long long number = v.value.Number();
      if (!v.value.IsNumber() && !ParseWhole(v.value.Text(), number))
        throw StoreError("The field " + Quoted(f.name) + " takes a whole number; " + Quoted(v.value.Text()) +
                            " is not one.");
      pendingNumbers_[column] = number;
      AssignDecimal(text, number);
    } else {
      if (v.value.IsNumber()) {
        AssignDecimal(text, v.value.Number());
      } else {
        text.assign(v.value.Text());
      }
      // The key is kept whole (see the class comment).
      if (column != 0) text.resize(CutToChars(text, static_cast<std::size_t>(f.size)).size());
    }
  }
  for (std::size_t column = 0; column < width; ++column) {
    if (set_[column]) columns_.push_back(column);
  }
  return columns_;
}

void TinyDB::AddNew() { AddNew(std::span<const NamedValue>()); }

void TinyDB::AddNew(std::span<const NamedValue> values) {
  Guarded(lastError_, [&] {
    RequireOpen();
    PrepareValues(values);
    EndRead();
    const std::size_t width = fields_.size();
    sqlite3_stmt* s = conn_->insert.get();
    Use use(s);
    for (std::size_t column = 0; column < width; ++column) {
      int rc;
      if (fields_[column].type == kNumber) {
        if (!set_[column]) {
          pendingNumbers_[column] = 0;
          pending_[column] = "0";
        }
        rc = sqlite3_bind_int64(s, static_cast<int>(column) + 1, pendingNumbers_[column]);
      } else {
        if (!set_[column]) pending_[column].clear();
        // The text stays in pending_ until the statement has run.
        rc = sqlite3_bind_text(s, static_cast<int>(column) + 1, pending_[column].data(),
                               static_cast<int>(pending_[column].size()), SQLITE_STATIC);
      }
      if (rc != SQLITE_OK) ThrowSql(conn_->db, rc, "Unable to add a record to " + Quoted(path_));
    }
    ForgetHits();
    int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) AfterWriteFailure("Unable to add a record to " + Quoted(path_), rc);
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
    if (bulkDepth_ == 0) Trace([&] { return "add record " + std::to_string(id) + " to " + Quoted(path_); });
    // The new record's values are known: reading them needs no query.
    row_.swap(pending_);
    rowId_ = id;
    rowValid_ = true;
  });
}

const std::string* TinyDB::CurrentRow() const {
  const long long kWindow = std::max(1LL, tuning_.walkBatch);
  const long long index = current_;
  const std::size_t width = fields_.size();
  if (rowValid_ && rowId_ == ids_[static_cast<std::size_t>(index)]) return row_.data();
  if (windowCount_ > 0 && index >= windowStart_ && index < windowStart_ + windowCount_)
    return &window_[static_cast<std::size_t>(index - windowStart_) * width];
  // Walking backwards reads the run that ends here.
  long long start = index;
  if (windowCount_ > 0 && index == windowStart_ - 1) start = std::max(0LL, index - kWindow + 1);
  windowCount_ = 0;
  const std::string what = "Unable to read a record of " + Quoted(path_);
  BeginRead();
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
      AssignColumnText(window_[static_cast<std::size_t>(count) * width + i], s, static_cast<int>(i) + 1);
    ++count;
  }
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) ThrowSql(conn_->db, rc, what);
  if (index >= start + count) throw StoreError(what + ": the record is no longer in the file.");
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
      throw StoreError("The field " + Quoted(name) + " holds " + Quoted(text) + ", which is not a whole number.");
    return value;
  });
}

void TinyDB::StoreValues(std::span<const NamedValue> values) {
  const std::vector<std::size_t>& columns = PrepareValues(values);
  RequireCurrent();
  if (columns.empty()) return;
  if (bulkDepth_ == 0)
    Trace([&] {
      return "write record " + std::to_string(ids_[static_cast<std::size_t>(current_)]) + " of " + Quoted(path_);
    });
  auto describe = [&] {
    std::string names;
    for (std::size_t column : columns) names += (names.empty() ? "" : ", ") + Quoted(fields_[column].name);
    return (columns.size() == 1 ? "Unable to store the field " : "Unable to store the fields ") + names;
  };
  sqlite3_stmt* s = nullptr;
  if (columns.size() == 1) {
    s = conn_->update[columns[0]].get();
  } else {
    Stmt& stmt = conn_->updateMany[columns];
    if (!stmt) {
      std::string sql = "UPDATE records SET ";
      for (std::size_t i = 0; i < columns.size(); ++i)
        sql += (i ? ", " : "") + ColumnName(columns[i]) + " = ?" + std::to_string(i + 2);
      stmt = Stmt(conn_->db, sql + " WHERE id = ?1", describe());
    }
    s = stmt.get();
  }
  const std::int64_t id = ids_[static_cast<std::size_t>(current_)];
  EndRead();
  Use use(s);
  int rc = sqlite3_bind_int64(s, 1, id);
  for (std::size_t i = 0; rc == SQLITE_OK && i < columns.size(); ++i) {
    const std::size_t column = columns[i];
    const int parameter = static_cast<int>(i) + 2;
    rc = fields_[column].type == kNumber
             ? sqlite3_bind_int64(s, parameter, pendingNumbers_[column])
             : sqlite3_bind_text(s, parameter, pending_[column].data(), static_cast<int>(pending_[column].size()),
                                 SQLITE_STATIC);
  }
  if (rc != SQLITE_OK) ThrowSql(conn_->db, rc, describe());
  ForgetHits();
  rc = sqlite3_step(s);
  if (rc != SQLITE_DONE) AfterWriteFailure(describe(), rc);
  // Keep what is held of the record in step with the file.
  const std::size_t width = fields_.size();
  const bool inWindow = windowCount_ > 0 && current_ >= windowStart_ && current_ < windowStart_ + windowCount_;
  const bool inRow = rowValid_ && rowId_ == id;
  for (std::size_t column : columns) {
    if (inWindow) window_[static_cast<std::size_t>(current_ - windowStart_) * width + column] = pending_[column];
    if (inRow) row_[column] = pending_[column];
  }
}

void TinyDB::SetFields(std::span<const NamedValue> values) {
  Guarded(lastError_, [&] {
    RequireOpen();
    StoreValues(values);
  });
}

void TinyDB::SetField(std::string_view name, std::string_view value) {
  const NamedValue one[] = {{name, value}};
  SetFields(one);
}

void TinyDB::SetField(std::string_view name, long long value) {
  const NamedValue one[] = {{name, value}};
  SetFields(one);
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
    int which = ParseOperator(op);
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
    if (!searchActive_) throw StoreError("There is no search to continue.");
    if (!HasCurrentRecord()) {
      noMatch_ = true;
      return;
    }
    SearchFrom(ids_[static_cast<std::size_t>(current_)]);
  });
}

void TinyDB::TakeHit(std::size_t hit) {
  const std::int64_t id = hits_[hit];
  current_ = std::lower_bound(ids_.begin(), ids_.end(), id) - ids_.begin();
  const std::size_t width = fields_.size();
  row_.resize(width);
  std::move(hitRows_.begin() + static_cast<std::ptrdiff_t>(hit * width),
            hitRows_.begin() + static_cast<std::ptrdiff_t>((hit + 1) * width), row_.begin());
  rowId_ = id;
  rowValid_ = true;
  noMatch_ = false;
}

void TinyDB::SearchFrom(std::int64_t afterId) {
  // Continuing from the match handed out last: the next one may be fetched
  // already.
  if (hitPos_ > 0 && hits_[hitPos_ - 1] == afterId) {
    if (hitPos_ < hits_.size()) {
      TakeHit(hitPos_++);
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
    std::string columns;
    for (std::size_t i = 0; i < fields_.size(); ++i) columns += ", " + ColumnName(i);
    stmt = Stmt(conn_->db,
                "SELECT id" + columns + " FROM records WHERE id > ?1 AND deleted = 0 AND " +
                    TestSql(searchColumn_, searchOp_, "?2") + " ORDER BY id LIMIT ?3",
                what);
  }
  // One match first (a search for one name wants no more), then larger batches.
  hitBatch_ = hitBatch_ == 0 ? 1 : std::min<long long>(hitBatch_ * 16, 4096);
  ForgetHits();
  const std::size_t width = fields_.size();
  BeginRead();
  {
    Use use(stmt);
    BindInt(conn_->db, stmt.get(), 1, afterId, what);
    BindText(conn_->db, stmt.get(), 2, searchValue_, what);
    BindInt(conn_->db, stmt.get(), 3, hitBatch_, what);
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
      hits_.push_back(sqlite3_column_int64(stmt.get(), 0));
      for (std::size_t i = 0; i < width; ++i) hitRows_.push_back(ColumnText(stmt.get(), static_cast<int>(i) + 1));
    }
    if (rc != SQLITE_DONE) {
      ForgetHits();
      ThrowSql(conn_->db, rc, what);
    }
  }
  for (std::int64_t id : hits_) {
    if (!std::binary_search(ids_.begin(), ids_.end(), id)) {
      ForgetHits();
      throw StoreError(what + ": the records changed underneath the store.");
    }
  }
  if (hits_.empty()) {
    noMatch_ = true;
    current_ = -1;
    return;
  }
  TakeHit(0);
  hitPos_ = 1;
}

// ---------------------------------------------------------------------------
// Reads of many records

std::vector<std::string> TinyDB::CollectSql(std::string_view field, const std::string& where,
                                            const std::function<void(sqlite3_stmt*)>& bind) {
  const std::size_t column = FieldIndex(field);
  const std::string what = "Unable to read the records of " + Quoted(path_);
  Stmt s(conn_->db,
         "SELECT " + ColumnName(column) + " FROM records WHERE deleted = 0 AND (" + where + ") ORDER BY id", what);
  bind(s.get());
  BeginRead();
  std::vector<std::string> values;
  int rc;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) values.push_back(ColumnText(s.get(), 0));
  if (rc != SQLITE_DONE) ThrowSql(conn_->db, rc, what);
  return values;
}

std::vector<std::string> TinyDB::Collect(std::string_view field, std::string_view whereField, std::string_view op,
                                         std::string_view value) {
  const std::string_view one[] = {whereField};
  return CollectAny(field, one, op, value);
}

std::vector<std::string> TinyDB::CollectAny(std::string_view field, std::span<const std::string_view> whereFields,
                                            std::string_view op, std::string_view value) {
  return Guarded(lastError_, [&] {
    RequireOpen();
    const int which = ParseOperator(op);
    std::string where;
    for (std::string_view name : whereFields) where += (where.empty() ? "" : " OR ") + TestSql(FieldIndex(name), which, "?1");
    if (where.empty()) return std::vector<std::string>();
    return CollectSql(field, where, [&](sqlite3_stmt* s) { BindText(conn_->db, s, 1, value, "Unable to search"); });
  });
}

std::vector<std::string> TinyDB::CollectIn(std::string_view field, std::string_view whereField,
                                           std::span<const long long> numbers) {
  return Guarded(lastError_, [&] {
    RequireOpen();
    const std::size_t column = FieldIndex(whereField);
    FieldIndex(field);
    if (numbers.empty()) return std::vector<std::string>();
    std::string list;
    for (std::size_t i = 0; i < numbers.size(); ++i) list += (i ? ", ?" : "?") + std::to_string(i + 1);
    return CollectSql(field, ColumnName(column) + " IN (" + list + ")", [&](sqlite3_stmt* s) {
      for (std::size_t i = 0; i < numbers.size(); ++i)
        BindInt(conn_->db, s, static_cast<int>(i) + 1, numbers[i], "Unable to search");
    });
  });
}

// ---------------------------------------------------------------------------
// Records by identity

std::optional<TinyDB::Row> TinyDB::ReadOne(const std::string& where,
                                           const std::function<void(sqlite3_stmt*)>& bind) const {
  const std::string what = "Unable to read a record of " + Quoted(path_);
  std::string columns;
  for (std::size_t i = 0; i < fields_.size(); ++i) columns += ", " + ColumnName(i);
  Stmt s(conn_->db, "SELECT id" + columns + " FROM records WHERE deleted = 0 AND (" + where + ") ORDER BY id LIMIT 1",
         what);
  bind(s.get());
  BeginRead();
  const int rc = sqlite3_step(s.get());
  if (rc == SQLITE_DONE) return std::nullopt;
  if (rc != SQLITE_ROW) ThrowSql(conn_->db, rc, what);
  Row row;
  row.id = sqlite3_column_int64(s.get(), 0);
  row.values.resize(fields_.size());
  for (std::size_t i = 0; i < fields_.size(); ++i) AssignColumnText(row.values[i], s.get(), static_cast<int>(i) + 1);
  return row;
}

std::optional<TinyDB::Row> TinyDB::FindKey(std::string_view key) const {
  return Guarded(lastError_, [&] {
    RequireOpen();
    if (fields_.empty()) throw StoreError("The database has no fields.");
    return ReadOne(TestSql(0, kEquals, "?1"),
                   [&](sqlite3_stmt* s) { BindText(conn_->db, s, 1, key, "Unable to search"); });
  });
}

std::optional<TinyDB::Row> TinyDB::ReadRow(std::int64_t id) const {
  return Guarded(lastError_, [&] {
    RequireOpen();
    return ReadOne("id = ?1", [&](sqlite3_stmt* s) { BindInt(conn_->db, s, 1, id, "Unable to read a record"); });
  });
}

std::optional<TinyDB::Row> TinyDB::FirstRow() const {
  return Guarded(lastError_, [&] {
    RequireOpen();
    return ReadOne("1", [](sqlite3_stmt*) {});
  });
}

std::vector<TinyDB::Row> TinyDB::ReadRows(std::span<const std::string_view> fields, std::string_view whereField,
                                          std::string_view op, std::string_view value) const {
  return Guarded(lastError_, [&] {
    RequireOpen();
    std::string columns;
    for (std::string_view name : fields) columns += ", " + ColumnName(FieldIndex(name));
    std::string where = "1";
    if (!whereField.empty()) where = TestSql(FieldIndex(whereField), ParseOperator(op), "?1");
    const std::string what = "Unable to read the records of " + Quoted(path_);
    Stmt s(conn_->db, "SELECT id" + columns + " FROM records WHERE deleted = 0 AND (" + where + ") ORDER BY id", what);
    if (!whereField.empty()) BindText(conn_->db, s.get(), 1, value, "Unable to search");
    BeginRead();
    std::vector<Row> rows;
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
      Row& row = rows.emplace_back();
      row.id = sqlite3_column_int64(s.get(), 0);
      row.values.resize(fields.size());
      for (std::size_t i = 0; i < fields.size(); ++i)
        AssignColumnText(row.values[i], s.get(), static_cast<int>(i) + 1);
    }
    if (rc != SQLITE_DONE) ThrowSql(conn_->db, rc, what);
    return rows;
  });
}

void TinyDB::DeleteRow(std::int64_t id, std::string_view key) {
  Guarded(lastError_, [&] {
    RequireOpen();
    if (fields_.empty()) throw StoreError("The database has no fields.");
    const std::string what = "Unable to delete the record of " + Quoted(key);
    const auto at = std::lower_bound(ids_.begin(), ids_.end(), id);
    const bool known = at != ids_.end() && *at == id;
    const std::size_t index = known ? static_cast<std::size_t>(at - ids_.begin()) : 0;
    auto gone = [&] { return StoreError(what + ": it is no longer in " + Quoted(path_) + "."); };
    if (!known || deleted_[index]) throw gone();
    ForgetHits();
    EndRead();
    Stmt s(conn_->db, "UPDATE records SET deleted = 1 WHERE id = ?1 AND deleted = 0 AND " + ColumnName(0) + " = ?2",
           what);
    BindInt(conn_->db, s.get(), 1, id, what);
    BindText(conn_->db, s.get(), 2, key, what);
    const int rc = sqlite3_step(s.get());
    if (rc != SQLITE_DONE) AfterWriteFailure(what + " in " + Quoted(path_), rc);
    // Another name under this id: an id from before a rebuild.
    if (sqlite3_changes(conn_->db) != 1) throw gone();
    deleted_[index] = 1;
    if (bulkDepth_ == 0)
      Trace([&] { return "delete record " + std::to_string(id) + " (" + std::string(key) + ") of " + Quoted(path_); });
  });
}

void TinyDB::UpdateRow(std::int64_t id, std::string_view key, std::span<const NamedValue> values) {
  Guarded(lastError_, [&] {
    RequireOpen();
    const std::vector<std::size_t> columns = PrepareValues(values);
    if (columns.empty()) return;
    std::string names;
    for (std::size_t column : columns) names += (names.empty() ? "" : ", ") + Quoted(fields_[column].name);
    const std::string what =
        (columns.size() == 1 ? "Unable to store the field " : "Unable to store the fields ") + names;
    std::string sql = "UPDATE records SET ";
    for (std::size_t i = 0; i < columns.size(); ++i)
      sql += (i ? ", " : "") + ColumnName(columns[i]) + " = ?" + std::to_string(i + 3);
    sql += " WHERE id = ?1 AND deleted = 0 AND " + ColumnName(0) + " = ?2";
    Trace([&] { return "write record " + std::to_string(id) + " (" + std::string(key) + ") of " + Quoted(path_); });
    EndRead();
    Stmt s(conn_->db, sql, what);
    BindInt(conn_->db, s.get(), 1, id, what);
    BindText(conn_->db, s.get(), 2, key, what);
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const std::size_t column = columns[i];
      const int parameter = static_cast<int>(i) + 3;
      const int rc = fields_[column].type == kNumber
                         ? sqlite3_bind_int64(s.get(), parameter, pendingNumbers_[column])
                         : sqlite3_bind_text(s.get(), parameter, pending_[column].data(),
                                             static_cast<int>(pending_[column].size()), SQLITE_STATIC);
      if (rc != SQLITE_OK) ThrowSql(conn_->db, rc, what);
    }
    ForgetHits();
    const int rc = sqlite3_step(s.get());
    if (rc != SQLITE_DONE) AfterWriteFailure(what, rc);
    if (sqlite3_changes(conn_->db) != 1)
      throw StoreError(what + ": the record of " + Quoted(key) + " is no longer in " + Quoted(path_) + ".");
    // Keep what is held of the record in step with the file.
    const auto at = std::lower_bound(ids_.begin(), ids_.end(), id);
    const long long index = at != ids_.end() && *at == id ? at - ids_.begin() : -1;
    const std::size_t width = fields_.size();
    const bool inWindow = index >= 0 && windowCount_ > 0 && index >= windowStart_ && index < windowStart_ + windowCount_;
    const bool inRow = rowValid_ && rowId_ == id;
    for (std::size_t column : columns) {
      if (inWindow) window_[static_cast<std::size_t>(index - windowStart_) * width + column] = pending_[column];
      if (inRow) row_[column] = pending_[column];
    }
  });
}

std::int64_t TinyDB::CurrentId() const {
  return Guarded(lastError_, [&] {
    RequireCurrent();
    return ids_[static_cast<std::size_t>(current_)];
  });
}

bool TinyDB::MoveToId(std::int64_t id) {
  return Guarded(lastError_, [&] {
    RequireOpen();
    const auto at = std::lower_bound(ids_.begin(), ids_.end(), id);
    if (at == ids_.end() || *at != id) return false;
    current_ = at - ids_.begin();
    return true;
  });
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
    EndRead();
    Use use(conn_->mark);
    BindInt(conn_->db, conn_->mark.get(), 1, ids_[index], "Unable to delete a record");
    int rc = sqlite3_step(conn_->mark.get());
    if (rc != SQLITE_DONE) AfterWriteFailure("Unable to delete a record of " + Quoted(path_), rc);
    deleted_[index] = 1;
    if (bulkDepth_ == 0) Trace([&] { return "delete record " + std::to_string(ids_[index]) + " of " + Quoted(path_); });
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
    if (bulkDepth_ == 0) {
      EndRead();
      Exec(conn_->db, "BEGIN IMMEDIATE", "Unable to start work on " + Quoted(path_));
      if (ids_.empty()) {
        // Filling an empty store: the key index is made in one sorted pass
        // when the work is committed, which costs far less than keeping it up
        // to date record by record. Searches in the meantime read the table.
        int rc = sqlite3_exec(conn_->db, "DROP INDEX IF EXISTS main.records_key", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
          const std::string message = "Unable to start work on " + Quoted(path_) + ": " + sqlite3_errmsg(conn_->db) + ".";
          sqlite3_exec(conn_->db, "ROLLBACK", nullptr, nullptr, nullptr);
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
    int rc = sqlite3_exec(conn_->db, kKeyIndexSql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
    keyIndexDeferred_ = false;
  }
  return sqlite3_exec(conn_->db, "COMMIT", nullptr, nullptr, nullptr);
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
      if (!sqlite3_get_autocommit(conn_->db)) sqlite3_exec(conn_->db, "ROLLBACK", nullptr, nullptr, nullptr);
      try {
        LoadIndex();
      } catch (const StoreError&) {
      }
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
        try {
          if (shown.show && db.progressHook_) db.progressHook_(shown, false);
        } catch (...) {
        }
      }
    } display(*this);

    Trace([&] { return "rebuild " + Quoted(path); });
    Close();
    std::error_code ec;
    if (!fs::exists(PathOf(path), ec))
      throw StoreError("The database file " + Quoted(path) + " does not exist.");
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
    if (!IsOpen()) throw StoreError(lastError_);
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
  if (key == fields.size()) throw StoreError("The database has no field named " + Quoted(keyField) + ".");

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
  out.SetCache(tuning_.cacheKiB, temp);
  // Deferred: the old file is only read, so it takes no write lock that a
  // reader of it (another store) would stand in the way of.
  Exec(out.db, "BEGIN", what);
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
      throw StoreError(what + ": not every record was copied.");
  }
  // Made after the copy: one sorted pass instead of an update per record.
  Exec(out.db, kKeyIndexSql, what);
  Exec(out.db, "COMMIT", what);
  Exec(out.db, "DETACH DATABASE src", what);
  out.CloseOrThrow(temp);
}

}  // namespace elark
