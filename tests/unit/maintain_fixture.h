#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/database/DatabaseController.h"
#include "core/database/frmMaintain.h"
#include "core/services/frmProgress.h"
#include "fakes/AppFixture.h"

namespace elark::test {

// A real database file and media folders on the fake file system: WAV and MID play
// through MCI devices, MP3 through an external player.
class MaintainFixture : public ServicesFixture {
 protected:
  static constexpr const char* kWav = "C:\\snd\\wav\\";
  static constexpr const char* kMid = "C:\\snd\\mid\\";
  static constexpr const char* kMp3 = "C:\\snd\\mp3\\";
  static constexpr const char* kPlayer = "C:\\players\\play.exe";

  std::unique_ptr<DatabaseController> database;
  CommandTable commands;
  std::unique_ptr<Form> mainWindow;
  std::string dbPath;
  std::vector<std::string> progress;  // every progress text, in order

  void SetUp() override {
    ServicesFixture::SetUp();
    LoadDefaults();
    mainWindow = std::make_unique<Form>(windows, "frmMain");
    services->AttachMainWindow(mainWindow.get(), nullptr);
    mainWindow->Show();
    database = std::make_unique<DatabaseController>(*services, *services, *services, *services, *services, *services);
    database->RegisterCommands(commands);
    dbPath = (tempDir / "maintain.sdb").string();
    services->Live().Database = dbPath;
    services->Live().MediaTypes = {{"WAV", kWav, "WaveAudio:MCI"}, {"MID", kMid, "Sequencer:MCI"}, {"MP3", kMp3, kPlayer}};
    for (const char* folder : {kWav, kMid, kMp3}) files.AddFolder(std::string(folder).substr(0, std::string(folder).size() - 1));
    files.AddFile(kPlayer);
    windows.onSync = [this](Control& c, ChangeKind what) {
      if (c.Name() == "lblProgress" && what == ChangeKind::Properties &&
          (progress.empty() || progress.back() != c.Caption()))
        progress.push_back(c.Caption());
    };
  }
  void TearDown() override {
    windows.onSync = nullptr;
    window.reset();
    database.reset();
    ServicesFixture::TearDown();
  }

  static std::string FolderOf(const std::string& name) {
    const std::string ext = name.size() >= 3 ? name.substr(name.size() - 3) : name;
    return ext == "mp3" || ext == "MP3" ? kMp3 : ext == "mid" || ext == "MID" ? kMid : kWav;
  }
  static std::string PathOf(const std::string& name) { return FolderOf(name) + name; }

  // The database file with these records (file names as given), in this order; artists, when
  // given, go with the names in the same places.
  void MakeRecords(const std::vector<std::string>& names, const std::vector<std::string>& artists = {}) {
    TinyDB db;
    db.AddField("Filename", 0, 250);
    db.AddField("Category", 1);
    db.AddField("Artist", 0, 40);
    db.AddField("Title", 0, 40);
    db.AddField("Comment", 0, 80);
    ASSERT_TRUE(db.Create(dbPath)) << db.LastError();
    db.Open(dbPath);
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (i < artists.size()) db.AddNew({{"Filename", names[i]}, {"Category", 0}, {"Artist", artists[i]}});
      else db.AddNew({{"Filename", names[i]}, {"Category", 0}});
    }
    db.Close();
    files.AddFile(dbPath);
  }
  // Media files in their type's folder; each plays for 2 s on the fake devices.
  void MakeFiles(const std::vector<std::string>& names, std::uint64_t size = 1234) {
    for (const std::string& n : names) {
      files.AddFile(PathOf(n), size);
      media.SetLength(PathOf(n), 2000);
    }
  }

  // Opens the maintain window as "DMAINTAIN" does, with every progress text shown.
  frmMaintain* Open() {
    if (!services->Db().IsOpen() && !database->OpenDatabase()) return nullptr;
    progress.clear();
    window = std::make_unique<frmMaintain>(*services, *services, *services, *services, *services, *services, *database);
    window->Maintain().SetProgressInterval(std::chrono::milliseconds(0));
    window->Show();
    return window->Loaded() ? window.get() : nullptr;
  }

  // Live records' file names in store order, and the marked ones.
  std::vector<std::string> Live(bool marked = false) {
    TinyDB& db = services->Db();
    std::vector<std::string> out;
    for (db.MoveFirst(); db.HasCurrentRecord(); db.MoveNext()) {
      if (db.IsDeleted() == marked) out.push_back(db.Field("Filename"));
      if (db.IsLast()) break;
    }
    return out;
  }
  std::vector<std::string> Questions() const {
    std::vector<std::string> out;
    for (const auto& m : dialogs.messages)
      if (m.buttons == MsgButtons::YesNoCancel) out.push_back(m.text);
    return out;
  }
  static std::string MissingQuestion(const std::string& name) {
    return "The file " + name + " listed in the database is missing.  This file will be removed from the database." +
           "\n\nAutomatically delete any other missing files?";
  }

  std::unique_ptr<frmMaintain> window;
};

}  // namespace elark::test
