#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/ports/Dialogs.h"
#include "core/ports/FileSystem.h"
#include "core/settings/Settings.h"

namespace elark {

// The helpers several subsystems share (play, database, catch, configuration): media file
// and player resolution, sizes and lengths as shown, one command line for mIRC, and the key
// filter of text boxes. They depend on ports and settings only.

// Media file and player resolution. A sound is known by its bare file name;
// these turn it into its media type, its full path, its MCI device or player.
// They read the media type list they are given at every call and keep no state.

// The file name part of a path (WantName) or its folder part with the closing
// backslash. A path without a backslash is all name and no folder.
std::string SplitPath(const std::string& path, bool WantName);

// The text before the first NUL character, or all of it when it has none.
std::string TrimAtNul(const std::string& text);

// The short (8.3) form of the file's name, without its folder; "" when the
// platform gives no short form (for example the file does not exist).
std::string ShortFileName(const std::string& path, FileSystem& fs);

// Type matching: the last three characters of the name, upper-cased, equal to
// an entry's whole Type; the first such entry in list order. Names shorter
// than three characters match nothing. nullptr when nothing matches.
const MediaType* FindMediaType(const std::vector<MediaType>& types, const std::string& name);

// The type's folder followed by the name (the file need not exist); when no
// type matches, warns "Configuration Problem Detected" and gives "".
std::string LocateMediaFile(const std::string& name, const std::vector<MediaType>& types, Dialogs& dialogs);

// The MCI device of the name's type (its player without ":MCI"), or "" when
// no type matches or the player is not an MCI device.
std::string MciDeviceFor(const std::string& name, const std::vector<MediaType>& types);

// The player program of the name's type when that file exists. "" silently
// when no type matches; "" after telling the user when the player is missing.
std::string PlayerFor(const std::string& name, const std::vector<MediaType>& types, FileSystem& fs,
                      Dialogs& dialogs);

// True for the types mIRC plays itself (WAV, MID), whatever is configured.
bool IsMircNativeType(const std::string& name);

// A key press arriving at a text box, with the box's state. Positions count
// characters. FilterKeyPress sets KeyAscii to the code to deliver (0: the key
// is swallowed) and, when it inserts a formatting character, updates the text
// and leaves the caret after it.
struct KeyPressState {
  int KeyAscii = 0;
  std::string Text;
  int SelStart = 0;
  int SelLength = 0;
};

void FilterKeyPress(KeyPressState& box, bool RefuseWildcards, bool TranslateFormatting, Dialogs& dialogs);

// A number of bytes with the thousands separator between groups of three digits.
std::string FormatByteCount(std::uint64_t bytes, const std::string& thousands);
// Milliseconds as seconds with one decimal, rounded half up.
std::string FormatTenths(long long milliseconds, const std::string& decimal);
// A text with every control character left out except mIRC's formatting codes (bold 2,
// colour 3, plain 15, reverse 22, underline 31), so that it stays one command line.
std::string OneCommandLine(const std::string& text);

}  // namespace elark
