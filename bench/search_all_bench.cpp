// An "[All Fields]" search over 100,000 records through the search window (one match in
// ten, the play list filled and its copies removed), timed against a bare SQLite scan of
// the same rows in the same run: one query over the four fields with SQLite's own LIKE,
// reading the matching names. Prints both and their ratio.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "FakeProgram.h"
#include "core/database/frmSearch.h"
#include "core/services/PlayList.h"
#include "core/services/Services.h"

using namespace elark;
namespace fs = std::filesystem;

namespace {

constexpr int kRecords = 100000;
// Every record whose index is a multiple of ten gets "zebra" in exactly one field, so indices 0,
// 10, …, 99990 give 10,000 matches; both timed paths check their result against this count.
constexpr int kMatches = kRecords / 10;

using bench::Check;
using bench::Seconds;

// Record i: one in ten has "Zebra" somewhere, in a field that turns with i.
struct Row {
  std::string name, artist, title, comment;
};
// Rows depend only on i, so the stored and bare databases hold the same data. The field chosen
// turns with (i / 10) % 4: i = 10 gives case 1 (title), i = 30 gives case 3 (file name). The mixed
// spellings make the match depend on ignoring case, and none of the base texts contain "zebra".
Row RowOf(int i) {
  Row r{"sound number " + std::to_string(i) + ".wav", "Artist " + std::to_string(i % 977),
        "Title of sound " + std::to_string(i), "A comment for record " + std::to_string(i)};
  if (i % 10 == 0) {
    switch ((i / 10) % 4) {
      case 0: r.artist += " zebra"; break;
      case 1: r.title += " ZEBRA"; break;
      case 2: r.comment += " Zebra"; break;
      default: r.name = "zebra " + r.name; break;
    }
  }
  return r;
}

// Each call builds a fresh program on the stored database, so no run reuses another's play list or
// window state.
double TimeSearch(const std::string& path) {
  bench::FakeProgram<> program;
  Services& services = program.services;
  auto& dialogs = program.dialogs;
  auto& windows = program.windows;
  services.Db().Open(path);
  // A play list shown in a list and a count, as the chooser shows it.
  Form chooser(windows, "frmSelectSound");
  ListBox* list = chooser.Add<ListBox>("lstSelect", 0, 0, 100, 100);
  Label* count = chooser.Add<Label>("lblFiles", 0, 0, 100, 100);
  chooser.Load();
  PlayList playList;
  // Only entry changes refill the list and the count label, so the timed click also pays for
  // filling the display.
  playList.SetOnChanged([&](PlayList::Change what) {
    if (what != PlayList::Change::Entries) return;
    ListUpdate update(*list);
    list->Clear();
    list->AddItems(playList.Names());
    count->SetCaption(std::to_string(playList.Count()));
  });
  frmSearch search(services, services, services, playList);
  search.Show();
  search.cboFields->SetListIndex(0);  // "[All Fields]"
  search.txtFind->SetText("zebra");

  // The clock starts after the window is shown and its field and text are set, so only the search
  // and the play list fill are measured.
  const auto start = std::chrono::steady_clock::now();
  search.cmdFind->RaiseClick();
  const double took = Seconds(std::chrono::steady_clock::now() - start);
  // The play list, the list box and the label must all report 10,000, and no dialog may have been
  // raised.
  if (playList.Count() != kMatches || list->ListCount() != kMatches || count->Caption() != std::to_string(kMatches) ||
      !dialogs.messages.empty())
    throw std::runtime_error("the search found " + std::to_string(list->ListCount()));
  return took;
}

// The open is outside the timing. The prepare, the step loop and the copy of every matching name
// are inside it.
double TimeBareScan(const std::string& path) {
  sqlite3* db = nullptr;
  Check(sqlite3_open(path.c_str(), &db), db);
  const auto start = std::chrono::steady_clock::now();
  sqlite3_stmt* q = nullptr;
  Check(sqlite3_prepare_v2(db,
                           "SELECT Filename FROM records WHERE Artist LIKE ?1 OR Comment LIKE ?1 OR Filename LIKE ?1 "
                           "OR Title LIKE ?1",
                           -1, &q, nullptr),
        db);
  // The one bound ?1 serves all four LIKE tests. SQLite's LIKE ignores ASCII case by default, so "
  // ZEBRA" and " Zebra" match as well.
  sqlite3_bind_text(q, 1, "%zebra%", -1, SQLITE_STATIC);
  std::vector<std::string> names;
  while (sqlite3_step(q) == SQLITE_ROW) names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
  sqlite3_finalize(q);
  const double took = Seconds(std::chrono::steady_clock::now() - start);
  sqlite3_close(db);
  if (names.size() != size_t(kMatches)) throw std::runtime_error("the bare scan found " + std::to_string(names.size()));
  return took;
}

}  // namespace

int main() {
  const fs::path root = fs::temp_directory_path() / "elark-bench-search";
  fs::remove_all(root);
  fs::create_directories(root);
  try {
    // The same rows go into two files: one written through TinyDB for the program's search, and
    // one plain table with named columns for the bare query.
    const std::string stored = (root / "store.sdb").string(), bare = (root / "bare.sdb").string();
    {
      TinyDB db;
      bench::DefineSoundRecord(db);
      if (!db.Create(stored)) throw std::runtime_error(db.LastError());
      db.Open(stored);
      TinyDB::Bulk bulk(db);
      for (int i = 0; i < kRecords; ++i) {
        const Row r = RowOf(i);
        db.AddNew({{"Filename", r.name}, {"Category", 0}, {"Artist", r.artist}, {"Title", r.title}, {"Comment", r.comment}});
      }
      bulk.Commit();
    }
    {
      sqlite3* db = nullptr;
      Check(sqlite3_open(bare.c_str(), &db), db);
      // BEGIN opens a single transaction around all 100,000 inserts, and the COMMIT below closes
      // it.
      Check(sqlite3_exec(db,
                         "CREATE TABLE records(Filename TEXT, Category INTEGER, Artist TEXT, Title TEXT, Comment TEXT);"
                         "BEGIN;",
                         nullptr, nullptr, nullptr),
            db);
      sqlite3_stmt* insert = nullptr;
      Check(sqlite3_prepare_v2(db, "INSERT INTO records VALUES(?, 0, ?, ?, ?)", -1, &insert, nullptr), db);
      for (int i = 0; i < kRecords; ++i) {
        const Row r = RowOf(i);
        // SQLITE_TRANSIENT makes SQLite copy each text, because r is destroyed at the end of every
        // iteration.
        sqlite3_bind_text(insert, 1, r.name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, r.artist.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, r.title.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, r.comment.c_str(), -1, SQLITE_TRANSIENT);
        Check(sqlite3_step(insert), db);
        // The reset lets the prepared insert run again; the next iteration binds new values over
        // the old ones.
        sqlite3_reset(insert);
      }
      sqlite3_finalize(insert);
      Check(sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr), db);
      sqlite3_close(db);
    }
    double best = 1e9, baseline = 1e9;
    // The two measurements alternate over five runs, and each keeps its fastest time.
    for (int run = 0; run < 5; ++run) {
      baseline = std::min(baseline, TimeBareScan(bare));
      best = std::min(best, TimeSearch(stored));
    }
    std::printf("SQLite %s; records: %d, matches: %d\n", sqlite3_libversion(), kRecords, kMatches);
    std::printf("\"[All Fields]\" search into the play list:  %.4f s\n", best);
    std::printf("bare SQLite scan (LIKE over four fields):  %.4f s\n", baseline);
    // A ratio above 1 means the search window took longer than the bare query.
    std::printf("ratio:                                     %.2f\n", best / baseline);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "benchmark failed: %s\n", e.what());
    // The scratch folder is removed on failure as well as on success.
    fs::remove_all(root);
    return 1;
  }
  fs::remove_all(root);
  return 0;
}
