#include "store/Sql.h"

#include <algorithm>
#include <vector>

#include "store/StoreError.h"

namespace elark::detail {

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

[[noreturn]] void ThrowSql(sqlite3* db, int rc, const std::string& what) {
  // With a connection the message describes its latest error; without one, it is the generic text
  // for rc.
  std::string detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  throw StoreError(what + ": " + detail + ".", rc);
}

Stmt::Stmt(sqlite3* db, const std::string& sql, const std::string& what) {
  // The length passed counts the terminating null, which SQLite can use for a small speed gain.
  int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()) + 1, &s_, nullptr);
  if (rc != SQLITE_OK) {
    // Frees anything that was prepared and leaves s_ null before throwing.
    sqlite3_finalize(s_);
    s_ = nullptr;
    ThrowSql(db, rc, what);
  }
}

void BindText(sqlite3* db, sqlite3_stmt* s, int index, std::string_view text, const std::string& what) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the text only has to live for this call; its
  // size is passed, so no null terminator is needed.
  int rc = sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) ThrowSql(db, rc, what);
}

void BindInt(sqlite3* db, sqlite3_stmt* s, int index, long long value, const std::string& what) {
  int rc = sqlite3_bind_int64(s, index, value);
  if (rc != SQLITE_OK) ThrowSql(db, rc, what);
}

std::string ColumnText(sqlite3_stmt* s, int column) {
  // A NULL column gives an empty string. The text is fetched before sqlite3_column_bytes so that
  // the byte count is that of the text form.
  const unsigned char* text = sqlite3_column_text(s, column);
  if (!text) return {};
  return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(s, column)));
}

// Like ColumnText, but reuses the buffer of out.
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
    // Any other byte, including each byte of a multi-byte UTF-8 character, becomes %XX; a space
    // (0x20) becomes %20.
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

// ---------------------------------------------------------------------------
// SqlConnection

void SqlConnection::OpenFile(const std::string& path, bool create) {
  int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
  // A handle can come back even when opening fails, so its message is read before it is closed.
  int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    std::string detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    db = nullptr;
    throw StoreError("Unable to open " + Quoted(path) + ": " + detail + ".", rc);
  }
  // Extended codes make the code in a StoreError more specific; a locked database is retried for
  // up to 2000 ms before failing.
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, 2000);
}

void SqlConnection::SetDurability(const std::string& path) {
  Exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", "Unable to set up " + Quoted(path));
}

void SqlConnection::SetCache(long long kib, const std::string& path) {
  // A negative cache_size is taken as KiB rather than pages, with 64 KiB at least: kib 32 gives
  // -64, and kib 4096 gives -4096.
  const std::string size = std::to_string(-std::max(64LL, kib));
  std::vector<std::string> schemas;
  {
    Stmt list(db, "PRAGMA database_list", "Unable to set up " + Quoted(path));
    while (sqlite3_step(list.get()) == SQLITE_ROW) schemas.push_back(ColumnText(list.get(), 1));
  }
  // temp is skipped, and every other attached schema gets the same size.
  for (const auto& schema : schemas)
    if (schema != "temp") Exec(db, "PRAGMA \"" + schema + "\".cache_size=" + size, "Unable to set up " + Quoted(path));
}

int SqlConnection::Close() {
  int rc = SQLITE_OK;
  if (db) rc = sqlite3_close(db);
  // A failed close, for example one with unfinished statements, keeps the handle so that the
  // caller can still read its error.
  if (rc == SQLITE_OK) db = nullptr;
  return rc;
}

void SqlConnection::CloseOrThrow(const std::string& path) {
  int rc = Close();
  if (rc != SQLITE_OK) {
    // The message is read from the handle that failed to close; sqlite3_close_v2 then puts off the
    // real close until its statements are finished, so db can be dropped.
    std::string detail = sqlite3_errmsg(db);
    sqlite3_close_v2(db);
    db = nullptr;
    throw StoreError("Unable to close " + Quoted(path) + ": " + detail + ".", rc);
  }
}

}  // namespace elark::detail
