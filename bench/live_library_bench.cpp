// The live library on the real platform (run under Wine by scripts/bench-live.sh): the
// program's own LiveLibrary over Win32FolderWatch, Win32FileSystem and the Win32 window
// system's timers, each figure beside a baseline measured in the same run.
//  1. burst: files written into a watched folder by another thread while the program's
//     thread serves its events; how long after the last write they are all in the
//     database, against adding the same files by the create path (list + add in one go).
//  2. idle: a watched folder of many files while nothing changes: the process's CPU time
//     over a period against the same period with nothing watched, and the memory the
//     watch holds.
//  3. start: the reconciliation when the program starts on that folder with some files
//     added and some removed since: its time and the longest the event loop was held,
//     against the maintenance scan (DMAINTAIN's reconciliation) of the same folder.
// Usage: elark_bench_live [burst files] [folder files] [changed files] [idle seconds] [folder]
//        (default 10000 100000 1000 60). With a folder, it already holds the folder files as
//        "Sound Number <i>.wav" (scripts/bench-live.sh makes them outside Wine, whose file
//        creation slows with the size of the folder); the benchmark changes some of them.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/Trace.h"
#include "core/database/LiveLibrary.h"
#include "core/database/MaintainLists.h"
#include "core/database/basDatabase.h"
#include "core/database/basMaintain.h"
#include "core/services/Services.h"
#include "fakes/FakeDdeClient.h"
#include "fakes/FakeDialogs.h"
#include "fakes/FakeMedia.h"
#include "fakes/FakeSettingsStore.h"
#include "fakes/FakeShell.h"
#include "store/TinyDB.h"
#include "text/Text.h"
#include "win32/Win32FileSystem.h"
#include "win32/Win32FolderWatch.h"
#include "win32/Win32WindowSystem.h"

using namespace elark;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The memory the process has committed, in MB.
double PrivateMB() {
  PROCESS_MEMORY_COUNTERS pmc{};
  pmc.cb = sizeof pmc;
  GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
  return double(pmc.PagefileUsage) / (1024.0 * 1024.0);
}

double ProcessCpuSeconds() {
  FILETIME create, exit, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &create, &exit, &kernel, &user);
  auto s = [](FILETIME f) { return double((ULONGLONG(f.dwHighDateTime) << 32) | f.dwLowDateTime) / 1e7; };
  return s(kernel) + s(user);
}

// The smallest WAV file there is, so that writing many is quick.
void WriteWav(const fs::path& path) {
  static const char header[44] = {'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                  16,  0,   0,   0,   1, 0, 1, 0, 0x40, 0x1f, 0, 0, 0x40, 0x1f, 0, 0,
                                  1,   0,   8,   0,   'd', 'a', 't', 'a', 0, 0, 0, 0};
  std::ofstream(path, std::ios::binary).write(header, sizeof header);
}

// Keeps the live library's batch lines for the report; each change's own line is dropped.
class BatchLines : public TraceSink {
 public:
  std::vector<std::string> lines;
  void Write(const std::string& line) override {
    if (line.find("live: saw ") == std::string::npos) lines.push_back(line);
  }
};

struct Program {
  test::FakeSettingsStore store;
  test::FakeDialogs dialogs;
  win32::Win32WindowSystem windows;
  test::FakeDdeClient dde;
  win32::Win32FileSystem files;
  test::FakeShell shell;
  test::FakeRandom random;
  test::FakeMediaSystem media;
  win32::Win32FolderWatch watch;
  Services services{Platform{store, dialogs, windows, dde, files, shell, random, "C:\\", &media, nullptr, nullptr,
                             &watch}};

  Program(const std::string& folder, const std::string& database) {
    services.Live().MediaTypes = {{"WAV", folder, "WaveAudio:MCI"}};
    services.Live().Database = database;
  }

  // Serves the program's events as its message loop does, for at most seconds or until
  // done says so; returns the longest one pass of events took.
  double Serve(double seconds, const std::function<bool()>& done = {}) {
    const auto start = Clock::now();
    double longest = 0;
    while (Since(start) < seconds && !(done && done())) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
      const auto pass = Clock::now();
      windows.DoEvents();  // the platform's own, not the services' (those count as a nested loop)
      longest = std::max(longest, Since(pass));
    }
    return longest;
  }
};

// An empty sound database at path, open in the program's store.
void MakeEmptyDatabase(TinyDB& db, const std::string& path) {
  if (db.IsOpen()) db.Close();
  fs::remove(path);
  DefineSoundFields(db);
  if (!db.Create(path)) throw std::runtime_error("cannot create " + path + ": " + db.LastError());
  db.Open(path);
}

// The create path: the folder listed and each file added, in one transaction.
double CreatePath(Program& p, const std::string& folder, const std::string& path) {
  TinyDB& db = p.services.Db();
  MakeEmptyDatabase(db, path);
  const auto start = Clock::now();
  {
    TinyDB::Bulk bulk(db);
    for (const std::string& name : p.files.ListFiles(folder + "*.WAV")) AddMediaRecord(db, name);
    bulk.Commit();
  }
  return Since(start);
}

int Fail(const std::string& what) {
  std::printf("FAILED: %s\n", what.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const int burst = argc > 1 ? std::atoi(argv[1]) : 10000;
  const int many = argc > 2 ? std::atoi(argv[2]) : 100000;
  const int changed = argc > 3 ? std::atoi(argv[3]) : 1000;
  const int idleSeconds = argc > 4 ? std::atoi(argv[4]) : 60;
  const std::string given = argc > 5 ? argv[5] : "";
  const fs::path root = fs::temp_directory_path() / "elark-bench-live";
  fs::remove_all(root);
  fs::create_directories(root / "burst");
  fs::create_directories(root / "many");
  BatchLines trace;
  trace::SetSink(&trace);

  // ------------------------------------------------------------------ 1. burst
  {
    const std::string folder = root.string() + "\\burst\\";
    const std::string database = root.string() + "\\burst.sdb";
    Program p(folder, database);
    MakeEmptyDatabase(p.services.Db(), database);
    LiveLibrary live(p.services, p.services, p.services, p.services, p.watch);
    live.Start();
    p.Serve(1.0);
    trace.lines.clear();

    std::atomic<bool> written{false};
    Clock::time_point lastWrite;
    const auto firstWrite = Clock::now();
    std::thread writer([&] {
      for (int i = 0; i < burst; ++i) WriteWav(fs::path(folder) / ("Burst Sound " + std::to_string(i) + ".wav"));
      lastWrite = Clock::now();
      written = true;
    });
    const double longest = p.Serve(120.0, [&] { return written && p.services.Db().RecordCount() >= burst; });
    writer.join();
    const double afterLast = Since(lastWrite), total = Since(firstWrite);
    if (p.services.Db().RecordCount() != burst)
      return Fail("burst: " + std::to_string(p.services.Db().RecordCount()) + " of " + std::to_string(burst) +
                  " in the database after 120 s");
    const std::vector<std::string> lines = trace.lines;
    live.Stop();
    const double create = CreatePath(p, folder, root.string() + "\\burst-create.sdb");
    std::printf("burst of %d files written by another thread:\n", burst);
    for (const std::string& l : lines) std::printf("  trace %s\n", l.c_str());
    std::printf("  all in the database %.2f s after the last write (%.2f s after the first); longest event pass %.3f s\n",
                afterLast, total, longest);
    std::printf("  create path (list + add, one transaction) of the same files: %.3f s; live after the last write / create path: %.1fx\n",
                create, afterLast / create);
    p.services.Db().Close();
  }

  // ------------------------------------------------------------------ 2. idle
  const std::string folder = given.empty() ? root.string() + "\\many\\" : WithClosingBackslash(given);
  const std::string database = root.string() + "\\many.sdb";
  if (given.empty()) {
    const auto writing = Clock::now();
    for (int i = 0; i < many; ++i) WriteWav(fs::path(folder) / ("Sound Number " + std::to_string(i) + ".wav"));
    std::printf("\n%d files written in %.1f s\n", many, Since(writing));
  }
  {
    Program p(folder, database);
    const double create = CreatePath(p, folder, database);
    std::printf("database of %d records made by the create path in %.2f s\n", many, create);

    // Baseline: the program's thread serving events with nothing watched.
    double cpu = ProcessCpuSeconds();
    p.Serve(idleSeconds);
    const double idleBase = ProcessCpuSeconds() - cpu;

    const double before = PrivateMB();
    const int id = p.watch.Watch(folder);
    const double watchMB = PrivateMB() - before;
    p.watch.Unwatch(id);

    LiveLibrary live(p.services, p.services, p.services, p.services, p.watch);
    trace.lines.clear();
    const auto start = Clock::now();
    live.Start();
    p.Serve(120.0, [&] { return Since(start) > 0.3 && live.Settled(); });
    const double settle = Since(start);
    const double afterStart = PrivateMB();
    cpu = ProcessCpuSeconds();
    p.Serve(idleSeconds);
    const double idleLive = ProcessCpuSeconds() - cpu;
    const double afterIdle = PrivateMB();
    std::printf("idle watch of %d files for %d s:\n", many, idleSeconds);
    std::printf("  process CPU %.3f s watched, %.3f s with nothing watched (difference %.3f s)\n", idleLive, idleBase,
                idleLive - idleBase);
    std::printf("  memory of the watch alone %.2f MB; private bytes after start-up reading %.1f MB, after the idle period %.1f MB (start-up reading took %.2f s)\n",
                watchMB, afterStart, afterIdle, settle);
    live.Stop();
    p.services.Db().Close();
  }

  // ------------------------------------------------------------------ 3. start
  {
    for (int i = 0; i < changed; ++i) {
      fs::remove(fs::path(folder) / ("Sound Number " + std::to_string(i * (many / changed)) + ".wav"));
      WriteWav(fs::path(folder) / ("New Sound " + std::to_string(i) + ".wav"));
    }
    const std::string scanned = root.string() + "\\scanned.sdb";
    fs::copy_file(database, scanned, fs::copy_options::overwrite_existing);

    Program p(folder, database);
    p.services.Db().Open(database);
    LiveLibrary live(p.services, p.services, p.services, p.services, p.watch);
    trace.lines.clear();
    const auto start = Clock::now();
    live.Start();
    const double longest = p.Serve(300.0, [&] { return Since(start) > 0.3 && live.Settled(); });
    const double took = Since(start);
    const long long count = (long long)p.services.Db().ReadRows({"Filename"}).size();  // live records only
    const std::vector<std::string> lines = trace.lines;
    live.Stop();
    p.services.Db().Close();
    if (count != many) {
      for (const std::string& l : lines) std::printf("  trace %s\n", l.c_str());
      return Fail("start: " + std::to_string(count) + " records after the reconciliation");
    }

    // Baseline: the maintenance scan of the same folder on a copy of the same database,
    // answering Yes to deleting the missing files.
    Program m(folder, scanned);
    m.services.Db().Open(scanned);
    MaintainLists lists;
    auto device = m.media.NewDevice();
    basMaintain maintain(m.services, m.services, m.services, m.services, m.services, *device, lists);
    m.dialogs.answers = {MsgAnswer::Yes};
    const auto scanStart = Clock::now();
    const bool ok = maintain.ReconcileDatabase();
    const double scan = Since(scanStart);
    m.services.Db().Close();
    if (!ok) return Fail("the maintenance scan failed");

    std::printf("start on %d files with %d added and %d removed since:\n", many, changed, changed);
    for (const std::string& l : lines) std::printf("  trace %s\n", l.c_str());
    std::printf("  reconciled in %.2f s; longest event pass %.3f s; maintenance scan %.2f s; reconciliation / scan: %.2fx\n",
                took, longest, scan, took / scan);
  }
  trace::SetSink(nullptr);
  fs::remove_all(root);
  return 0;
}
