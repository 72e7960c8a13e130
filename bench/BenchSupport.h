// What the store benchmarks share: a clock, the process's peak memory, a scratch
// folder, made-up listings and a baseline that writes the same rows straight
// into SQLite.
#pragma once
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <malloc.h>
#endif

#include "store/TinyDB.h"

namespace bench {

namespace fs = std::filesystem;

inline double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

template <class F>
double Time(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return Seconds(std::chrono::steady_clock::now() - start);
}

// Peak resident memory of this process in MB. On Linux the peak can be reset
// so that each step reports its own; elsewhere it is the peak so far.
inline double PeakMemoryMB() {
#ifdef _WIN32
  PROCESS_MEMORY_COUNTERS pmc{};
  pmc.cb = sizeof pmc;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc)) return -1;
  return double(pmc.PeakWorkingSetSize) / (1024.0 * 1024.0);
#else
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return -1;
#endif
}

// Memory in use now, in MB: resident (Linux) or private bytes (Windows).
inline double CurrentMemoryMB() {
#ifdef _WIN32
  PROCESS_MEMORY_COUNTERS_EX pmc{};
  pmc.cb = sizeof pmc;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&pmc), sizeof pmc))
    return -1;
  return double(pmc.PrivateUsage) / (1024.0 * 1024.0);
#else
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return -1;
#endif
}

inline bool ResetPeakMemory() {
#ifdef _WIN32
  return false;
#else
  malloc_trim(0);  // what earlier steps freed is not this step's
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  return bool(clear);
#endif
}

inline const char* PeakKind() {
#ifdef _WIN32
  return "peak working set of the process so far";
#else
  return "peak resident memory of the step";
#endif
}

// A scratch folder, removed at the end.
class Scratch {
 public:
  explicit Scratch(const std::string& name) : dir_(fs::temp_directory_path() / name) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string Path(const std::string& file) const { return (dir_ / file).string(); }
  void Remove(const std::string& file) const {
    std::error_code ec;
    for (const char* suffix : {"", "-journal", ".elark-new"}) fs::remove(dir_ / (file + suffix), ec);
  }

 private:
  fs::path dir_;
};

inline std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return s;
}

// A made-up listing of one media folder: count names as a directory listing
// gives them (mixed case).
inline std::vector<std::string> Listing(const std::string& type, int count, int first = 0) {
  std::vector<std::string> names;
  names.reserve(size_t(count));
  for (int i = first; i < first + count; ++i) names.push_back("Sound Number " + std::to_string(i) + "." + type);
  return names;
}

inline const std::vector<std::string>& Types() {
  static const std::vector<std::string> types = {"WAV", "MID"};
  return types;
}

inline void DefineSoundRecord(elark::TinyDB& db) {
  db.ResetFields();
  db.AddField("Filename", elark::TinyDB::kText, 250);
  db.AddField("Category", elark::TinyDB::kNumber);
  db.AddField("Artist", elark::TinyDB::kText, 40);
  db.AddField("Title", elark::TinyDB::kText, 40);
  db.AddField("Comment", elark::TinyDB::kText, 80);
}

inline void Check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}

// The baseline: the listings, lower-cased, inserted straight into SQLite with
// one prepared statement in one transaction. Optionally with an index on the
// name, kept up to date row by row or made once at the end, to show what such
// an index costs.
enum class NameIndex { kNone, kEachRow, kAtEnd };

inline void DirectInsert(const std::string& path, int perType, NameIndex index = NameIndex::kNone,
                         long long cacheKiB = 0) {
  sqlite3* db = nullptr;
  Check(sqlite3_open(path.c_str(), &db), db);
  if (cacheKiB > 0)
    Check(sqlite3_exec(db, ("PRAGMA cache_size=-" + std::to_string(cacheKiB)).c_str(), nullptr, nullptr, nullptr), db);
  Check(sqlite3_exec(db,
                     "CREATE TABLE records(Filename TEXT, Category INTEGER, Artist TEXT, Title TEXT, Comment TEXT);"
                     "BEGIN;",
                     nullptr, nullptr, nullptr),
        db);
  if (index == NameIndex::kEachRow)
    Check(sqlite3_exec(db, "CREATE INDEX names ON records(Filename)", nullptr, nullptr, nullptr), db);
  sqlite3_stmt* insert = nullptr;
  Check(sqlite3_prepare_v2(db, "INSERT INTO records VALUES(?, 0, '', '', '')", -1, &insert, nullptr), db);
  for (const auto& type : Types()) {
    for (const std::string& name : Listing(type, perType)) {
      const std::string lower = Lower(name);
      sqlite3_bind_text(insert, 1, lower.c_str(), int(lower.size()), SQLITE_TRANSIENT);
      Check(sqlite3_step(insert), db);
      sqlite3_reset(insert);
    }
  }
  sqlite3_finalize(insert);
  if (index == NameIndex::kAtEnd)
    Check(sqlite3_exec(db, "CREATE INDEX names ON records(Filename)", nullptr, nullptr, nullptr), db);
  Check(sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr), db);
  sqlite3_close(db);
}

// The store's way: the listings into a new database made beside path and put
// in place when complete, one insert per record.
inline void StoreCreate(elark::TinyDB& db, const std::string& path, int perType) {
  DefineSoundRecord(db);
  elark::TinyDB::Creation creation(db, path);
  for (const auto& type : Types()) {
    for (const std::string& name : Listing(type, perType)) db.AddNew({{"Filename", Lower(name)}, {"Category", 0}});
  }
  creation.Commit();
}

inline double FileMB(const std::string& path) {
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  return ec ? -1 : double(size) / (1024.0 * 1024.0);
}

inline const char* Platform() {
#ifdef _WIN32
  return "Windows build (mingw-w64)";
#else
  return "native build";
#endif
}

}  // namespace bench
