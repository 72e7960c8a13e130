// TinyDB's current record: appending records and the values being written, reading and
// writing the current record's fields, walking, searches and marks.
#include "store/TinyDB.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>
#include <utility>

#include "store/StoreFile.h"
#include "store/StoreMatch.h"
#include "store/TinyDBInternal.h"
#include "text/Text.h"

namespace elark {
using namespace detail;

namespace {

// Twenty-four bytes hold any long long, which is at most twenty characters with its sign, so
// to_chars always has room.
void AssignDecimal(std::string& out, long long value) {
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.assign(buffer, result.ptr);
}

// Reads a whole number between spaces or tabs and allows one leading plus. For example, " +42 "
// gives 42, while "4x", "++4", empty text or a value beyond long long returns false.
bool ParseWhole(std::string_view text, long long& out) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  // from_chars takes no plus sign, so one plus is dropped here and a second one fails.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// At most max characters (code points) of a UTF-8 text.
std::string_view CutToChars(std::string_view text, std::size_t max) {
  return text.substr(0, BytesBefore(text, max));
}

}  // namespace

// ---------------------------------------------------------------------------
// Records

const std::vector<std::size_t>& TinyDB::PrepareValues(std::span<const NamedValue> values) {
  // Checks and converts values into pending_ and marks them in set_. Returns their columns in
  // ascending order, whatever order they came in. The result is the member columns_, so it is
  // valid only until the next call. pending_ entries of columns not given keep their old text.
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
      // A number is used as is and a text is parsed, so " +07" stores 7 with the text "7", which
      // is the form the held copies later show.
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
  // Ascending order lets one set of columns, given in any order, share one cached update
  // statement.
  for (std::size_t column = 0; column < width; ++column) {
    if (set_[column]) columns_.push_back(column);
  }
  return columns_;
}

// Each number field is added as 0 and each text field as empty text.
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
        // An unset number stores 0, and its pending text is made to match, because pending_
        // becomes the held row below.
        if (!set_[column]) {
          pendingNumbers_[column] = 0;
          pending_[column] = "0";
        }
        rc = sqlite3_bind_int64(s, static_cast<int>(column) + 1, pendingNumbers_[column]);
      } else {
        // Drops text left over from an earlier call.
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
    // ids_ is kept ascending, so an id not above the last cannot be appended; instead the index is
    // reloaded and the id is found by binary search.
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

// Returns the current record's field texts, width strings in a row, from the first place holding
// them: the row kept after an add or search hit, the window of records read last, or a query that
// refills the window with up to walkBatch records. Callers check for a current record first. The
// pointer lasts until row_ or window_ next changes.
const std::string* TinyDB::CurrentRow() const {
  // A walkBatch of zero or less still reads one record.
  const long long kWindow = std::max(1LL, tuning_.walkBatch);
  const long long index = current_;
  const std::size_t width = fields_.size();
  if (rowValid_ && rowId_ == ids_[static_cast<std::size_t>(index)]) return row_.data();
  if (windowCount_ > 0 && index >= windowStart_ && index < windowStart_ + windowCount_)
    return &window_[static_cast<std::size_t>(index - windowStart_) * width];
  // Walking backwards reads the run that ends here.
  long long start = index;
  // With a batch of 100 and a window starting at 200, index 199 gives start 100, so records 100 to
  // 199 are read.
  if (windowCount_ > 0 && index == windowStart_ - 1) start = std::max(0LL, index - kWindow + 1);
  // The window is marked empty first, so a failed query leaves no half-filled window counted as
  // valid.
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
    // Reading stops at the first row whose id differs from the one ids_ expects at that position,
    // so values are never paired with the wrong record.
    if (at >= ids_.size() || ids_[at] != sqlite3_column_int64(s, 0)) break;
    for (std::size_t i = 0; i < width; ++i)
      AssignColumnText(window_[static_cast<std::size_t>(count) * width + i], s, static_cast<int>(i) + 1);
    ++count;
  }
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) ThrowSql(conn_->db, rc, what);
  // Stopping before index means the current record itself was not found.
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
    // Number fields hold decimal text, so reading one means parsing it again. A text field works
    // too when its text is a whole number.
    std::string text = GetField(name);
    long long value = 0;
    if (!ParseWhole(text, value))
      throw StoreError("The field " + Quoted(name) + " holds " + Quoted(text) + ", which is not a whole number.");
    return value;
  });
}

// Values are checked and converted before the current record is checked. With no values, nothing
// is written or traced.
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
  // One column uses its own statement from update. A set of columns gets a statement built on
  // first use and kept in updateMany, keyed by the sorted columns.
  if (columns.size() == 1) {
    s = conn_->update[columns[0]].get();
  } else {
    Stmt& stmt = conn_->updateMany[columns];
    if (!stmt) {
      // The id is ?1 and values follow from ?2, so columns 1 and 3 take ?2 and ?3.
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
  // pending_ holds the stored forms, such as a cut text or a number's decimal text, so the held
  // copies match what was written.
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

// Records flagged by Delete stay in ids_, so they are still counted.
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
  // Unlike the calls around it, this throws nothing. It is false when the store is closed, when
  // current_ is -1, or when current_ is past the last record.
  return conn_ && current_ >= 0 && current_ < static_cast<long long>(ids_.size());
}

// ---------------------------------------------------------------------------
// Search

void TinyDB::Search(std::string_view field, std::string_view op, std::string_view value) {
  Guarded(lastError_, [&] {
    RequireOpen();
    // The field and operator are checked before any search state changes, so a bad one leaves the
    // previous search as it was.
    std::size_t column = FieldIndex(field);
    int which = ParseOperator(op);
    searchActive_ = true;
    searchColumn_ = column;
    searchOp_ = which;
    searchValue_ = std::string(value);
    ForgetHits();
    hitBatch_ = 0;
    // Starting after the smallest id covers every record, and a zero batch size makes the first
    // query fetch one match.
    SearchFrom(std::numeric_limits<std::int64_t>::min());
  });
}

void TinyDB::SearchNext() {
  Guarded(lastError_, [&] {
    RequireOpen();
    if (!searchActive_) throw StoreError("There is no search to continue.");
    // Without a current record, as after a search ran out, continuing only reports no match again.
    if (!HasCurrentRecord()) {
      noMatch_ = true;
      return;
    }
    // Continuing from the current record's id means that moving between calls changes where the
    // search resumes.
    SearchFrom(ids_[static_cast<std::size_t>(current_)]);
  });
}

// Makes the hit-th fetched match current by moving its texts out of hitRows_, which holds width
// texts per hit, into row_, so CurrentRow needs no query.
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
    // For example, a batch of 16 that returned 9 matches is spent after the ninth, and no query is
    // made.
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
    // The limit grows from 1 to 16, 256 and 4096, then stays at 4096 while the search continues.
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
  // Every match must be a record in ids_. One that is not means the file changed underneath the
  // store, and the whole batch is dropped.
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
    // Moving past either end is not an error: the current record stays on the last or first one.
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
    // Without a current record, both IsFirst and IsLast are true.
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
    // Deleting an already flagged record writes nothing.
    if (deleted_[index]) return;
    ForgetHits();
    EndRead();
    Use use(conn_->mark);
    BindInt(conn_->db, conn_->mark.get(), 1, ids_[index], "Unable to delete a record");
    int rc = sqlite3_step(conn_->mark.get());
    if (rc != SQLITE_DONE) AfterWriteFailure("Unable to delete a record of " + Quoted(path_), rc);
    // The record is only flagged: it stays in ids_ and stays current.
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

}  // namespace elark
