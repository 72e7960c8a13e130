#pragma once
#include <array>
#include <string>
#include <vector>

namespace elark {

// One configured kind of media file.
struct MediaType {
  std::string Type;    // extension without its dot, e.g. "WAV"
  std::string Folder;  // folder that holds files of that type
  std::string Player;  // an external program's path, or an MCI device name + ":MCI"
};

constexpr int kCategoryCount = 31;

// The live configuration. Check states are 0, 1 or 2 (2: indeterminate).
// Numbers the configuration window shows as text are kept as text.
struct Settings {
  // "Data Files"
  std::string Executable;
  int AutoStart = 0;
  std::string Database;
  int AutoCatch = 1;
  int Delegate = 1;
  std::string LogFile;
  // "Media Files"
  std::vector<MediaType> MediaTypes;
  int SelectedMediaType = -1;  // list index shown by the configuration window
  // "Options"
  int Timed = 0;
  std::string TimedDelay = "90";
  std::string PlayCommand = "/sound";
  std::string LocalCommand = "/splay";
  // "Comments", kept sorted as their lists show them
  std::vector<std::string> PlayComments;
  std::vector<std::string> CatchComments;
  // "Display"
  int RandomPlayComment = 0;
  int RandomCatchComment = 0;
  int DisplayName = 1;
  int DisplaySize = 1;
  int DisplayLength = 1;
  int DisplayCategory = 0;
  int DisplayArtist = 0;
  int DisplayTitle = 0;
  int DisplayComment = 0;
  // "Categories"
  std::array<std::string, kCategoryCount> Categories;
};

}  // namespace elark
