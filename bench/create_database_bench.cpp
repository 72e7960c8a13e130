// Creating a database of 100,000 files through the program's own path, timed against
// the same listings inserted straight into SQLite (one transaction, one prepared
// statement) in the same run. Prints both times and their ratio.
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/database/basDatabase.h"
#include "core/services/Services.h"
#include "fakes/FakeFileSystem.h"

#include "BenchSupport.h"
#include "FakeProgram.h"

using namespace elark;

namespace {

// Names per media type; with the two types below, both paths write 2 * 50000 = 100,000 rows, the
// count the success message is checked against.
constexpr int kPerType = 50000;
const std::vector<MediaType> kTypes = {{"WAV", "C:\\sounds\\wav\\", ""}, {"MID", "C:\\sounds\\mid\\", ""}};

// Lists made-up folders of kPerType names each, without holding entries.
class BenchFileSystem : public test::FakeFileSystem {
 public:
  // Answers only the exact pattern built from a type's Folder, "*." and Type, e.g.
  // "C:\\sounds\\wav\\*.WAV", building the names on each call instead of holding entries; any
  // other pattern goes to the fake's own listing.
  std::vector<std::string> ListFiles(const std::string& pattern) override {
    for (const auto& t : kTypes)
      if (pattern == t.Folder + "*." + t.Type) {
        std::vector<std::string> names;
        names.reserve(kPerType);
        for (int i = 0; i < kPerType; ++i) names.push_back("Sound Number " + std::to_string(i) + "." + t.Type);
        return names;
      }
    return FakeFileSystem::ListFiles(pattern);
  }
};

using bench::Check;
using bench::Seconds;

// The program's path: the "DCREATE" operation on the program's services.
double TimeCreateDatabase(const std::string& path) {
  bench::FakeProgram<BenchFileSystem> program;
  // Loaded before the database path and media types are set, so that these settings are in place
  // when creation runs; it also leaves no message, so the check below sees only the creation's.
  program.LoadDefaults();
  Services& services = program.services;
  auto& dialogs = program.dialogs;
  services.Live().Database = path;
  services.Live().MediaTypes = kTypes;

  // Only CreateDatabase is timed, not the setup of the fake program.
  const auto start = std::chrono::steady_clock::now();
  basDatabase(services, services, services, services, services).CreateDatabase();
  const auto took = std::chrono::steady_clock::now() - start;

  // Exactly one message with this text counts as proof that all 100,000 names went in, so an
  // incomplete creation cannot pass as a time.
  const std::string expected = "Media files added to new database: " + std::to_string(2 * kPerType) + ".";
  if (dialogs.messages.size() != 1 || dialogs.messages[0].text != expected)
    throw std::runtime_error("unexpected result: " + (dialogs.messages.empty() ? "" : dialogs.messages[0].text));
  return Seconds(took);
}

// The baseline: the same listings, the same rows, straight into SQLite.
double TimeDirectInsert(const std::string& path) {
  // The same listing the program's path sees, built before the clock starts.
  BenchFileSystem files;
  const auto start = std::chrono::steady_clock::now();
  sqlite3* db = nullptr;
  Check(sqlite3_open(path.c_str(), &db), db);
  // BEGIN here and COMMIT after the loop keep every insert in one transaction.
  Check(sqlite3_exec(db,
                     "CREATE TABLE records(Filename TEXT, Category INTEGER, Artist TEXT, Title TEXT, Comment TEXT);"
                     "BEGIN;",
                     nullptr, nullptr, nullptr),
        db);
  sqlite3_stmt* insert = nullptr;
  Check(sqlite3_prepare_v2(db, "INSERT INTO records VALUES(?, 0, '', '', '')", -1, &insert, nullptr), db);
  for (const auto& t : kTypes) {
    for (const std::string& name : files.ListFiles(t.Folder + "*." + t.Type)) {
      // DatabaseFileName gives the name as the program stores it, so both paths write the same
      // rows.
      const std::string lower = DatabaseFileName(name);
      // SQLITE_TRANSIENT makes SQLite copy the text, which matters because lower dies at the end
      // of each iteration.
      sqlite3_bind_text(insert, 1, lower.c_str(), int(lower.size()), SQLITE_TRANSIENT);
      Check(sqlite3_step(insert), db);
      sqlite3_reset(insert);
    }
  }
  sqlite3_finalize(insert);
  Check(sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr), db);
  sqlite3_close(db);
  return Seconds(std::chrono::steady_clock::now() - start);
}

}  // namespace

int main() {
  const auto dir = std::filesystem::temp_directory_path() / "elark-bench-create";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  try {
    // Each path keeps its best of three runs; each run writes fresh files named by the run number.
    double best = 1e9, baseline = 1e9;
    for (int run = 0; run < 3; ++run) {
      const std::string suffix = std::to_string(run) + ".sdb";
      baseline = std::min(baseline, TimeDirectInsert((dir / ("direct" + suffix)).string()));
      best = std::min(best, TimeCreateDatabase((dir / ("created" + suffix)).string()));
    }
    std::printf("files: %d\n", 2 * kPerType);
    std::printf("CreateDatabase:        %.3f s\n", best);
    std::printf("direct SQLite insert:  %.3f s\n", baseline);
    // Above 1 means the program's path is slower, e.g. 0.6 s against 0.4 s gives 1.50.
    std::printf("ratio:                 %.2f\n", best / baseline);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "benchmark failed: %s\n", e.what());
    std::filesystem::remove_all(dir);
    return 1;
  }
  std::filesystem::remove_all(dir);
  return 0;
}
