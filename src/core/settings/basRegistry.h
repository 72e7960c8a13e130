#pragma once
#include <string>
#include <utility>
#include <vector>

#include "core/ports/Dialogs.h"
#include "core/ports/Screen.h"
#include "core/ports/SettingsStore.h"
#include "core/settings/Settings.h"

namespace elark {

// Where a window is, in twips, as the placement functions see it.
struct WindowPlacement {
  double Left = 0;
  double Top = 0;
  double Width = 0;
  double Height = 0;
  bool Minimized = false;
};

// Moves the configuration between the settings store and the live Settings.
class basRegistry {
 public:
  // appFolder: the folder that holds the program file, without a trailing backslash.
  basRegistry(SettingsStore& store, Dialogs& dialogs, Screen& screen, std::string appFolder);

  std::string ReadSetting(const std::string& section, const std::string& key);
  void WriteSetting(const std::string& section, const std::string& key, const std::string& value);

  // Store -> live settings; writes every default first when the version stamp differs.
  // A failing step warns once and leaves that value as it was.
  void LoadSettings(Settings& settings);
  // Live settings -> store; with all = false only the 31 category names.
  // A failing write throws PlatformError.
  void SaveSettings(const Settings& settings, bool all);
  // Every default, the version stamp included; throws PlatformError on a failing write.
  void WriteDefaultSettings();

  void RestoreWindowPlacement(WindowPlacement& window, const std::string& prefix, bool withSize);
  void SaveWindowPlacement(const WindowPlacement& window, const std::string& prefix, bool withSize);

  // The hotkey values the last LoadSettings could not read as chords: name and stored text.
  // Those commands were left without a hotkey.
  const std::vector<std::pair<std::string, std::string>>& UnreadableHotkeys() const { return unreadableHotkeys_; }

  std::string DefaultDatabasePath() const;
  std::string DefaultLogFilePath() const;

 private:
  void WarnReadFailure();
  void LoadHotkeys(Settings& settings);
  void SaveHotkeys(const Settings& settings);
  void LoadLiveLibrary(Settings& settings);

  SettingsStore& store_;
  Dialogs& dialogs_;
  Screen& screen_;
  std::string appFolder_;
  std::vector<std::pair<std::string, std::string>> unreadableHotkeys_;
};

// Inserts text where a sorted list (letter case ignored) puts it, after any equal
// texts; returns where it went.
size_t InsertSorted(std::vector<std::string>& list, const std::string& text);

}  // namespace elark
