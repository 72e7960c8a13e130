#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "core/services/Services.h"
#include "fakes/FakeDdeClient.h"
#include "fakes/FakeDialogs.h"
#include "fakes/FakeFileSystem.h"
#include "fakes/FakeMedia.h"
#include "fakes/FakeSettingsStore.h"
#include "fakes/FakeShell.h"
#include "fakes/FakeWindowSystem.h"

namespace elark::test {

// The services of a fresh program on fake ports, for building one controller on.
class ServicesFixture : public ::testing::Test {
 protected:
  FakeSettingsStore store;
  FakeDialogs dialogs;
  FakeWindowSystem windows;
  FakeDdeClient dde;
  FakeFileSystem files;
  FakeShell shell;
  FakeRandom random;
  FakeMediaSystem media;
  FakeRegional regional;
  std::unique_ptr<Services> services;
  std::filesystem::path tempDir;

  void SetUp() override {
    // Unique per run: test runs from other checkouts may share the temp folder.
    tempDir = std::filesystem::temp_directory_path() /
              ("elark-app-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::remove_all(tempDir);
    std::filesystem::create_directories(tempDir);
    UseFileSystem(files);
    // Each pass of the event loop lets 100 ms go by, so the splash closes itself.
    windows.onDoEvents = [this] { windows.Advance(100); };
  }
  void TearDown() override {
    services.reset();
    std::filesystem::remove_all(tempDir);
  }

  // Makes the services anew over another file system (a spy of the test's own).
  void UseFileSystem(FileSystem& fs) {
    services = std::make_unique<Services>(
        Platform{store, dialogs, windows, dde, fs, shell, random, "C:\\Echolark", &media, &regional});
  }

  // The stored defaults, loaded as a start does; wizard and tips off.
  void LoadDefaults() {
    store.values[{"Version", "CurrentVersion"}] = "3040";
    services->Registry().WriteDefaultSettings();
    store.values[{"Options", "Display Wizard"}] = "0";
    store.values[{"Options", "Show Tips at Startup"}] = "0";
    services->Registry().LoadSettings(services->Live());
    dialogs.messages.clear();
  }

  void CloseStore() {
    if (services->Db().IsOpen()) services->Db().Close();
  }

  // A real database file with n records, known to the fake file system too.
  std::string MakeDatabase(int n) {
    std::string path = (tempDir / "sounds.sdb").string();
    CloseStore();
    std::filesystem::remove(path);
    TinyDB db;
    db.AddField("Filename", 0, 250);
    db.AddField("Category", 1);
    db.AddField("Artist", 0, 40);
    db.AddField("Title", 0, 40);
    db.AddField("Comment", 0, 80);
    EXPECT_TRUE(db.Create(path)) << db.LastError();
    db.Open(path);
    for (int i = 0; i < n; ++i) {
      db.AddNew();
      db.Field("Filename") = "sound" + std::to_string(i) + ".wav";
    }
    db.Close();
    files.AddFile(path);
    services->Live().Database = path;
    return path;
  }
};

}  // namespace elark::test
