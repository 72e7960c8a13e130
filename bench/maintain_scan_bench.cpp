// The reconciliation scan of a real folder of 100,000 files against a database of
// 100,000 records, 1,000 of them missing on disk and 1,000 files new, through the
// program's own path (the maintain window loading on the program's services), timed
// against the bare work in the same run: listing the same folder, putting the listing in
// order and merging it with the database's names already in order. Prints both and their
// ratio.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "FakeProgram.h"
#include "core/database/DatabaseController.h"
#include "core/database/frmMaintain.h"
#include "fakes/FakeFileSystem.h"
#include "text/Text.h"

using namespace elark;
namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 100000;
constexpr int kMissing = 1000;
constexpr int kNew = 1000;
const std::string kFolder = "C:\\sounds\\";

using bench::Seconds;

// The names of the real folder's files whose extension is the pattern's, ignoring case.
std::vector<std::string> ListReal(const fs::path& dir, const std::string& ext) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    std::string name = e.path().filename().string();
    if (name.size() > ext.size() + 1 && name[name.size() - ext.size() - 1] == '.' &&
        EqualsNoCase(std::string_view(name).substr(name.size() - ext.size()), ext))
      names.push_back(std::move(name));
  }
  return names;
}

// The program's file system with its sound folder on the real disk.
class DiskFolder : public test::FakeFileSystem {
 public:
  explicit DiskFolder(fs::path dir) : dir_(std::move(dir)) {}
  bool FolderExists(const std::string& path) override { return path == kFolder || FakeFileSystem::FolderExists(path); }
  std::vector<std::string> ListFiles(const std::string& pattern) override {
    if (pattern.rfind(kFolder + "*.", 0) != 0) return FakeFileSystem::ListFiles(pattern);
    return ListReal(dir_, pattern.substr(kFolder.size() + 2));
  }

 private:
  fs::path dir_;
};

// The scan through the maintain window's loading; returns the time and checks the lists.
double TimeScan(const fs::path& dir, const std::string& dbPath) {
  bench::FakeProgram<DiskFolder> program(dir);
  program.LoadDefaults();
  Services& services = program.services;
  auto& dialogs = program.dialogs;  // Yes to the first missing-file question: the rest go without asking
  auto& files = program.files;
  files.AddFile(dbPath);
  services.Live().Database = dbPath;
  services.Live().MediaTypes = {{"WAV", kFolder, "WaveAudio:MCI"}};
  DatabaseController database(services, services, services, services, services, services);
  if (!database.OpenDatabase()) throw std::runtime_error("the database did not open");

  const auto start = std::chrono::steady_clock::now();
  frmMaintain window(services, services, services, services, services, services, database);
  window.Show();
  const double took = Seconds(std::chrono::steady_clock::now() - start);

  if (!window.Loaded() || window.lstDatabase->ListCount() != kFiles - kMissing ||
      window.lstFiles->ListCount() != kNew || dialogs.messages.size() != 1)
    throw std::runtime_error("the scan sorted the names wrongly");
  window.Unload(CloseReason::WindowsShutdown);  // refused: the rebuild on close is not timed here
  return took;
}

// The bare work: list the folder, put the lower-cased listing in order, merge.
double TimeBaseline(const fs::path& dir, const std::vector<std::string>& databaseNames) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::string> disk = ListReal(dir, "WAV");
  for (std::string& n : disk) n = LowerCaseName(n);
  std::sort(disk.begin(), disk.end());
  std::vector<std::string> found, added, missing;
  std::size_t i = 0, j = 0;
  while (i < databaseNames.size() && j < disk.size()) {
    const int order = databaseNames[i].compare(disk[j]);
    if (order == 0) found.push_back(databaseNames[i]), ++i, ++j;
    else if (order < 0) missing.push_back(databaseNames[i++]);
    else added.push_back(disk[j++]);
  }
  while (i < databaseNames.size()) missing.push_back(databaseNames[i++]);
  while (j < disk.size()) added.push_back(disk[j++]);
  const double took = Seconds(std::chrono::steady_clock::now() - start);
  if (found.size() != size_t(kFiles - kMissing) || added.size() != size_t(kNew)) throw std::runtime_error("bad merge");
  return took;
}

}  // namespace

int main() {
  const fs::path root = fs::temp_directory_path() / "elark-bench-maintain-scan";
  fs::remove_all(root);
  const fs::path dir = root / "sounds";
  fs::create_directories(dir);
  try {
    // Records 0 .. kFiles-1; files kMissing .. kFiles+kNew-1 (as a listing gives them, mixed case).
    std::vector<std::string> databaseNames;
    for (int i = 0; i < kFiles; ++i) databaseNames.push_back("sound number " + std::to_string(i) + ".wav");
    for (int i = kMissing; i < kFiles + kNew; ++i)
      std::ofstream(dir / ("Sound Number " + std::to_string(i) + ".WAV"));
    const std::string master = (root / "master.sdb").string();
    {
      TinyDB db;
      bench::DefineSoundRecord(db);
      if (!db.Create(master)) throw std::runtime_error(db.LastError());
      db.Open(master);
      TinyDB::Bulk bulk(db);
      for (const std::string& n : databaseNames) db.AddNew({{"Filename", n}, {"Category", 0}});
      bulk.Commit();
    }
    std::sort(databaseNames.begin(), databaseNames.end());

    double best = 1e9, baseline = 1e9;
    for (int run = 0; run < 3; ++run) {
      const std::string copy = (root / ("run" + std::to_string(run) + ".sdb")).string();
      fs::copy_file(master, copy, fs::copy_options::overwrite_existing);
      baseline = std::min(baseline, TimeBaseline(dir, databaseNames));
      best = std::min(best, TimeScan(dir, copy));
    }
    std::printf("files on disk: %d, records: %d, missing: %d, new: %d\n", kFiles, kFiles, kMissing, kNew);
    std::printf("scan (maintain window load):     %.3f s\n", best);
    std::printf("list folder + sort + merge:      %.3f s\n", baseline);
    std::printf("ratio:                           %.2f\n", best / baseline);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "benchmark failed: %s\n", e.what());
    fs::remove_all(root);
    return 1;
  }
  fs::remove_all(root);
  return 0;
}
