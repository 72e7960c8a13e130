#pragma once
// The record store's file: its layout in SQLite (what marks it as ours, the field list, the
// records table and its key index) and the work on whole files that TinyDB's lifecycle is made
// of: making an empty one, checking one, writing a sorted copy, putting a file in place.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "store/Sql.h"
#include "store/TinyDB.h"

namespace elark::detail {

// The index on the key (first) field. Files made before it existed get it
// when they are opened.
inline constexpr const char* kKeyIndexSql = "CREATE INDEX IF NOT EXISTS main.records_key ON records(c0)";

// The records table's column of field index (columns are named by position; field names
// live only in the fields table).
std::string ColumnName(std::size_t index);

// A UTF-8 path as the file system reads it (on Windows too, whatever the ANSI page).
std::filesystem::path PathOf(const std::string& utf8);

// The file a creation or a rebuild writes beside path before it is put in place.
std::string NewFileFor(const std::string& path);

// Removes the file at path and any journal SQLite may have left beside it.
void RemoveWithJournal(const std::string& path);

// Renames from over to, so that it survives a power cut; throws StoreError on failure.
void ReplaceFile(const std::string& from, const std::string& to);

// Checks that the connection's file is a sound database and reads its field
// list. A file of another kind fails here, as SQLite reads nothing on open.
std::vector<TinyDB::FieldDef> ReadSchema(sqlite3* db, const std::string& path);

// Writes the tables of a new database; runs inside the caller's transaction.
// The key index is left to the caller, who may make it after filling the
// table (faster than keeping it up to date row by row).
void WriteSchema(sqlite3* db, const std::vector<TinyDB::FieldDef>& fields, const std::string& path);

// Makes a complete empty database at path (nothing may be there), with the key index when
// inPlace; a file not yet in place is written without syncs (see StoreFile.cpp).
void MakeEmptyFile(const std::string& path, const std::vector<TinyDB::FieldDef>& fields, bool inPlace);

// True only for a file holding the store's own tables (TinyDB::IsSoundDatabase).
bool IsSoundDatabaseFile(const std::string& path);

// Writes the live records of the file at path, ordered by keyField (then by store order),
// into a new complete file at temp, with cacheKiB of page cache. The old file is only read.
void WriteSortedCopy(const std::string& path, const std::string& temp, std::string_view keyField,
                     long long cacheKiB);

}  // namespace elark::detail
