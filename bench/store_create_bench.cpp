// Creating a database of 100,000 files with the store, timed against the same
// listings inserted straight into SQLite (one transaction, one prepared
// statement, SQLite's defaults) in the same run.
//
// The index on the file name is what the store writes beyond those rows, and
// it uses a larger page cache. So the baseline is also timed with the store's
// page cache, with and without such an index made once at the end (as the
// store makes it when a bulk fills an empty store), which shows what the index
// costs in time and file size; and with the index kept up to date row by row,
// which is why the store does not.
#include <cstdio>

#include "BenchSupport.h"

using namespace bench;

int main() {
  constexpr int kPerType = 50000;
  const long long cache = elark::TinyDB::kDefaultTuning.cacheKiB;
  Scratch dir("elark-bench-store-create");
  try {
    double direct = 1e9, cached = 1e9, atEnd = 1e9, eachRow = 1e9, creation = 1e9, createOpen = 1e9;
    double directMB = 0, atEndMB = 0, storeMB = 0;
    for (int run = 0; run < 7; ++run) {
      const std::string a = dir.Path("direct.sdb"), b = dir.Path("cached.sdb"), c = dir.Path("at-end.sdb"),
                        d = dir.Path("each-row.sdb"), e = dir.Path("creation.tdb"), f = dir.Path("created.tdb");
      for (const auto& name : {"direct.sdb", "cached.sdb", "at-end.sdb", "each-row.sdb", "creation.tdb", "created.tdb"})
        dir.Remove(name);

      direct = std::min(direct, Time([&] { DirectInsert(a, kPerType); }));
      cached = std::min(cached, Time([&] { DirectInsert(b, kPerType, NameIndex::kNone, cache); }));
      atEnd = std::min(atEnd, Time([&] { DirectInsert(c, kPerType, NameIndex::kAtEnd, cache); }));
      eachRow = std::min(eachRow, Time([&] { DirectInsert(d, kPerType, NameIndex::kEachRow, cache); }));
      creation = std::min(creation, Time([&] {
                            elark::TinyDB db;
                            StoreCreate(db, e, kPerType);
                            if (db.RecordCount() != 2 * kPerType) throw std::runtime_error("records missing");
                          }));
      // The steps the program's database creation takes today: Create, Open,
      // then every record in one bulk.
      createOpen = std::min(createOpen, Time([&] {
                              elark::TinyDB db;
                              DefineSoundRecord(db);
                              if (!db.Create(f)) throw std::runtime_error(db.LastError());
                              db.Open(f);
                              elark::TinyDB::Bulk bulk(db);
                              for (const auto& type : Types())
                                for (const std::string& name : Listing(type, kPerType))
                                  db.AddNew({{"Filename", Lower(name)}, {"Category", 0}});
                              bulk.Commit();
                            }));
      directMB = FileMB(a), atEndMB = FileMB(c), storeMB = FileMB(e);
    }
    std::printf("%s, SQLite %s; best of 7 runs; files: %d\n", Platform(), sqlite3_libversion(), 2 * kPerType);
    std::printf("direct SQLite insert (baseline):            %.3f s  %4.1f MB\n", direct, directMB);
    std::printf("  with the store's page cache (%lld KiB):   %.3f s           ratio %.2f\n", cache, cached,
                cached / direct);
    std::printf("  and a name index made at the end:         %.3f s  %4.1f MB  ratio %.2f  index: %+.0f%% time, "
                "%+.0f%% size\n",
                atEnd, atEndMB, atEnd / direct, 100 * (atEnd / cached - 1), 100 * (atEndMB / directMB - 1));
    std::printf("  and a name index kept row by row:         %.3f s           ratio %.2f\n", eachRow,
                eachRow / direct);
    std::printf("store, atomic creation (Creation):          %.3f s  %4.1f MB  ratio %.2f  (%.2f against the "
                "baseline with the same index)\n",
                creation, storeMB, creation / direct, creation / atEnd);
    std::printf("store, Create + Open + one bulk:            %.3f s           ratio %.2f  (%.2f against the "
                "baseline with the same index)\n",
                createOpen, createOpen / direct, createOpen / atEnd);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "benchmark failed: %s\n", e.what());
    return 1;
  }
  return 0;
}
