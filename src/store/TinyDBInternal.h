#pragma once
// What TinyDB's parts share (TinyDB.cpp: the file's lifecycle, bulk work and reads;
// TinyDBCursor.cpp: the current record; TinyDBRows.cpp: records by identity and sets of
// records). Not for callers of the store.
#include <array>
#include <cstddef>
#include <exception>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "store/Sql.h"
#include "store/StoreError.h"
#include "store/TinyDB.h"

namespace elark {

// The store's connection with the statements it reuses.
struct TinyDB::Connection : detail::SqlConnection {
  detail::Stmt insert;
  detail::Stmt mark;
  detail::Stmt readWindow;
  detail::Stmt readIndex;
  std::vector<detail::Stmt> update;                           // per column
  std::map<std::vector<std::size_t>, detail::Stmt> updateMany;  // per set of columns, made when first used
  std::vector<std::array<detail::Stmt, 3>> search;            // per column and operator, made when first used

  ~Connection() { Close(); }

  // Finalizes the statements and closes the handle; returns SQLite's answer.
  int Close() {
    insert = detail::Stmt();
    mark = detail::Stmt();
    readWindow = detail::Stmt();
    readIndex = detail::Stmt();
    update.clear();
    updateMany.clear();
    search.clear();
    return SqlConnection::Close();
  }
};

namespace detail {

// Runs f; a failure leaves its description in lastError and leaves as a StoreError.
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

// The process's trace hook (TinyDB::SetTraceHook).
extern TinyDB::TraceHook traceHook;
// Tells the trace one line, built only when a trace is listening.
template <class F>
void Trace(F&& line) {
  if (traceHook) traceHook(line());
}

// Runs work whose failure the store passes over on purpose, for the reason why gives (what it
// chose instead: a failure already on its way to the caller stands, a destructor cannot
// throw), and tells the trace. Any other exception goes on.
template <class Failure = std::exception, class Work>
void IgnoreFailureOf(const char* why, Work&& work) {
  try {
    work();
  } catch (const Failure& e) {
    Trace([&] { return std::string("passed over: ") + why + " (" + e.what() + ")"; });
  }
}

}  // namespace detail
}  // namespace elark
