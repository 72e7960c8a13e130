#pragma once
// How a search's test reads in SQL: the operators the store knows and the letter-case-blind
// functions that EndsLike and HasLike run on.
#include <sqlite3.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace elark::detail {

enum SearchOp { kEquals = 0, kEndsLike = 1, kHasLike = 2 };

// "=", "EndsLike" or "HasLike" (the last two in any letter case); anything else throws
// StoreError.
int ParseOperator(std::string_view op);

// The SQL test of one search on the records column of field index column; the value is
// always the bound parameter, never part of the SQL text.
std::string TestSql(std::size_t column, int op, const char* parameter);

// Makes the functions TestSql's tests call known to the connection.
void RegisterMatchFunctions(sqlite3* db);

}  // namespace elark::detail
