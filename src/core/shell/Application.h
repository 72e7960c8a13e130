#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/mirc/MircLink.h"
#include "core/ports/DdeClient.h"
#include "core/ports/Dialogs.h"
#include "core/ports/FileSystem.h"
#include "core/ports/SettingsStore.h"
#include "core/ports/Shell.h"
#include "core/ports/WindowSystem.h"
#include "core/settings/Settings.h"
#include "core/settings/basRegistry.h"
#include "core/shell/frmMain.h"
#include "core/shell/frmProgress.h"
#include "core/shell/frmStartup.h"
#include "core/ui/Form.h"
#include "store/TinyDB.h"

namespace elark {

// Closes that Windows, logging off or the Task Manager ask for; these are refused.
inline bool IsAbnormalClose(CloseReason r) {
  return r == CloseReason::WindowsShutdown || r == CloseReason::LogOff || r == CloseReason::TaskManager;
}

// What the program needs from the platform.
struct Platform {
  SettingsStore& store;
  Dialogs& dialogs;
  WindowSystem& windows;
  DdeClient& dde;
  FileSystem& files;
  Shell& shell;
  Random& random;
  std::string appFolder;  // the folder of the program file, no trailing backslash
};

// The running program: its windows, live settings, database, mIRC link and flags.
class DatabaseWindows;

class Application {
 public:
  explicit Application(Platform platform);
  virtual ~Application();

  // The startup sequence. Returns false when this copy must end at once.
  bool Main();

  // --- program-wide state
  bool PlayModeActive = false;
  bool ShuttingDown = false;
  Settings settings;
  TinyDB tdbMain;
  std::string HelpFile;
  std::vector<std::string> SelectedCategories, SelectedPlayComments, SelectedCatchComments;

  // --- windows
  std::unique_ptr<frmStartup> startup;
  std::unique_ptr<frmMain> main;
  std::unique_ptr<frmProgress> progress;
  std::unique_ptr<frmPlayError> playError;
  std::unique_ptr<DatabaseWindows> databaseWindows;  // the record editor and the category picker

  // --- shell operations
  void Dispatch(const std::string& key);
  void TogglePlayMode(bool onlySwitchOff);
  void EnablePlayControls();
  bool PrepareCatchLogFile();
  void ToggleSoundChooser();
  void ToggleCatchList();
  void ShowModal(Form& window);
  void SetMainTopmost(bool onTop);
  void RefuseAbnormalClose();
  void MainWindowClosing();
  void ShutDown();
  void StartMirc(const std::string& path);
  void SelectAllCategories();
  void SelectAllComments();
  void ShowProgress(const std::string& text);
  void CloseProgress();
  void ShowPlayError(const std::string& text);
  void CheckMircLink();
  virtual void AutoDelayTick() {}  // the auto-play countdown comes with timed play

  // --- database
  bool OpenDatabase();
  void CloseDatabase();

  // --- operations that later windows and modules fill in
  virtual void ShowConfiguration() {}
  virtual void ShowTip() {}
  virtual void ShowAbout() {}
  virtual void ShowWizard() {}
  virtual void CreateDatabase();
  virtual void MaintainDatabase();
  virtual void DeleteDatabase();
  virtual void ShowMaintainWindow() {}
  virtual void ClearPlayList() {}
  virtual bool EnsurePlayList() { return true; }
  virtual void CancelAwayMode() {}
  virtual void PlayRandomSound(bool /*fromTimer*/) {}
  virtual void DeleteLastPlayed() {}
  virtual void OpenNotes() {}
  virtual void TogglePause() {}
  virtual void ToggleAway() {}
  virtual void ToggleLocalPlay() {}
  virtual void SetChannelLock() {}
  virtual bool EditSelection(int /*which*/) { return false; }
  virtual void BuildPlayList() {}
  virtual void ShowComments() {}
  virtual void ProcessSelectedSounds(bool /*request*/) {}
  virtual void RefreshCatchList() {}
  virtual void ClearCatchList() {}
  virtual void StartCatchTimers(bool /*run*/) {}
  virtual Form* CatchListWindow() { return nullptr; }
  virtual Form* SoundChooserWindow() { return nullptr; }

  // --- access for windows and modules
  basRegistry& Registry() { return registry_; }
  MircLink& Mirc() { return mirc_; }
  Dialogs& Dialog() { return p_.dialogs; }
  WindowSystem& Windows() { return p_.windows; }
  FileSystem& Files() { return p_.files; }
  Shell& ShellPort() { return p_.shell; }
  Random& Rand() { return p_.random; }
  const std::string& AppFolder() const { return p_.appFolder; }

  // A message box; title "" means the application title.
  MsgAnswer Message(const std::string& text, MsgIcon icon, const std::string& title = {},
                    MsgButtons buttons = MsgButtons::OK, int defaultButton = 1);

 private:
  class WindowFinder : public MircWindowFinder {
   public:
    explicit WindowFinder(WindowSystem& w) : w_(w) {}
    bool TopLevelWindowExists(const std::string& className) override { return w_.TopLevelWindowExists(className); }
   private:
    WindowSystem& w_;
  };

  class ScreenOf : public Screen {
   public:
    explicit ScreenOf(WindowSystem& w) : w_(w) {}
    ScreenMetrics Metrics() override { return w_.Metrics(); }
   private:
    WindowSystem& w_;
  };

  Platform p_;
  ScreenOf screen_;
  basRegistry registry_;
  WindowFinder finder_;
  MircLink mirc_;
};

}  // namespace elark
