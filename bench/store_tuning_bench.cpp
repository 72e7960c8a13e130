// Chooses the store's page cache, walk batch and memory map: for each choice,
// the time of a walk through every record (the play list as a walk builds
// it), of a second walk and of 2,000 searches with "=" with their fields read,
// and the memory the open store holds, at 100,000 and 1,000,000 records. The
// baseline is the same walk with SQLite's defaults (2 MB cache) and the batch
// the store used before.
#include <cstdio>
#include <random>

#include "BenchSupport.h"

using namespace bench;
using elark::TinyDB;

namespace {

double WalkOnce(TinyDB& db) {
  long long sum = 0;
  double took = Time([&] {
    db.MoveFirst();
    while (true) {
      sum += db.GetNumber("Category") + static_cast<long long>(db.GetField("Filename").size());
      if (db.IsLast()) break;
      db.MoveNext();
    }
  });
  if (sum == 0) throw std::runtime_error("the walk read nothing");
  return took;
}

double Searches(TinyDB& db, int perType) {
  std::mt19937 random(7);
  std::vector<std::string> names;
  for (int i = 0; i < 2000; ++i)
    names.push_back(Lower("Sound Number " + std::to_string(random() % unsigned(perType)) + ".WAV"));
  long long size = 0;
  double took = Time([&] {
    for (const auto& name : names) {
      db.Search("Filename", "=", name);
      size += static_cast<long long>(db.GetField("Title").size() + db.GetField("Filename").size());
    }
  });
  if (size == 0) throw std::runtime_error("the searches read nothing");
  return took;
}

void Measure(int perType, Scratch& dir, const std::vector<TinyDB::Tuning>& tunings) {
  const std::string path = dir.Path("tuning.tdb");
  dir.Remove("tuning.tdb");
  {
    TinyDB db;
    StoreCreate(db, path, perType);
  }
  std::printf("records: %d, file %.1f MB\n", 2 * perType, FileMB(path));
  std::printf("  %9s %6s %8s %9s %9s %9s %7s %10s %10s\n", "cache KiB", "batch", "map KiB", "walk 1", "walk 2",
              "2000 =", "ratio", "SQLite MB", "mapped MB");
  double base = 0;
  for (const auto& t : tunings) {
    sqlite3_memory_highwater(1);
    TinyDB db;
    db.SetTuning(t);
    db.Open(path);
    const double first = WalkOnce(db);
    const double second = WalkOnce(db);
    const double search = Searches(db, perType);
    const double heap = double(sqlite3_memory_highwater(1)) / (1024.0 * 1024.0);
    const double mapped = std::min(FileMB(path), double(t.mapKiB) / 1024.0);
    db.Close();
    if (base == 0) base = first;
    std::printf("  %9lld %6lld %8lld %8.3fs %8.3fs %8.3fs %7.2f %10.1f %10.1f\n", t.cacheKiB, t.walkBatch, t.mapKiB,
                first, second, search, first / base, heap, mapped);
    std::fflush(stdout);
  }
  dir.Remove("tuning.tdb");
}

}  // namespace

int main() {
  Scratch dir("elark-bench-store-tuning");
  try {
    std::printf("%s, SQLite %s; SQLite MB: the most SQLite's heap held (page cache included); mapped MB: the "
                "file mapped into memory (shared with the system's file cache)\n",
                Platform(), sqlite3_libversion());
    const std::vector<TinyDB::Tuning> tunings = {
        {2000, 256},         {2000, 1024},  {2000, 4096},  {8192, 1024},  {16384, 1024}, {16384, 4096},
        {32768, 4096},       {65536, 4096}, {2000, 4096, 262144},          {16384, 4096, 262144}};
    Measure(50000, dir, tunings);
    Measure(500000, dir, tunings);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "benchmark failed: %s\n", e.what());
    return 1;
  }
  return 0;
}
