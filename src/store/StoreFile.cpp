#include "store/StoreFile.h"

#include <chrono>
#include <cstring>
#include <fstream>
#include <system_error>
#include <thread>
#include <utility>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "store/StoreError.h"
#include "text/Text.h"

namespace elark::detail {
namespace fs = std::filesystem;

namespace {

// What marks a file as ours; a version bump means an incompatible layout.
constexpr const char* kFormat = "Echolark sound records";
constexpr const char* kVersion = "1";
constexpr int kApplicationId = 0x454C524B;  // "ELRK" in the file header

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

std::string ColumnName(std::size_t index) { return "c" + std::to_string(index); }

fs::path PathOf(const std::string& utf8) {
  // Through char8_t so that Windows reads the bytes as UTF-8, not the ANSI page.
  return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string NewFileFor(const std::string& path) { return path + ".elark-new"; }

void RemoveWithJournal(const std::string& path) {
  std::error_code ec;
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(PathOf(path + suffix), ec);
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

// ---------------------------------------------------------------------------
// The layout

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

// ---------------------------------------------------------------------------
// Whole files

// A file that is not yet in place needs no sync of its own: the commit that
// completes it syncs it whole before it is put in place.
void MakeEmptyFile(const std::string& path, const std::vector<TinyDB::FieldDef>& fields, bool inPlace) {
  SqlConnection c;
  c.OpenFile(path, true);
  if (inPlace) c.SetDurability(path);
  else Exec(c.db, "PRAGMA synchronous=OFF", "Unable to set up " + Quoted(path));
  Exec(c.db, "BEGIN IMMEDIATE", "Unable to write " + Quoted(path));
  WriteSchema(c.db, fields, path);
  if (inPlace) Exec(c.db, kKeyIndexSql, "Unable to write " + Quoted(path));
  Exec(c.db, "COMMIT", "Unable to write " + Quoted(path));
  c.CloseOrThrow(path);
}

bool IsSoundDatabaseFile(const std::string& path) {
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

void WriteSortedCopy(const std::string& path, const std::string& temp, std::string_view keyField,
                     long long cacheKiB) {
  // Opening the old file checks it and, with a read-write handle, rolls back
  // a journal a crash may have left beside it, so that no journal of the old
  // file is left to be applied to the new one once it carries the name.
  std::vector<TinyDB::FieldDef> fields;
  {
    SqlConnection old;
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
  SqlConnection out;
  out.OpenFile(temp, true);
  out.SetDurability(temp);
  {
    Stmt attach(out.db, "ATTACH DATABASE ?1 AS src", what);
    BindText(out.db, attach.get(), 1, path, what);
    int rc = sqlite3_step(attach.get());
    if (rc != SQLITE_DONE) ThrowSql(out.db, rc, "Unable to read " + Quoted(path));
  }
  out.SetCache(cacheKiB, temp);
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

}  // namespace elark::detail
