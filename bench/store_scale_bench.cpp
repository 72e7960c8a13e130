// The store at 1,000,000 records: create, open, a play-list build, searches of
// all fields, a reconciliation scan with 0.2 % of the files missing and 0.2 %
// new, and a rebuild with 10 % of the records marked. Prints each step's time
// and peak memory, and each time against the baseline (the same rows inserted
// straight into SQLite) measured in the same run.
#include <cstdio>
#include <functional>

#include "BenchSupport.h"

using namespace bench;
using elark::TinyDB;

namespace {

constexpr int kPerType = 500000;
constexpr int kRecords = 2 * kPerType;
constexpr int kOneIn = 500;  // 0.2 %: every 500th file is missing, and as many are new

double baseline = 0;
double wholeRunPeak = 0;

double WholeRunPeakMB() { return std::max(wholeRunPeak, PeakMemoryMB()); }

// Runs one step and prints its time, its ratio to the baseline, the peak
// memory and what note() says about the result.
template <class F>
void Step(const char* step, F&& work, const std::function<std::string()>& note = {}) {
  ResetPeakMemory();
  const double seconds = Time(work);
  if (baseline == 0) baseline = seconds;
  const std::string said = note ? note() : "";
  std::printf("%-40s %8.3f s  x%6.2f  %7.1f MB%s%s\n", step, seconds, seconds / baseline, PeakMemoryMB(),
              said.empty() ? "" : "  ", said.c_str());
  std::fflush(stdout);
  wholeRunPeak = std::max(wholeRunPeak, PeakMemoryMB());
}

std::string Count(size_t n, const char* what) { return std::to_string(n) + " " + what; }

std::string Name(const std::string& type, int i) { return Lower("Sound Number " + std::to_string(i) + "." + type); }

void Expect(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(what);
}

}  // namespace

int main() {
  Scratch dir("elark-bench-store-scale");
  const std::string path = dir.Path("scale.tdb");
  auto fileSize = [&] {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB file", FileMB(path));
    return std::string(text);
  };
  try {
    std::printf("%s, SQLite %s; %d records; memory: %s\n", Platform(), sqlite3_libversion(), kRecords, PeakKind());
    std::printf("%-40s %10s  %7s  %10s\n", "step", "time", "ratio", "memory");
    Step("direct SQLite insert (baseline)", [&] { DirectInsert(dir.Path("direct.sdb"), kPerType); });
    dir.Remove("direct.sdb");

    // Create: every record with its category, every tenth with details.
    TinyDB db;
    Step("create (atomic, one insert per record)", [&] {
      DefineSoundRecord(db);
      TinyDB::Creation creation(db, path);
      int i = 0;
      for (const auto& type : Types()) {
        for (const std::string& name : Listing(type, kPerType)) {
          const std::string lower = Lower(name);
          if (i % 10 == 0) {
            const std::string n = std::to_string(i);
            db.AddNew({{"Filename", lower},
                       {"Category", i % 31},
                       {"Artist", "Artist " + n},
                       {"Title", "Title " + n},
                       {"Comment", "Comment on number " + n}});
          } else {
            db.AddNew({{"Filename", lower}, {"Category", i % 31}});
          }
          ++i;
        }
      }
      creation.Commit();
    }, fileSize);
    db.Close();

    Step("open", [&] { db.Open(path); });
    Expect(db.RecordCount() == kRecords, "create lost records");

    // The play list: every file name whose category is selected.
    std::vector<long long> selected;
    for (int c = 0; c < 31; c += 2) selected.push_back(c);
    std::vector<std::string> playList, walked;
    Step("play list, one set read", [&] { playList = db.CollectIn("Filename", "Category", selected); },
         [&] { return Count(playList.size(), "names"); });
    Step("play list, walking every record", [&] {
      bool flag[31] = {};
      for (long long c : selected) flag[c] = true;
      db.MoveFirst();
      while (true) {
        if (flag[db.GetNumber("Category")]) walked.push_back(db.GetField("Filename"));
        if (db.IsLast()) break;
        db.MoveNext();
      }
    });
    Expect(walked == playList, "the set read and the walk disagree");
    playList.clear(), playList.shrink_to_fit(), walked.clear(), walked.shrink_to_fit();

    // The search window: one field, and all fields with duplicates removed.
    std::vector<std::string> found;
    Step("search one field (HasLike)", [&] { found = db.Collect("Filename", "Filename", "HasLike", "NUMBER 4242"); },
         [&] { return Count(found.size(), "names"); });
    Step("search all fields (HasLike)", [&] {
      found = db.CollectAny("Filename", {"Artist", "Comment", "Filename", "Title"}, "HasLike", "number 4242");
      std::sort(found.begin(), found.end());
      found.erase(std::unique(found.begin(), found.end()), found.end());
    }, [&] { return Count(found.size(), "names"); });
    Expect(!found.empty(), "the searches found nothing");

    // A reconciliation: per type, the names in the store and on the disk,
    // merged; missing records deleted, new files added, in one bulk each.
    size_t missing = 0, added = 0, present = 0;
    Step("scan (0.2 % missing, 0.2 % new)", [&] {
      std::vector<std::string> fresh;
      TinyDB::Bulk deletions(db);
      for (const auto& type : Types()) {
        std::vector<std::string> stored = db.Collect("Filename", "Filename", "EndsLike", "." + type);
        std::sort(stored.begin(), stored.end());
        std::vector<std::string> disk;
        for (int i = 0; i < kPerType; ++i)
          if (i % kOneIn != 7) disk.push_back(Name(type, i));
        for (int i = 0; i < kPerType / kOneIn; ++i) disk.push_back(Name(type, kPerType + i));
        std::sort(disk.begin(), disk.end());
        size_t i = 0, j = 0;
        while (i < stored.size() || j < disk.size()) {
          if (j == disk.size() || (i < stored.size() && stored[i] < disk[j])) {
            db.Search("Filename", "=", stored[i]);
            Expect(!db.NoMatch(), "a stored name was not found");
            db.Delete();
            ++missing, ++i;
          } else if (i == stored.size() || disk[j] < stored[i]) {
            fresh.push_back(disk[j++]);
          } else {
            ++present, ++i, ++j;
          }
        }
      }
      deletions.Commit();
      TinyDB::Bulk additions(db);
      for (const auto& name : fresh) db.AddNew({{"Filename", name}, {"Category", 0}});
      additions.Commit();
      added = fresh.size();
    }, [&] { return Count(missing, "deleted, ") + Count(added, "added"); });
    Expect(missing == 2 * kPerType / kOneIn && added == missing && present == kRecords - missing,
           "the scan sorted the names wrongly");

    // Rebuild with 10 % marked.
    Step("mark 10 % (walk, one bulk)", [&] {
      TinyDB::Bulk bulk(db);
      db.MoveFirst();
      for (long long n = 0;; ++n) {
        if (n % 10 == 3) db.Delete();
        if (db.IsLast()) break;
        db.MoveNext();
      }
    });
    const long long before = db.RecordCount();
    long long marked = 0;
    db.MoveFirst();
    for (;;) {
      marked += db.IsDeleted();
      if (db.IsLast()) break;
      db.MoveNext();
    }
    db.Close();
    Step("rebuild", [&] { db.Rebuild(path, "Filename"); }, fileSize);
    Expect(db.RecordCount() == before - marked, "the rebuild lost or kept the wrong records");
    db.Search("Filename", "=", Name("WAV", kPerType + 1));
    Expect(!db.NoMatch(), "an added record is missing after the rebuild");
    db.Close();
    std::printf("peak memory of the whole run: %.1f MB\n", WholeRunPeakMB());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "benchmark failed: %s\n", e.what());
    return 1;
  }
  return 0;
}
