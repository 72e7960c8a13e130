#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/play/PlayController.h"
#include "core/play/frmSelectSound.h"
#include "core/services/frmProgress.h"
#include "core/shell/Application.h"
#include "fakes/AppFixture.h"
#include "fakes/FakeHotkeys.h"

namespace elark::test {

// One sound of the test's collection: its record and its file.
struct Sound {
  std::string name;  // as the database keeps it
  long long category = 0;
  std::string artist, title, comment;
  std::uint64_t size = 1000;
  long long lengthMs = 2000;  // -1: the media layer cannot open it
  std::string shortName;      // "" : the name itself
};

// The whole program on fakes, started, with mIRC running and linked, and media types
// for WAV and MID (played through MCI devices) and MP3 (an external player).
class PlayFixture : public ServicesFixture {
 protected:
  std::unique_ptr<Application> app;
  FakeHotkeys hotkeys;
  // The platform's folder watch, when a test gives one before SetUp.
  FolderWatch* folderWatch = nullptr;
  // What a test stores or arranges before the program starts.
  virtual void BeforeStart() {}
  static constexpr const char* kWav = "C:\\snd\\wav\\";
  static constexpr const char* kMid = "C:\\snd\\mid\\";
  static constexpr const char* kMp3 = "C:\\snd\\mp3\\";
  static constexpr const char* kPlayer = "C:\\players\\play.exe";

  void SetUp() override {
    ServicesFixture::SetUp();
    services.reset();
    app = std::make_unique<Application>(
        Platform{store, dialogs, windows, dde, files, shell, random, "C:\\Echolark", &media, &regional, &hotkeys,
                 folderWatch});
    store.values[{"Version", "CurrentVersion"}] = "3040";
    app->services().Registry().WriteDefaultSettings();
    store.values[{"Options", "Display Wizard"}] = "0";
    store.values[{"Options", "Show Tips at Startup"}] = "0";
    windows.topLevelClasses.insert("mIRC");
    BeforeStart();
    ASSERT_TRUE(app->Main());
    // From here on time moves only when a test says so.
    windows.onDoEvents = nullptr;
    ASSERT_TRUE(dde.open);
    Settings& s = settings();
    s.AutoCatch = 0;
    s.MediaTypes = {{"WAV", kWav, "WaveAudio:MCI"}, {"MID", kMid, "Sequencer:MCI"}, {"MP3", kMp3, kPlayer}};
    files.AddFile(kPlayer);
    dialogs.messages.clear();
  }
  void TearDown() override {
    app.reset();
    ServicesFixture::TearDown();
  }

  Settings& settings() { return app->services().Live(); }
  Services& svc() { return app->services(); }
  PlayController& play() { return app->play(); }
  basPlay& bas() { return app->play().Play(); }
  PlayState& state() { return app->play().Play().State(); }
  frmSelectSound& chooser() { return app->play().Chooser(); }
  frmMain& main() { return *app->shell().main(); }
  void Press(const std::string& key) { app->shell().Dispatch(key); }

  static std::string FolderOf(const std::string& name) {
    const std::string ext = name.size() >= 3 ? name.substr(name.size() - 3) : name;
    return ext == "mp3" ? kMp3 : ext == "mid" ? kMid : kWav;
  }
  static std::string PathOf(const std::string& name) { return FolderOf(name) + name; }

  // A database of these sounds, their files and what the media layer knows of them.
  void MakeSounds(const std::vector<Sound>& sounds) {
    std::string path = (tempDir / "sounds.sdb").string();
    if (svc().Db().IsOpen()) svc().Db().Close();
    std::filesystem::remove(path);
    TinyDB db;
    db.AddField("Filename", 0, 250);
    db.AddField("Category", 1);
    db.AddField("Artist", 0, 40);
    db.AddField("Title", 0, 40);
    db.AddField("Comment", 0, 80);
    ASSERT_TRUE(db.Create(path)) << db.LastError();
    db.Open(path);
    for (const Sound& s : sounds) {
      db.AddNew();
      db.Field("Filename") = s.name;
      db.Field("Category") = s.category;
      db.Field("Artist") = s.artist;
      db.Field("Title") = s.title;
      db.Field("Comment") = s.comment;
      AddSoundFile(s);
    }
    db.Close();
    files.AddFile(path);
    settings().Database = path;
  }
  void AddSoundFile(const Sound& s) {
    FakeFileOptions o;
    o.size = s.size;
    o.shortName = s.shortName;
    files.AddFile(PathOf(s.name), o);
    if (s.lengthMs >= 0) media.SetLength(PathOf(s.name), s.lengthMs);
  }

  void PlayModeOn() {
    Press("MODE");
    ASSERT_TRUE(svc().PlayModeActive()) << (dialogs.messages.empty() ? "" : dialogs.messages.back().text);
  }

  // The play list as the chooser shows it.
  // The lines the chooser's list shows.
  std::vector<std::string> PlayList() {
    const ListBox& l = *chooser().lstSelect;
    std::vector<std::string> lines;
    for (int i = 0; i < l.ListCount(); ++i) lines.push_back(l.List(i));
    return lines;
  }

  // Command lines mIRC received since the last call.
  std::vector<std::string> Received() {
    std::vector<std::string> out = dde.received;
    dde.received.clear();
    return out;
  }

  std::string Countdown() { return std::to_string(bas().AutoPlayCountdown()); }
  // Lets n seconds go by on the auto-play timer.
  void Seconds(int n) { windows.Advance(1000LL * n); }

  std::string PlayErrorText() {
    frmPlayError& w = svc().PlayError();
    return w.Loaded() ? w.lblPlayError->Caption() : std::string("<none>");
  }
};

}  // namespace elark::test
