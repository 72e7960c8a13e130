// The program's services on the unit tests' fake ports, for timing the program's own path
// with no windows, registry or mIRC. Files is the file system the bench lists its folders
// with; the constructor's arguments are handed to it.
#pragma once
#include <utility>

#include "core/services/Services.h"
#include "fakes/FakeDdeClient.h"
#include "fakes/FakeDialogs.h"
#include "fakes/FakeFileSystem.h"
#include "fakes/FakeSettingsStore.h"
#include "fakes/FakeShell.h"
#include "fakes/FakeWindowSystem.h"

namespace bench {

template <class Files = elark::test::FakeFileSystem>
struct FakeProgram {
  template <class... Args>
  explicit FakeProgram(Args&&... args) : files(std::forward<Args>(args)...) {}

  // The stored defaults, loaded as a first start does; no message left over.
  void LoadDefaults() {
    store.values[{"Version", "CurrentVersion"}] = "3040";
    services.Registry().WriteDefaultSettings();
    services.Registry().LoadSettings(services.Live());
    dialogs.messages.clear();
  }

  elark::test::FakeSettingsStore store;
  elark::test::FakeDialogs dialogs;
  elark::test::FakeWindowSystem windows;
  elark::test::FakeDdeClient dde;
  Files files;
  elark::test::FakeShell shell;
  elark::test::FakeRandom random;
  elark::Services services{elark::Platform{store, dialogs, windows, dde, files, shell, random, "C:\\Echolark"}};
};

}  // namespace bench
