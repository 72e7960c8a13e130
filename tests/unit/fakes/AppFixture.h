#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "core/shell/Application.h"
#include "fakes/FakeDdeClient.h"
#include "fakes/FakeDialogs.h"
#include "fakes/FakeFileSystem.h"
#include "fakes/FakeSettingsStore.h"
#include "fakes/FakeShell.h"
#include "fakes/FakeWindowSystem.h"

namespace elark::test {

// A fresh program on fake ports. Subclass TestApp to see the later operations called.
template <class App = Application>
class AppFixtureT : public ::testing::Test {
 protected:
  FakeSettingsStore store;
  FakeDialogs dialogs;
  FakeWindowSystem windows;
  FakeDdeClient dde;
  FakeFileSystem files;
  FakeShell shell;
  FakeRandom random;
  std::unique_ptr<App> app;
  std::filesystem::path tempDir;

  void SetUp() override {
    // Unique per run: test runs from other checkouts may share the temp folder.
    tempDir = std::filesystem::temp_directory_path() /
              ("elark-app-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::remove_all(tempDir);
    std::filesystem::create_directories(tempDir);
    app = std::make_unique<App>(Platform{store, dialogs, windows, dde, files, shell, random, "C:\\Echolark"});
    // Each pass of the event loop lets 100 ms go by, so the splash closes itself.
    windows.onDoEvents = [this] { windows.Advance(100); };
  }
  void TearDown() override {
    app.reset();
    std::filesystem::remove_all(tempDir);
  }

  // Runs the startup sequence; the first load writes the defaults. Wizard and tips off.
  void Start() {
    store.values[{"Version", "CurrentVersion"}] = "3040";
    app->Registry().WriteDefaultSettings();
    store.values[{"Options", "Display Wizard"}] = "0";
    store.values[{"Options", "Show Tips at Startup"}] = "0";
    ASSERT_TRUE(app->Main());
    dialogs.messages.clear();
  }

  // A real database file with n records, known to the fake file system too.
  std::string MakeDatabase(int n) {
    std::string path = (tempDir / "sounds.sdb").string();
    app->CloseDatabase();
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
    app->settings.Database = path;
    return path;
  }
};

using AppFixture = AppFixtureT<>;

}  // namespace elark::test
