// TinyDB's records by identity (each call names its record by id and moves neither the
// current record nor a search) and its reads of many records in one query.
#include "store/TinyDB.h"

#include <algorithm>
#include <functional>

#include "store/StoreFile.h"
#include "store/StoreMatch.h"
#include "store/TinyDBInternal.h"

namespace elark {
using namespace detail;

// ---------------------------------------------------------------------------
// Reads of many records

std::vector<std::string> TinyDB::CollectSql(std::string_view field, const std::string& where,
                                            const std::function<void(sqlite3_stmt*)>& bind) {
  // Returns the text of field from each non-deleted record meeting where, in id order. The
  // statement is prepared for each call, bind supplies its parameters before the first step, and
  // field is checked before anything is prepared.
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
    // Every field is tested against the same value in ?1, and the tests are joined by OR, so two
    // fields give "test1 OR test2". An unknown name throws here.
    for (std::string_view name : whereFields) where += (where.empty() ? "" : " OR ") + TestSql(FieldIndex(name), which, "?1");
    // No fields means no condition, so nothing is returned and no query runs.
    if (where.empty()) return std::vector<std::string>();
    return CollectSql(field, where, [&](sqlite3_stmt* s) { BindText(conn_->db, s, 1, value, "Unable to search"); });
  });
}

std::vector<std::string> TinyDB::CollectIn(std::string_view field, std::string_view whereField,
                                           std::span<const long long> numbers) {
  return Guarded(lastError_, [&] {
    RequireOpen();
    const std::size_t column = FieldIndex(whereField);
    // The read field is checked even for an empty list, so a bad name fails the same way either
    // way.
    FieldIndex(field);
    if (numbers.empty()) return std::vector<std::string>();
    std::string list;
    // Three numbers give "?1, ?2, ?3", and each is bound below to its number.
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
  // Returns the lowest-id non-deleted record meeting where, with its id and every field's text, or
  // nothing when no record does.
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
    // The key is the first field, so a store without fields has no key to look up.
    if (fields_.empty()) throw StoreError("The database has no fields.");
    return ReadOne(TestSql(0, kEquals, "?1"),
                   [&](sqlite3_stmt* s) { BindText(conn_->db, s, 1, key, "Unable to search"); });
  });
}

std::optional<TinyDB::Row> TinyDB::ReadRow(std::int64_t id) const {
  return Guarded(lastError_, [&] {
    RequireOpen();
    // A record flagged as deleted reads as absent.
    return ReadOne("id = ?1", [&](sqlite3_stmt* s) { BindInt(conn_->db, s, 1, id, "Unable to read a record"); });
  });
}

std::optional<TinyDB::Row> TinyDB::FirstRow() const {
  return Guarded(lastError_, [&] {
    RequireOpen();
    // The condition "1" holds for every record, so this returns the non-deleted record with the
    // lowest id.
    return ReadOne("1", [](sqlite3_stmt*) {});
  });
}

void TinyDB::WalkRows(std::span<const std::string_view> fields, std::string_view whereField, std::string_view op,
                      std::string_view value, const std::function<bool(sqlite3_stmt*)>& row,
                      std::optional<std::int64_t> afterId, std::size_t limit) const {
  // Feeds each non-deleted record meeting the optional test, in id order, to row until it returns
  // false. Columns are the id, then the fields in the order given. The value is always ?1, afterId
  // ?2 and limit ?3, so the numbers stay fixed whichever parts are present. A limit of 0 means no
  // limit.
  RequireOpen();
  std::string columns;
  for (std::string_view name : fields) columns += ", " + ColumnName(FieldIndex(name));
  std::string where = "1";
  // An empty whereField means no test, and op is then not parsed.
  if (!whereField.empty()) where = TestSql(FieldIndex(whereField), ParseOperator(op), "?1");
  const std::string what = "Unable to read the records of " + Quoted(path_);
  // With afterId 50 and limit 10, the query reads at most ten records with ids above 50.
  Stmt s(conn_->db,
         "SELECT id" + columns + " FROM records WHERE deleted = 0" + (afterId ? " AND id > ?2" : "") + " AND (" +
             where + ") ORDER BY id" + (limit ? " LIMIT ?3" : ""),
         what);
  if (!whereField.empty()) BindText(conn_->db, s.get(), 1, value, "Unable to search");
  if (afterId) BindInt(conn_->db, s.get(), 2, *afterId, what);
  if (limit) BindInt(conn_->db, s.get(), 3, static_cast<std::int64_t>(limit), what);
  BeginRead();
  int rc;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW)
    if (!row(s.get())) return;
  // A visitor that stops early returns before this check, leaving the rest unread.
  if (rc != SQLITE_DONE) ThrowSql(conn_->db, rc, what);
}

std::vector<TinyDB::Row> TinyDB::ReadRows(std::span<const std::string_view> fields, std::string_view whereField,
                                          std::string_view op, std::string_view value) const {
  return Guarded(lastError_, [&] {
    std::vector<Row> rows;
    WalkRows(fields, whereField, op, value, [&](sqlite3_stmt* s) {
      Row& row = rows.emplace_back();
      row.id = sqlite3_column_int64(s, 0);
      // Each row holds only the requested fields, in the order they were named.
      row.values.resize(fields.size());
      for (std::size_t i = 0; i < fields.size(); ++i) AssignColumnText(row.values[i], s, static_cast<int>(i) + 1);
      return true;
    });
    return rows;
  });
}

namespace {

// The text of each field column of the row the statement is on, valid until it steps.
void ColumnTexts(sqlite3_stmt* s, std::vector<std::string_view>& values) {
  // A NULL value reads as an empty view. The text is fetched before its byte count, which is the
  // order SQLite needs for the count to match the text.
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int column = static_cast<int>(i) + 1;
    const unsigned char* text = sqlite3_column_text(s, column);
    values[i] = text ? std::string_view(reinterpret_cast<const char*>(text),
                                        static_cast<std::size_t>(sqlite3_column_bytes(s, column)))
                     : std::string_view();
  }
}

}  // namespace

void TinyDB::VisitRows(std::span<const std::string_view> fields, std::string_view whereField, std::string_view op,
                       std::string_view value, const IdentifiedRowVisitor& visit) const {
  Guarded(lastError_, [&] {
    // One vector of views is reused for every row, so a visitor must copy any text it keeps beyond
    // its call.
    std::vector<std::string_view> values(fields.size());
    WalkRows(fields, whereField, op, value, [&](sqlite3_stmt* s) {
      ColumnTexts(s, values);
      return visit(sqlite3_column_int64(s, 0), values);
    });
  });
}

std::optional<std::int64_t> TinyDB::VisitRowsAfter(std::span<const std::string_view> fields,
                                                   std::optional<std::int64_t> afterId, std::size_t limit,
                                                   const IdentifiedRowVisitor& visit) const {
  // Returns the id of the last record given to visit, including one where the visitor stopped, or
  // afterId when no record was given. Passing it back as afterId reads the next page: after 50
  // with limit 10, if ids 51 to 60 are read, 60 comes back.
  std::optional<std::int64_t> last = afterId;
  Guarded(lastError_, [&] {
    std::vector<std::string_view> values(fields.size());
    WalkRows(fields, {}, {}, {}, [&](sqlite3_stmt* s) {
      ColumnTexts(s, values);
      last = sqlite3_column_int64(s, 0);
      return visit(*last, values);
    }, afterId, limit);
  });
  return last;
}

std::uint64_t TinyDB::Version() const {
  // Rows changed on this connection, with the connection's number above them.
  const std::uint64_t changes = conn_ ? static_cast<std::uint64_t>(sqlite3_total_changes64(conn_->db)) : 0;
  // connections_ sits from bit 40 up, bit 39 is set while open, and the connection's total changes
  // fill the low bits. For example, with connections_ 2, open, and 5 changes, the result is 2 ×
  // 2^40 + 2^39 + 5.
  return (connections_ << 40) + (conn_ ? 1ULL << 39 : 0) + changes;
}

void TinyDB::DeleteRow(std::int64_t id, std::string_view key) {
  Guarded(lastError_, [&] {
    RequireOpen();
    if (fields_.empty()) throw StoreError("The database has no fields.");
    const std::string what = "Unable to delete the record of " + Quoted(key);
    // The id must be known and not flagged. Index 0 is only a placeholder and is read only after
    // known is confirmed.
    const auto at = std::lower_bound(ids_.begin(), ids_.end(), id);
    const bool known = at != ids_.end() && *at == id;
    const std::size_t index = known ? static_cast<std::size_t>(at - ids_.begin()) : 0;
    auto gone = [&] { return StoreError(what + ": it is no longer in " + Quoted(path_) + "."); };
    if (!known || deleted_[index]) throw gone();
    ForgetHits();
    EndRead();
    // The update also requires the key in the first field, so it only flags the record the caller
    // names.
    Stmt s(conn_->db, "UPDATE records SET deleted = 1 WHERE id = ?1 AND deleted = 0 AND " + ColumnName(0) + " = ?2",
           what);
    BindInt(conn_->db, s.get(), 1, id, what);
    BindText(conn_->db, s.get(), 2, key, what);
    const int rc = sqlite3_step(s.get());
    if (rc != SQLITE_DONE) AfterWriteFailure(what + " in " + Quoted(path_), rc);
    // Another name under this id: an id from before a rebuild.
    if (sqlite3_changes(conn_->db) != 1) throw gone();
    // The current record is not moved.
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
    // The id is ?1, the key ?2, and values follow from ?3, so setting columns 2 and 4 binds them
    // as ?3 and ?4.
    std::string sql = "UPDATE records SET ";
    for (std::size_t i = 0; i < columns.size(); ++i)
      sql += (i ? ", " : "") + ColumnName(columns[i]) + " = ?" + std::to_string(i + 3);
    sql += " WHERE id = ?1 AND deleted = 0 AND " + ColumnName(0) + " = ?2";
    Trace([&] { return "write record " + std::to_string(id) + " (" + std::string(key) + ") of " + Quoted(path_); });
    EndRead();
    // This statement is prepared for every call rather than kept on the connection.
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
    // No changed row means the id is gone, is flagged, or now holds another key.
    if (sqlite3_changes(conn_->db) != 1)
      throw StoreError(what + ": the record of " + Quoted(key) + " is no longer in " + Quoted(path_) + ".");
    // Keep what is held of the record in step with the file.
    const auto at = std::lower_bound(ids_.begin(), ids_.end(), id);
    // index is -1 when the id is not in ids_, and then only the held row can be updated.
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

// A flagged record can become current too, since ids_ keeps flagged records. An unknown id returns
// false and leaves the current record where it was.
bool TinyDB::MoveToId(std::int64_t id) {
  return Guarded(lastError_, [&] {
    RequireOpen();
    const auto at = std::lower_bound(ids_.begin(), ids_.end(), id);
    if (at == ids_.end() || *at != id) return false;
    current_ = at - ids_.begin();
    return true;
  });
}

}  // namespace elark
