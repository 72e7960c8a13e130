#pragma once
#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/StoreError.h"

struct sqlite3_stmt;

namespace elark {

// The sound record store: a file of records with named fields and one current
// record, kept in an SQLite database.
//
// Store order is insertion order; Rebuild rewrites the file in the order of a
// key field. Delete only marks a record: walks (MoveFirst/MoveNext/
// MovePrevious) and RecordCount still see marked records, and IsDeleted tells
// them apart. Searches skip marked records, so a name deleted once is not found
// and deleted a second time.
//
// Every write is durable when it returns, except inside a bulk (BeginBulk or a
// Bulk guard), where the work becomes durable together when the outermost bulk
// commits. Between a read and the next write the store holds a shared lock on
// the file: other connections can read it then, but not write it. AddNew with values and SetFields write several fields in one
// statement, so a record is never stored half written.
//
// The first field is the record's key (the file name of a sound record): it is
// indexed, so Search with "=" on it does not read the whole file, and it is
// stored whole whatever its declared size, because a key cut short would name
// something else and could equal another key.
//
// Failures throw StoreError with a description that can be shown to the
// user; LastError() keeps the latest one. The only failure that does not throw
// is Open of a file that does not exist: IsOpen() stays false.
//
// Strings are UTF-8, paths included (Windows paths with backslashes work).
class TinyDB {
 public:
  enum FieldType : int { kText = 0, kNumber = 1 };

  struct FieldDef {
    std::string name;
    int type = kText;
    int size = 0;  // most characters a text field holds; 0 for numbers
  };

  // What SetProgressDisplay was given. The store gives the two numbers no
  // meaning of its own; it hands everything to the progress hook.
  struct ProgressDisplay {
    int first = 0;
    int second = 0;
    std::string text;
    bool show = false;
  };
  // Called by Rebuild with working = true before it starts and with
  // working = false when it ends (also on failure), when the display asks to
  // be shown.
  using ProgressHook = std::function<void(const ProgressDisplay& display, bool working)>;

  // A value to store in a field: text, or a whole number.
  class FieldValue {
   public:
    FieldValue(std::string_view text) : text_(text) {}
    FieldValue(const char* text) : text_(text) {}
    FieldValue(const std::string& text) : text_(text) {}
    template <std::integral T>
      requires(!std::same_as<T, bool>)
    FieldValue(T number) : number_(static_cast<long long>(number)), isNumber_(true) {}
    bool IsNumber() const { return isNumber_; }
    std::string_view Text() const { return text_; }
    long long Number() const { return number_; }

   private:
    std::string_view text_;
    long long number_ = 0;
    bool isNumber_ = false;
  };
  // One field's value for AddNew and SetFields. Both only refer to the name
  // and the text: use them within the call.
  struct NamedValue {
    std::string_view name;
    FieldValue value;
  };

  // How the store reads: the SQLite page cache, the number of records a walk
  // reads in one query, and how much of the file SQLite reads through a
  // memory map (0: none). A change takes effect at the next Open. The
  // defaults were measured under Wine (bench/store_tuning_bench.cpp): 16 MB
  // hold a database of some 200,000 records whole, so walks do not read it
  // again through the platform; 4096 records a query make a walk's queries
  // few; a memory map stays off, since a read error through one would end the
  // program instead of failing the call.
  struct Tuning {
    long long cacheKiB;
    long long walkBatch;
    long long mapKiB = 0;
  };
  static constexpr Tuning kDefaultTuning{16384, 4096, 0};

  // Reads or writes one field of the current record: db.Field("Title") = "x";
  // std::string t = db.Field("Title");
  class FieldRef {
   public:
    operator std::string() const { return db_.GetField(name_); }
    std::string Text() const { return db_.GetField(name_); }
    long long Number() const { return db_.GetNumber(name_); }
    FieldRef& operator=(std::string_view value) {
      db_.SetField(name_, value);
      return *this;
    }
    FieldRef& operator=(const char* value) { return *this = std::string_view(value); }
    FieldRef& operator=(const std::string& value) { return *this = std::string_view(value); }
    template <std::integral T>
      requires(!std::same_as<T, bool>)
    FieldRef& operator=(T value) {
      db_.SetField(name_, static_cast<long long>(value));
      return *this;
    }

   private:
    friend class TinyDB;
    FieldRef(TinyDB& db, std::string_view name) : db_(db), name_(name) {}
    TinyDB& db_;
    std::string name_;
  };

  // Runs the writes made during its life in one transaction. The work is
  // committed when Commit is called or the guard goes out of scope, also when
  // an exception leaves the scope: what was written before a failure stays, as
  // it would without the guard. Guards nest.
  class Bulk {
   public:
    explicit Bulk(TinyDB& db);
    ~Bulk();
    Bulk(const Bulk&) = delete;
    Bulk& operator=(const Bulk&) = delete;
    void Commit();  // throws StoreError when the commit fails

   private:
    TinyDB& db_;
    std::uint64_t epoch_;
    bool done_ = false;
  };

  // Makes a new database beside path ("<path>.elark-new", as Rebuild does)
  // with the defined field list, and opens the store on it with every write
  // in one bulk. Commit puts the complete file at path and opens the store
  // there. Without Commit (a failure, an abandoned work) the store is closed
  // and the new file removed; a kill leaves nothing at path either, only the
  // file beside it, which the next creation or rebuild replaces.
  class Creation {
   public:
    // Throws StoreError when no fields are defined, a file is at path
    // already (it is never overwritten) or the new file cannot be made.
    Creation(TinyDB& db, const std::string& path);
    ~Creation();
    Creation(const Creation&) = delete;
    Creation& operator=(const Creation&) = delete;
    // Throws StoreError when the work cannot be saved or put in place;
    // then nothing is at path and the new file is gone.
    void Commit();

   private:
    TinyDB& db_;
    std::string path_;
    std::string temp_;
    bool done_ = false;
  };

  TinyDB();
  ~TinyDB();
  TinyDB(const TinyDB&) = delete;
  TinyDB& operator=(const TinyDB&) = delete;

  // --- file ---------------------------------------------------------------
  bool IsOpen() const;
  const std::string& Path() const { return path_; }  // of the open file
  const std::string& LastError() const { return lastError_; }
  // Opens the database at path (closing any open one first) and makes the
  // first record current. A missing file leaves IsOpen() false and sets
  // LastError() without throwing; a file that is not a sound database throws.
  void Open(const std::string& path);
  // Closes the file; an open bulk is committed first. Nothing happens when
  // the store is closed.
  void Close();

  // --- field list for Create ------------------------------------------------
  void ResetFields();
  // type 0 (kText) with size >= 1, or type 1 (kNumber), size ignored.
  // Throws StoreError for a bad type, size or name, or a name given twice.
  void AddField(std::string_view name, int type, int size = 0);
  const std::vector<FieldDef>& DefinedFields() const { return defined_; }
  // The fields of the open file (empty when closed).
  const std::vector<FieldDef>& Fields() const { return fields_; }
  // True only for a database file this store made: an SQLite file holding the
  // store's own tables. False for anything else (a missing file, a folder, a
  // document, an empty file, another program's SQLite file). Reads only: the
  // file is never changed, not even a journal left by a crash is rolled back.
  static bool IsSoundDatabase(const std::string& path);
  // Makes a new empty database with the field list at path. Returns false,
  // with LastError() set, when the list is empty, a file is already there
  // (it is never overwritten) or the file cannot be written. The store's open
  // file, if any, is not touched.
  bool Create(const std::string& path);

  // --- records ---------------------------------------------------------------
  // Appends a record (text fields empty, numbers 0) and makes it current.
  void AddNew();
  // Appends a record holding values (other fields empty or 0) in one write
  // and makes it current. Values are checked as SetField checks them; a bad
  // one throws before anything is written.
  void AddNew(std::initializer_list<NamedValue> values) { AddNew(std::span(values.begin(), values.size())); }
  void AddNew(std::span<const NamedValue> values);
  // Field names compare ignoring ASCII letter case. A number field reads as
  // its decimal text.
  std::string GetField(std::string_view name) const;
  // A number field's value, or a text field's text read as a whole number.
  long long GetNumber(std::string_view name) const;
  // Stores at once. A number field takes a whole number in decimal text
  // (spaces around it allowed); anything else throws. A text field keeps at
  // most its size in characters; a longer text is cut.
  void SetField(std::string_view name, std::string_view value);
  void SetField(std::string_view name, const char* value) {
    SetField(name, std::string_view(value));
  }
  void SetField(std::string_view name, const std::string& value) {
    SetField(name, std::string_view(value));
  }
  void SetField(std::string_view name, long long value);
  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, long long>)
  void SetField(std::string_view name, T value) {
    SetField(name, static_cast<long long>(value));
  }
  // Writes several fields of the current record in one write: all of them
  // are stored, or (on a bad value or a failure) none.
  void SetFields(std::initializer_list<NamedValue> values) { SetFields(std::span(values.begin(), values.size())); }
  void SetFields(std::span<const NamedValue> values);
  FieldRef Field(std::string_view name) { return FieldRef(*this, name); }

  // Marked records included.
  long long RecordCount() const;
  // Position of the current record in store order, from 0.
  long long RecordNumber() const;
  bool HasCurrentRecord() const;

  // --- search ------------------------------------------------------------------
  // op: "=" (the whole field equals value, letter case counts), "EndsLike"
  // (the field ends with value) or "HasLike" (the field contains value); the
  // last two ignore letter case (ASCII, Latin-1, Latin Extended-A, Greek and
  // Cyrillic letters). The value is plain text: no character in it is a
  // wildcard. The empty value ends and is contained in every field.
  // Search starts at the first record; SearchNext goes on after the current
  // record. A match becomes current and clears NoMatch(); no match sets
  // NoMatch() and leaves no current record, so a following Delete or field
  // access fails instead of touching some other record. Marked records are
  // skipped.
  void Search(std::string_view field, std::string_view op, std::string_view value);
  void SearchNext();
  bool NoMatch() const { return noMatch_; }

  // --- reads of many records -----------------------------------------------------
  // One field of every record that matches, in store order, read in one
  // query: for callers that want the set rather than a walk. Marked records
  // are skipped as searches skip them. The current record and a search that
  // goes on stay as they were.
  //
  // Records whose whereField matches value under op (as Search).
  std::vector<std::string> Collect(std::string_view field, std::string_view whereField, std::string_view op,
                                   std::string_view value);
  // Records where value matches under op in any of whereFields; each record
  // is listed once however many of them match.
  std::vector<std::string> CollectAny(std::string_view field, std::initializer_list<std::string_view> whereFields,
                                      std::string_view op, std::string_view value) {
    return CollectAny(field, std::span(whereFields.begin(), whereFields.size()), op, value);
  }
  std::vector<std::string> CollectAny(std::string_view field, std::span<const std::string_view> whereFields,
                                      std::string_view op, std::string_view value);
  // Records whose whereField holds one of numbers.
  std::vector<std::string> CollectIn(std::string_view field, std::string_view whereField,
                                     std::span<const long long> numbers);

  // --- records by identity --------------------------------------------------------
  // For callers that hold on to one record while other work uses the store: each
  // read or write names its record and moves neither the current record nor a
  // search that goes on. A record's id stays its own until the file is rebuilt.
  struct Row {
    std::int64_t id = 0;
    std::vector<std::string> values;  // in the order of Fields(), or of the fields asked for
  };
  // The first live record whose key (the first field) is exactly key.
  std::optional<Row> FindKey(std::string_view key) const;
  // The live record of this id; nullopt when it is gone or marked.
  std::optional<Row> ReadRow(std::int64_t id) const;
  // Writes these fields of the record of this id in one statement. The record must
  // still be live and hold key, else nothing is written and StoreError is thrown:
  // an id from before a rebuild may name another record now.
  void UpdateRow(std::int64_t id, std::string_view key, std::initializer_list<NamedValue> values) {
    UpdateRow(id, key, std::span(values.begin(), values.size()));
  }
  void UpdateRow(std::int64_t id, std::string_view key, std::span<const NamedValue> values);
  // Marks the record of this id deleted, as Delete marks the current record. The record
  // must still be live and hold key, else nothing is marked and StoreError is thrown.
  void DeleteRow(std::int64_t id, std::string_view key);
  // The first live record in store order; nullopt when there is none.
  std::optional<Row> FirstRow() const;
  // The ids and these fields (values in the order given) of every live record, in store
  // order, read in one query; with whereField, of those whose whereField matches value
  // under op (as Search).
  std::vector<Row> ReadRows(std::initializer_list<std::string_view> fields) const {
    return ReadRows(std::span(fields.begin(), fields.size()), {}, {}, {});
  }
  std::vector<Row> ReadRows(std::initializer_list<std::string_view> fields, std::string_view whereField,
                            std::string_view op, std::string_view value) const {
    return ReadRows(std::span(fields.begin(), fields.size()), whereField, op, value);
  }
  std::vector<Row> ReadRows(std::span<const std::string_view> fields, std::string_view whereField,
                            std::string_view op, std::string_view value) const;
  // The same walk over the records whose whereField matches value under op (as ReadRows)
  // without keeping the rows: visit sees each record's id and values (in the order of
  // fields), which last only for that call, and stops the walk by returning false.
  using IdentifiedRowVisitor = std::function<bool(std::int64_t id, std::span<const std::string_view> values)>;
  void VisitRows(std::initializer_list<std::string_view> fields, std::string_view whereField, std::string_view op,
                 std::string_view value, const IdentifiedRowVisitor& visit) const {
    VisitRows(std::span(fields.begin(), fields.size()), whereField, op, value, visit);
  }
  void VisitRows(std::span<const std::string_view> fields, std::string_view whereField, std::string_view op,
                 std::string_view value, const IdentifiedRowVisitor& visit) const;
  // The same walk in parts: at most limit live records after the one of id afterId (none:
  // from the first). Returns the id of the last record seen, afterId when there was none; a
  // walk goes on from there with the next call.
  std::optional<std::int64_t> VisitRowsAfter(std::span<const std::string_view> fields,
                                             std::optional<std::int64_t> afterId, std::size_t limit,
                                             const IdentifiedRowVisitor& visit) const;
  // Differs after every write to the records, open, close and rebuild: two equal readings
  // mean the same records in the same file (a walk in parts checks it between its parts).
  std::uint64_t Version() const;
  // The id of the current record.
  std::int64_t CurrentId() const;
  // Makes the record of this id current; false, and nothing moves, when the store
  // has no record of it.
  bool MoveToId(std::int64_t id);

  // --- walking -------------------------------------------------------------------
  // MoveFirst on an empty store leaves no current record. MoveNext on the
  // last record and MovePrevious on the first stay where they are; both throw
  // when there is no current record.
  void MoveFirst();
  void MoveLast();
  void MoveNext();
  void MovePrevious();
  // Both are true when there is no current record (nowhere to move).
  bool IsFirst() const;
  bool IsLast() const;

  // --- marks -----------------------------------------------------------------------
  void Delete();  // marks the current record; it stays current
  bool IsDeleted() const;

  // --- rebuild ---------------------------------------------------------------------
  void SetProgressDisplay(int first, int second, std::string_view text, bool show);
  const ProgressDisplay& Progress() const { return progress_; }
  void SetProgressHook(ProgressHook hook) { progressHook_ = std::move(hook); }

  // What every store of the process does (opens, closes, creations, writes, rebuilds) as one
  // line each, for the program's trace; null, the default, says nothing. Records added inside
  // bulk work are told once, when it is committed.
  using TraceHook = void (*)(const std::string& line);
  static void SetTraceHook(TraceHook hook);
  // Closes the store, writes the live records of the file at path ordered by
  // keyField (then by store order) into a new file beside it, and replaces
  // the old file with it in one rename. Marked records are dropped. The store
  // is open on the new file afterwards. A failure, a crash or a kill at any
  // moment leaves the old file or the new one whole at path; on a failure
  // before the replace the old file is opened again and the error thrown.
  void Rebuild(const std::string& path, std::string_view keyField);
  // For tests: called after the new file is complete and closed, just before
  // it replaces the old one, with the new file's path. Throwing from it stops
  // the rebuild there.
  void SetBeforeReplaceHook(std::function<void(const std::string& newFile)> hook) {
    beforeReplaceHook_ = std::move(hook);
  }
  // The name of the file Rebuild writes beside path.
  static std::string RebuildFileFor(const std::string& path);

  // --- bulk work ---------------------------------------------------------------------
  // A bulk that starts on an empty store makes the key index when it commits
  // (one sorted pass instead of an update per record).
  void BeginBulk();
  void CommitBulk();
  bool InBulk() const { return bulkDepth_ > 0; }

  // --- tuning --------------------------------------------------------------------------
  void SetTuning(Tuning tuning) { tuning_ = tuning; }
  Tuning GetTuning() const { return tuning_; }

 private:
  // The parts of the class are in TinyDB.cpp (the file's lifecycle, bulk work), TinyDBCursor.cpp
  // (the current record, walks, searches, marks) and TinyDBRows.cpp (records by identity, sets
  // of records), on the SQLite plumbing of Sql.h, the file work of StoreFile.h and the search
  // tests of StoreMatch.h. TinyDBInternal.h holds what they share.
  struct Connection;  // TinyDBInternal.h

  void RequireOpen() const;
  void RequireCurrent() const;
  std::size_t FieldIndex(std::string_view name) const;
  const std::string* CurrentRow() const;
  void ForgetHits() { hits_.clear(), hitRows_.clear(), hitPos_ = 0; }
  void LoadIndex();
  [[noreturn]] void AfterWriteFailure(const std::string& description, int rc);
  void SearchFrom(std::int64_t afterId);
  void TakeHit(std::size_t hit);
  // Checks values and puts them, as they will be stored, into pending_;
  // returns the columns they go to, in field order.
  const std::vector<std::size_t>& PrepareValues(std::span<const NamedValue> values);
  void StoreValues(std::span<const NamedValue> values);
  std::optional<Row> ReadOne(const std::string& where, const std::function<void(sqlite3_stmt*)>& bind) const;
  // Steps through the live records (of whereField matching value under op, when given) in
  // store order; each row is seen on the statement, its id in column 0 and the fields after.
  // From the record after afterId on (none: from the first), at most limit records (0: all).
  void WalkRows(std::span<const std::string_view> fields, std::string_view whereField, std::string_view op,
                std::string_view value, const std::function<bool(sqlite3_stmt*)>& row,
                std::optional<std::int64_t> afterId = std::nullopt, std::size_t limit = 0) const;
  std::vector<std::string> CollectSql(std::string_view field, const std::string& where,
                                      const std::function<void(sqlite3_stmt*)>& bind);
  // Makes a deferred key index, then commits; returns SQLite's answer.
  int CommitWork();
  void BeginRead() const;
  void EndRead();
  // Opens path; ids and deleted, when given, are its records as known already.
  void OpenConnection(const std::string& path, bool indexKey, std::vector<std::int64_t>* ids,
                      std::vector<std::uint8_t>* deleted);
  void AbandonCreation(const std::string& temp);

  std::unique_ptr<Connection> conn_;
  std::uint64_t connections_ = 0;  // opened so far (for Version)
  std::string path_;
  mutable std::string lastError_;

  std::vector<FieldDef> defined_;
  std::vector<FieldDef> fields_;

  // Rowids in store order (ascending) and their marks; the current record is
  // an index into them, so walking never asks the database.
  std::vector<std::int64_t> ids_;
  std::vector<std::uint8_t> deleted_;
  long long current_ = -1;

  // The values of the current record when it came from a search or AddNew,
  // so that reading it costs no query.
  mutable bool rowValid_ = false;
  mutable std::int64_t rowId_ = 0;
  mutable std::vector<std::string> row_;

  // Values of a run of records around the current one, read in one query:
  // each query on its own costs a lock and a look at the file, which would
  // make a walk through many records slow. Kept in step with every write.
  mutable long long windowStart_ = 0;
  mutable long long windowCount_ = 0;
  mutable std::vector<std::string> window_;  // windowCount_ rows of all fields

  bool noMatch_ = false;
  bool searchActive_ = false;
  std::size_t searchColumn_ = 0;
  int searchOp_ = 0;
  std::string searchValue_;
  // Matches of the search fetched ahead, with their values; any write drops
  // them.
  std::vector<std::int64_t> hits_;
  std::vector<std::string> hitRows_;
  std::size_t hitPos_ = 0;
  long long hitBatch_ = 0;

  int bulkDepth_ = 0;
  std::uint64_t bulkEpoch_ = 0;
  bool keyIndexDeferred_ = false;  // the bulk makes the key index when it commits
  mutable bool readSession_ = false;  // a read transaction holds the file's shared lock

  // Values being written: each field's text as stored (numbers in decimal)
  // and, for number fields, the number; set_ marks the fields given.
  std::vector<std::string> pending_;
  std::vector<long long> pendingNumbers_;
  std::vector<std::uint8_t> set_;
  std::vector<std::size_t> columns_;

  Tuning tuning_ = kDefaultTuning;

  ProgressDisplay progress_;
  ProgressHook progressHook_;
  std::function<void(const std::string&)> beforeReplaceHook_;
};

}  // namespace elark
