// Building the play list from 100,000 records and one random play from it, through the
// program's own path, each timed against a bare SQLite scan of the same rows (file name
// and category) in the same run. Prints the times and their ratios, for a database whose
// records are in no order and for one kept in name order (as a folder lists its files
// and as the maintain window's rebuild writes them).
//
// Build it against the SQLite amalgamation the program ships:
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DELARK_SQLITE_DIR=build/third_party/sqlite
//   cmake --build build/bench --target elark_bench_play_list && build/bench/elark_bench_play_list [records]
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include "core/play/PlayController.h"
#include "core/play/frmSelectSound.h"
#include "core/shell/Application.h"
#include "fakes/FakeDdeClient.h"
#include "fakes/FakeDialogs.h"
#include "fakes/FakeFileSystem.h"
#include "fakes/FakeMedia.h"
#include "fakes/FakeSettingsStore.h"
#include "fakes/FakeShell.h"
#include "fakes/FakeWindowSystem.h"

#include "BenchSupport.h"

using namespace elark;

namespace {

int kRecords = 100000;  // the first argument, when given
constexpr int kRuns = 5;
const std::string kFolder = "C:\\sounds\\";

using bench::Seconds;

template <class F>
double Best(F&& work) {
  double best = 1e9;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = std::chrono::steady_clock::now();
    work();
    best = std::min(best, Seconds(std::chrono::steady_clock::now() - start));
  }
  return best;
}

// A database of kRecords sounds, their categories spread over all 31.
void MakeDatabase(const std::string& path, bool nameOrder) {
  TinyDB db;
  bench::DefineSoundRecord(db);
  if (!db.Create(path)) throw std::runtime_error(db.LastError());
  db.Open(path);
  std::mt19937 gen(7);
  std::vector<std::string> names;
  for (int i = 0; i < kRecords; ++i)
    names.push_back("sound " + std::to_string(gen() % 1000000) + " number " + std::to_string(i) + ".wav");
  if (nameOrder) std::sort(names.begin(), names.end());
  TinyDB::Bulk bulk(db);
  for (const std::string& name : names) db.AddNew({{"Filename", name}, {"Category", int(gen() % kCategoryCount)}});
  bulk.Commit();
  db.Close();
}

// The baseline: every row's file name and category, read straight from SQLite.
double BareScan(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    throw std::runtime_error("cannot open the database");
  sqlite3_stmt* scan = nullptr;
  sqlite3_prepare_v2(db, "SELECT c0, c1 FROM records", -1, &scan, nullptr);
  long long total = 0;
  const double t = Best([&] {
    total = 0;
    while (sqlite3_step(scan) == SQLITE_ROW) {
      total += sqlite3_column_bytes(scan, 0);
      total += sqlite3_column_int64(scan, 1);
    }
    sqlite3_reset(scan);
  });
  sqlite3_finalize(scan);
  sqlite3_close(db);
  if (total == 0) throw std::runtime_error("the scan read nothing");
  return t;
}

struct Result {
  double scan, build, randomPlay;
};

// The program on fake ports, in play mode on the database at path.
Result Measure(const std::string& path) {
  test::FakeSettingsStore store;
  test::FakeDialogs dialogs;
  test::FakeWindowSystem windows;
  test::FakeDdeClient dde;
  test::FakeFileSystem files;
  test::FakeShell shell;
  test::FakeRandom random;
  test::FakeMediaSystem media;
  windows.onDoEvents = [&] { windows.Advance(100); };
  windows.topLevelClasses.insert("mIRC");
  auto app = std::make_unique<Application>(
      Platform{store, dialogs, windows, dde, files, shell, random, "C:\\Echolark", &media, nullptr});
  store.values[{"Version", "CurrentVersion"}] = "3040";
  app->services().Registry().WriteDefaultSettings();
  store.values[{"Options", "Display Wizard"}] = "0";
  store.values[{"Options", "Show Tips at Startup"}] = "0";
  if (!app->Main()) throw std::runtime_error("the program did not start");
  windows.onDoEvents = nullptr;
  Settings& settings = app->services().Live();
  settings.AutoCatch = 0;
  settings.Database = path;
  settings.MediaTypes = {{"WAV", kFolder, "WaveAudio:MCI"}};
  files.AddFile(path);
  app->shell().Dispatch("MODE");
  if (!app->services().PlayModeActive()) throw std::runtime_error("play mode did not start");

  Result r{};
  basPlay& play = app->play().Play();
  ListBox& list = *app->play().Chooser().lstSelect;
  r.build = Best([&] { play.BuildPlayList(); });
  if (list.ListCount() != kRecords || !dialogs.messages.empty()) throw std::runtime_error("the play list is not whole");

  // The random play picks the middle entry; its file exists.
  random.values = {0.5};
  const std::string chosen = list.List(kRecords / 2);
  files.AddFile(kFolder + chosen, test::FakeFileOptions{.size = 12345});
  media.SetLength(kFolder + chosen, 2500);
  dde.received.clear();
  r.randomPlay = Best([&] { play.PlayRandomSound(false); });
  if (dde.received.size() != size_t(2 * kRuns) || dde.received[1].find(chosen) == std::string::npos ||
      !dialogs.messages.empty())
    throw std::runtime_error("the random play did not go out as it should");

  r.scan = BareScan(path);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) kRecords = std::max(1, std::atoi(argv[1]));
  const auto dir = std::filesystem::temp_directory_path() / "elark-bench-play";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  try {
    std::printf("records: %d\n", kRecords);
    for (bool nameOrder : {false, true}) {
      const std::string path = (dir / (nameOrder ? "ordered.sdb" : "unordered.sdb")).string();
      MakeDatabase(path, nameOrder);
      const Result r = Measure(path);
      std::printf("\nrecords in %s\n", nameOrder ? "name order" : "no order");
      std::printf("  bare SQLite scan:  %.4f s\n", r.scan);
      std::printf("  BuildPlayList:     %.4f s   ratio %.2f\n", r.build, r.build / r.scan);
      std::printf("  random play:       %.6f s   ratio %.3f\n", r.randomPlay, r.randomPlay / r.scan);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "benchmark failed: %s\n", e.what());
    std::filesystem::remove_all(dir);
    return 1;
  }
  std::filesystem::remove_all(dir);
  return 0;
}
