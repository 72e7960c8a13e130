// Search with "=" on the file name at 100,000 and 1,000,000 records: the time
// of one search (found and not found) and of a search followed by reading the
// record's fields, against the same lookup straight in SQLite on an indexed
// table in the same run.
#include <cstdio>
#include <random>

#include "BenchSupport.h"

using namespace bench;

namespace {

constexpr int kLookups = 2000;
constexpr int kRounds = 5;  // the lookups run in rounds; the best round counts (the machine is shared)

// The mean time of one call of f over names, best of kRounds rounds.
template <class F>
double BestMean(const std::vector<std::string>& names, F&& f) {
  const size_t per = names.size() / kRounds;
  double best = 1e9;
  for (int r = 0; r < kRounds; ++r) {
    const auto first = names.begin() + static_cast<std::ptrdiff_t>(r * per);
    best = std::min(best, Time([&] {
                      for (auto it = first; it != first + static_cast<std::ptrdiff_t>(per); ++it) f(*it);
                    }) / double(per));
  }
  return best;
}

// The baseline: one prepared, indexed lookup per name.
double DirectLookups(const std::string& path, const std::vector<std::string>& names) {
  sqlite3* db = nullptr;
  Check(sqlite3_open(path.c_str(), &db), db);
  sqlite3_stmt* find = nullptr;
  Check(sqlite3_prepare_v2(db, "SELECT rowid, * FROM records WHERE Filename = ?", -1, &find, nullptr), db);
  long long found = 0;
  const double mean = BestMean(names, [&](const std::string& name) {
    sqlite3_bind_text(find, 1, name.data(), int(name.size()), SQLITE_STATIC);
    if (sqlite3_step(find) == SQLITE_ROW) ++found;
    sqlite3_reset(find);
  });
  sqlite3_finalize(find);
  sqlite3_close(db);
  if (found == 0) throw std::runtime_error("the baseline found nothing");
  return mean;
}

void Measure(int perType, Scratch& dir) {
  const std::string path = dir.Path("search.tdb"), direct = dir.Path("direct.sdb");
  dir.Remove("search.tdb");
  dir.Remove("direct.sdb");
  {
    elark::TinyDB db;
    StoreCreate(db, path, perType);
  }
  DirectInsert(direct, perType, NameIndex::kAtEnd);

  std::mt19937 random(42);
  std::vector<std::string> present, absent;
  for (int i = 0; i < kLookups; ++i) {
    const auto& type = Types()[size_t(i) % Types().size()];
    present.push_back(Lower("Sound Number " + std::to_string(random() % unsigned(perType)) + "." + type));
    absent.push_back("not there " + std::to_string(i) + ".wav");
  }

  elark::TinyDB db;
  db.Open(path);
  long long found = 0, fields = 0;
  const double hit = BestMean(present, [&](const std::string& name) {
    db.Search("Filename", "=", name);
    if (!db.NoMatch()) ++found;
  });
  const double miss = BestMean(absent, [&](const std::string& name) {
    db.Search("Filename", "=", name);
    if (!db.NoMatch()) ++found;
  });
  const double withRead = BestMean(present, [&](const std::string& name) {
    db.Search("Filename", "=", name);
    for (const char* f : {"Filename", "Category", "Artist", "Title", "Comment"}) fields += db.GetField(f).size();
  });
  if (found != kLookups || fields == 0) throw std::runtime_error("the searches found the wrong records");
  const double baseline = DirectLookups(direct, present);

  std::printf("records: %d\n", 2 * perType);
  std::printf("  Search \"=\", found:                 %8.1f us\n", hit * 1e6);
  std::printf("  Search \"=\", not found:             %8.1f us\n", miss * 1e6);
  std::printf("  Search \"=\" and read every field:   %8.1f us\n", withRead * 1e6);
  std::printf("  direct indexed lookup (baseline):  %8.1f us   ratio %.2f\n", baseline * 1e6, hit / baseline);
  dir.Remove("search.tdb");
  dir.Remove("direct.sdb");
}

}  // namespace

int main() {
  Scratch dir("elark-bench-store-search");
  try {
    std::printf("%s, SQLite %s; mean of one search, best of %d rounds of %d\n", Platform(), sqlite3_libversion(),
                kRounds, kLookups / kRounds);
    Measure(50000, dir);
    Measure(500000, dir);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "benchmark failed: %s\n", e.what());
    return 1;
  }
  return 0;
}
