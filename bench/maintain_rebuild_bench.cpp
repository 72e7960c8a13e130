// Rebuild of a database of 100,000 records of which 10,000 are marked deleted, as closing
// the maintain window does: its time and the file's size before and after, against
// writing the 90,000 live rows straight into a new SQLite file with their name index in
// the same run.
#include <cstdio>

#include "BenchSupport.h"

using namespace bench;

int main() {
  Scratch dir("elark-bench-maintain-rebuild");
  constexpr int kPerType = 50000;  // two types: 100,000 records
  constexpr int kMarked = 10000;
  try {
    double best = 1e9, baseline = 1e9, before = 0, after = 0;
    long long left = 0;
    for (int run = 0; run < 3; ++run) {
      const std::string path = dir.Path("rebuild.sdb"), direct = dir.Path("direct.sdb");
      dir.Remove("rebuild.sdb");
      dir.Remove("direct.sdb");
      {
        elark::TinyDB db;
        StoreCreate(db, path, kPerType);
      }
      elark::TinyDB db;
      db.Open(path);
      {
        elark::TinyDB::Bulk bulk(db);
        db.MoveFirst();
        for (int i = 0; db.HasCurrentRecord(); ++i) {
          if (i % 10 == 0) db.Delete();
          if (db.IsLast()) break;
          db.MoveNext();
        }
        bulk.Commit();
      }
      db.Close();
      before = FileMB(path);
      best = std::min(best, Time([&] {
                        db.SetProgressDisplay(3000, 1000, "Updating database...", true);
                        db.Rebuild(path, "Filename");
                      }));
      after = FileMB(path);
      left = db.RecordCount();
      db.Close();
      baseline = std::min(baseline, Time([&] { DirectInsert(direct, (2 * kPerType - kMarked) / 2, NameIndex::kAtEnd); }));
    }
    if (left != 2 * kPerType - kMarked) throw std::runtime_error("the rebuild kept " + std::to_string(left));
    std::printf("%s, SQLite %s; records: %d, marked: %d\n", Platform(), sqlite3_libversion(), 2 * kPerType, kMarked);
    std::printf("Rebuild:                          %.3f s\n", best);
    std::printf("direct insert of the live rows:   %.3f s   ratio %.2f\n", baseline, best / baseline);
    std::printf("file size before: %.2f MB, after: %.2f MB\n", before, after);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "benchmark failed: %s\n", e.what());
    return 1;
  }
  return 0;
}
