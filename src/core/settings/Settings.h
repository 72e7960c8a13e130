#pragma once
#include <array>
#include <map>
#include <string>
#include <vector>

#include "core/ports/Chord.h"

namespace elark {

// One configured kind of media file.
struct MediaType {
  std::string Type;    // extension without its dot, e.g. "WAV"
  std::string Folder;  // folder that holds files of that type
  std::string Player;  // an external program's path, or an MCI device name + ":MCI"
};

constexpr int kCategoryCount = 31;

// The live configuration. Check states are 0, 1 or 2 (2: indeterminate).
// Numbers the configuration window shows as text are kept as text. Each
// field's section, key, default and reading are in SettingsSchema.cpp; a new
// Settings starts at those defaults (paths beside the program and the lists
// of media types and comments start empty).
struct Settings {
  Settings();

  // "Data Files"
  std::string Executable;
  int AutoStart{};
  std::string Database;
  int AutoCatch{};
  int Delegate{};
  std::string LogFile;
  // "Media Files"
  std::vector<MediaType> MediaTypes;
  int SelectedMediaType = -1;  // list index shown by the configuration window
  // "Options"
  int Timed{};
  std::string TimedDelay;
  std::string PlayCommand;
  std::string LocalCommand;
  // "Comments", kept sorted as their lists show them
  std::vector<std::string> PlayComments;
  std::vector<std::string> CatchComments;
  // "Display"
  int RandomPlayComment{};
  int RandomCatchComment{};
  int DisplayName{};
  int DisplaySize{};
  int DisplayLength{};
  int DisplayCategory{};
  int DisplayArtist{};
  int DisplayTitle{};
  int DisplayComment{};
  // "Categories"
  std::array<std::string, kCategoryCount> Categories;
  // "Hotkeys": the chord bound to each command, by the name its value is stored under
  // (HotkeyNames); a command without a chord has no entry.
  std::map<std::string, Chord> Hotkeys;
  // "Live Library": 1 while the database follows the media folders by itself.
  int LiveLibrary = 1;
};

// The section of the hotkeys, and the names of the commands a chord may fire, in the order
// they are listed: "PLAY", "SELECT", "MODE", "PAUSE", "AWAY", "SHOW", "CATCH", then
// "Category0" to "Category30" (a random sound of that category).
constexpr const char* kHotkeySection = "Hotkeys";
const std::vector<std::string>& HotkeyNames();

// The live library's switch: its own section, never part of the defaults, so that the
// version stamp's reset leaves it alone. A missing value means on.
constexpr const char* kLiveLibrarySection = "Live Library";
constexpr const char* kLiveLibraryKey = "Enabled";

}  // namespace elark
