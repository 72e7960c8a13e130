// Kills real store work at random moments and checks what each kill left.
//
//   elark_store_crash [--kills N] [--seed S]
//
// Each round starts one piece of work in a child process and kills it with
// SIGKILL after a random delay: a database creation, a reconciliation's
// deletions and additions in one bulk, a run of record editor saves (three
// fields at once), or a rebuild with 10 % of the records marked. Afterwards the
// database must open, pass SQLite's integrity check and hold either the whole
// old or the whole new content: a mixture, a half record or a file that does
// not open counts as damaged; a change the child had reported committed that
// is not there counts as lost. The child reports each commit through a pipe
// right after the store call returns.
//
// A kill ends the process, not the machine: what the kernel has buffered still
// reaches the disk, so this checks the store's own ordering of its writes.
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "store/TinyDB.h"

namespace fs = std::filesystem;
using elark::TinyDB;

namespace {

constexpr int kRecords = 20000;
constexpr int kCreated = 20000;
constexpr int kDeleteEvery = 250;  // the scan's missing files
constexpr int kAdded = 80;         // the scan's new files
constexpr int kMarkEvery = 10;    // marked before a rebuild

std::string Name(int i) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "file%05d.wav", i);
  return buffer;
}
std::string NewName(int i) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "new%05d.wav", i);
  return buffer;
}

void Define(TinyDB& db) {
  db.ResetFields();
  db.AddField("Filename", TinyDB::kText, 250);
  db.AddField("Category", TinyDB::kNumber);
  db.AddField("Artist", TinyDB::kText, 40);
  db.AddField("Title", TinyDB::kText, 40);
  db.AddField("Comment", TinyDB::kText, 80);
}

// count records, their names in a scrambled store order, with categories.
void Fill(TinyDB& db, int count) {
  for (int i = 0; i < count; ++i)
    db.AddNew({{"Filename", Name(int((i * 7919LL) % count))}, {"Category", i % 31}, {"Artist", "artist"}});
}

struct Record {
  std::string name, artist, title, comment;
  long long category = 0;
  bool deleted = false;
};

std::vector<Record> ReadAll(TinyDB& db) {
  std::vector<Record> all;
  if (db.RecordCount() == 0) return all;
  db.MoveFirst();
  for (;;) {
    all.push_back({db.GetField("Filename"), db.GetField("Artist"), db.GetField("Title"), db.GetField("Comment"),
                   db.GetNumber("Category"), db.IsDeleted()});
    if (db.IsLast()) break;
    db.MoveNext();
  }
  return all;
}

bool IntegrityOk(const std::string& path) {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
  sqlite3_stmt* s = nullptr;
  ok = ok && sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
       sqlite3_step(s) == SQLITE_ROW && std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok") == 0;
  sqlite3_finalize(s);
  sqlite3_close(db);
  return ok;
}

// The reports a child sent before it died.
std::vector<int> ReadReports(int fd) {
  std::vector<int> reports;
  int value;
  while (read(fd, &value, sizeof value) == sizeof value) reports.push_back(value);
  return reports;
}

struct Outcome {
  bool damaged = false;
  bool lost = false;
  bool failed = false;    // the work itself reported an error
  bool finished = false;  // the child was done before the kill came
  double seconds = 0;     // from the start of the child to its end
  std::string why;
};

class Campaign {
 public:
  Campaign(fs::path dir, unsigned seed) : dir_(std::move(dir)), random_(seed) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    db_ = (dir_ / "sounds.tdb").string();
    base_ = (dir_ / "base.tdb").string();
    marked_ = (dir_ / "marked.tdb").string();
    TinyDB db;
    Define(db);
    {
      TinyDB::Creation creation(db, base_);
      Fill(db, kRecords);
      creation.Commit();
    }
    baseRecords_ = ReadAll(db);
    db.Close();
    fs::copy_file(base_, marked_);
    db.Open(marked_);
    {
      TinyDB::Bulk bulk(db);
      db.MoveFirst();
      for (int n = 0;; ++n) {
        if (n % kMarkEvery == 0) db.Delete();
        if (db.IsLast()) break;
        db.MoveNext();
      }
    }
    markedRecords_ = ReadAll(db);
    db.Close();
  }
  ~Campaign() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  void Run(int kills) {
    const char* kinds[] = {"create", "scan", "save", "rebuild"};
    std::map<std::string, double> duration;
    for (const char* kind : kinds) duration[kind] = Calibrate(kind);
    std::map<std::string, int> tried;
    for (int k = 0; k < kills; ++k) {
      const std::string kind = kinds[k % 4];
      std::uniform_real_distribution<double> delay(0.0, duration[kind]);
      Outcome o = Round(kind, delay(random_));
      ++tried[kind];
      ++kills_;
      if (o.finished) ++finished_;
      if (o.damaged) ++damaged_;
      if (o.lost) ++lost_;
      if (o.failed) ++failed_;
      if (o.damaged || o.lost || o.failed) std::printf("  %s round %d: %s\n", kind.c_str(), k, o.why.c_str());
    }
    std::printf("kills tried: %d (create %d, scan %d, save %d, rebuild %d; %d came after the work had finished)\n",
                kills_, tried["create"], tried["scan"], tried["save"], tried["rebuild"], finished_);
    std::printf("calibrated work: create %.0f ms, scan %.0f ms, saves %.0f ms, rebuild %.0f ms\n",
                duration["create"] * 1000, duration["scan"] * 1000, duration["save"] * 1000,
                duration["rebuild"] * 1000);
    std::printf("damaged: %d\nlost: %d\nwork failures: %d\n", damaged_, lost_, failed_);
  }

  bool Clean() const { return damaged_ == 0 && lost_ == 0 && failed_ == 0; }

 private:
  // Prepares the files a round starts from.
  void Prepare(const std::string& kind) {
    for (const char* suffix : {"", "-journal"}) fs::remove(db_ + suffix);
    // A file left beside by an earlier killed round stays: the next creation
    // or rebuild must cope with it.
    if (kind == "scan" || kind == "save") fs::copy_file(base_, db_);
    if (kind == "rebuild") fs::copy_file(marked_, db_);
  }

  // The work of a round, in the child. Reports each commit on fd.
  void Work(const std::string& kind, int fd) {
    auto report = [fd](int value) {
      if (write(fd, &value, sizeof value) != sizeof value) _exit(4);
    };
    TinyDB db;
    if (kind == "create") {
      Define(db);
      TinyDB::Creation creation(db, db_);
      for (int i = 0; i < kCreated; ++i)
        db.AddNew({{"Filename", NewName(i)}, {"Category", i % 31}, {"Artist", "a"}, {"Title", "t"}, {"Comment", "c"}});
      creation.Commit();
      report(1);
    } else if (kind == "scan") {
      db.Open(db_);
      TinyDB::Bulk bulk(db);
      for (int i = 0; i < kRecords; i += kDeleteEvery) {
        db.Search("Filename", "=", Name(i));
        if (db.NoMatch()) _exit(5);
        db.Delete();
      }
      for (int i = 0; i < kAdded; ++i) db.AddNew({{"Filename", NewName(i)}, {"Category", 0}});
      bulk.Commit();
      report(1);
    } else if (kind == "save") {
      db.Open(db_);
      for (int g = 1;; ++g) {
        db.Search("Filename", "=", Name(g % kRecords));
        const std::string v = "g" + std::to_string(g);
        db.SetFields({{"Artist", v}, {"Title", v}, {"Comment", v}});
        report(g);
        if (calibrating_ && g == 20) break;
      }
    } else if (kind == "rebuild") {
      db.Rebuild(db_, "Filename");
      report(1);
    }
  }

  // Runs one round; delay < 0 lets the work finish.
  Outcome Round(const std::string& kind, double delay) {
    Prepare(kind);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
      close(pipeFds[0]);
      try {
        Work(kind, pipeFds[1]);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "%s failed: %s\n", kind.c_str(), e.what());
        _exit(3);
      }
      _exit(0);
    }
    close(pipeFds[1]);
    int status = 0;
    bool exited = false;
    if (delay >= 0) {
      std::this_thread::sleep_for(std::chrono::duration<double>(delay));
      exited = waitpid(child, &status, WNOHANG) == child;
      if (!exited) kill(child, SIGKILL);
    }
    if (!exited) waitpid(child, &status, 0);
    Outcome o;
    o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::vector<int> reports = ReadReports(pipeFds[0]);
    close(pipeFds[0]);

    o.finished = exited;
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
      o.failed = true;
      o.why = "the work failed (exit " + std::to_string(WEXITSTATUS(status)) + ")";
      return o;
    }
    try {
      Verify(kind, reports, o);
    } catch (const std::exception& e) {
      o.damaged = true;
      o.why = std::string("the database does not open or read: ") + e.what();
    }
    return o;
  }

  void Verify(const std::string& kind, const std::vector<int>& reports, Outcome& o) {
    auto damaged = [&](const std::string& why) { o.damaged = true, o.why = why; };
    auto lost = [&](const std::string& why) { o.lost = true, o.why = why; };
    const bool committed = !reports.empty();
    if (!fs::exists(db_)) {
      if (kind != "create") return damaged("the database is gone");
      if (committed) return lost("the creation reported done, but no database is there");
      return;  // the old content: nothing
    }
    TinyDB db;
    db.Open(db_);  // rolls back what a killed transaction left
    if (!db.IsOpen()) return damaged("the database does not open");
    if (!IntegrityOk(db_)) return damaged("the integrity check fails");
    const std::vector<Record> now = ReadAll(db);

    if (kind == "create") {
      bool whole = now.size() == kCreated;
      for (int i = 0; whole && i < kCreated; ++i) {
        const Record& r = now[size_t(i)];
        whole = r.name == NewName(i) && r.category == i % 31 && r.artist == "a" && r.title == "t" &&
                r.comment == "c" && !r.deleted;
      }
      if (!whole) damaged("the created database is not complete (" + std::to_string(now.size()) + " records)");
    } else if (kind == "scan") {
      std::vector<Record> after = baseRecords_;
      for (auto& r : after) r.deleted = std::stoi(r.name.substr(4, 5)) % kDeleteEvery == 0;
      for (int i = 0; i < kAdded; ++i) after.push_back({NewName(i), "", "", "", 0, false});
      if (Same(now, after)) return;
      if (!Same(now, baseRecords_)) return damaged("the scan's work is there in part");
      if (committed) lost("the scan reported its work committed, but it is not there");
    } else if (kind == "save") {
      const int last = reports.empty() ? 0 : reports.back();
      if (now.size() != baseRecords_.size()) return damaged("records came or went");
      for (size_t i = 0; i < now.size(); ++i) {
        const Record& r = now[i];
        const Record& b = baseRecords_[i];
        if (r.name != b.name || r.category != b.category || r.deleted) return damaged("a saved record changed keys");
        if (r.artist == b.artist && r.title == b.title && r.comment == b.comment) continue;  // never saved
        if (r.title != r.artist || r.comment != r.artist || r.artist.size() < 2 || r.artist[0] != 'g')
          return damaged("a save is there in part: " + r.name);
        const int g = std::stoi(r.artist.substr(1));
        if (Name(g % kRecords) != r.name || g > last + 1) return damaged("a record holds a save meant for another");
      }
      for (int g = 1; g <= last; ++g) {
        const std::string name = Name(g % kRecords);
        bool there = false;
        for (const Record& r : now) there = there || (r.name == name && r.artist == "g" + std::to_string(g));
        if (!there) return lost("save " + std::to_string(g) + " was reported done but is not there");
      }
    } else if (kind == "rebuild") {
      std::vector<Record> after;
      for (const Record& r : markedRecords_)
        if (!r.deleted) after.push_back(r);
      std::stable_sort(after.begin(), after.end(), [](const Record& a, const Record& b) { return a.name < b.name; });
      if (Same(now, after)) return;
      if (!Same(now, markedRecords_)) return damaged("the rebuilt database is neither the old nor the new");
      if (committed) lost("the rebuild reported done, but the old file is there");
    }
  }

  static bool Same(const std::vector<Record>& a, const std::vector<Record>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      const Record &x = a[i], &y = b[i];
      if (x.name != y.name || x.artist != y.artist || x.title != y.title || x.comment != y.comment ||
          x.category != y.category || x.deleted != y.deleted)
        return false;
    }
    return true;
  }

  // How long a round's work takes when it is left alone.
  double Calibrate(const std::string& kind) {
    calibrating_ = true;
    double best = 1e9;
    for (int i = 0; i < 2; ++i) {
      Outcome o = Round(kind, -1);
      best = std::min(best, o.seconds);
      if (o.damaged || o.lost || o.failed) throw std::runtime_error(kind + " does not work unkilled: " + o.why);
    }
    calibrating_ = false;
    return best;
  }

  fs::path dir_;
  std::mt19937 random_;
  std::string db_, base_, marked_;
  std::vector<Record> baseRecords_, markedRecords_;
  bool calibrating_ = false;
  int kills_ = 0, finished_ = 0, damaged_ = 0, lost_ = 0, failed_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  int kills = 400;
  unsigned seed = std::random_device{}();
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--kills") == 0) kills = std::atoi(argv[i + 1]);
    else if (std::strcmp(argv[i], "--seed") == 0) seed = unsigned(std::strtoul(argv[i + 1], nullptr, 10));
  }
  std::printf("store crash campaign: %d kills, seed %u\n", kills, seed);
  try {
    Campaign campaign(fs::temp_directory_path() / ("elark-crash-" + std::to_string(getpid())), seed);
    campaign.Run(kills);
    return campaign.Clean() ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "campaign failed: %s\n", e.what());
    return 2;
  }
}
