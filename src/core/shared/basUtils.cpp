#include "core/shared/basUtils.h"

#include <algorithm>

#include "core/AppInfo.h"
#include "text/Text.h"

namespace elark {

namespace {

// The last three characters of a name, upper-cased; "" when it has fewer.
// Characters, not bytes, so a multi-byte character is never cut in half.
std::string LastThreeUpper(const std::string& name) {
  std::u32string chars = DecodeUtf8(name);
  if (chars.size() < 3) return "";
  std::u32string tail = chars.substr(chars.size() - 3);
  std::transform(tail.begin(), tail.end(), tail.begin(), UpperCase);
  return EncodeUtf8(tail);
}

const std::string kMciSuffix = ":MCI";

}  // namespace

std::string SplitPath(const std::string& path, bool WantName) {
  return WantName ? NamePart(path) : FolderPart(path);
}

std::string TrimAtNul(const std::string& text) { return text.substr(0, text.find('\0')); }

std::string ShortFileName(const std::string& path, FileSystem& fs) {
  return SplitPath(TrimAtNul(fs.ShortPath(path)), true);
}

const MediaType* FindMediaType(const std::vector<MediaType>& types, const std::string& name) {
  std::string tail = LastThreeUpper(name);
  if (tail.empty()) return nullptr;
  for (const auto& t : types)
    if (t.Type == tail) return &t;
  return nullptr;
}

std::string LocateMediaFile(const std::string& name, const std::vector<MediaType>& types, Dialogs& dialogs) {
  if (const MediaType* t = FindMediaType(types, name)) return t->Folder + name;
  MessageRequest box;
  box.text = kAppTitle + " was unable to find the path to the file " + name + " due to a" +
             " missing file definition.  Please re-configure " + kAppTitle + " to handle" +
             " files of this type.  There may be files of this type listed in the database" +
             " or another IRC user may have played a file of this type.";
  box.buttons = MsgButtons::OK;
  box.icon = MsgIcon::Exclamation;
  box.title = "Configuration Problem Detected";
  dialogs.Message(box);
  return "";
}

std::string MciDeviceFor(const std::string& name, const std::vector<MediaType>& types) {
  const MediaType* t = FindMediaType(types, name);
  if (!t) return "";
  const std::string& player = t->Player;
  if (player.size() >= kMciSuffix.size() &&
      player.compare(player.size() - kMciSuffix.size(), kMciSuffix.size(), kMciSuffix) == 0)
    return player.substr(0, player.size() - kMciSuffix.size());
  return "";
}

std::string PlayerFor(const std::string& name, const std::vector<MediaType>& types, FileSystem& fs,
                      Dialogs& dialogs) {
  const MediaType* t = FindMediaType(types, name);
  if (!t) return "";
  // An exact lookup: a player text with wildcards must not stand for some
  // other program that happens to match it.
  if (!t->Player.empty() && fs.FileExists(t->Player)) return t->Player;
  MessageRequest box;
  box.text = "Unable to find the player for the file: " + name;
  box.buttons = MsgButtons::OK;
  box.icon = MsgIcon::Stop;
  box.title = kAppTitle;
  dialogs.Message(box);
  return "";
}

bool IsMircNativeType(const std::string& name) {
  std::string tail = LastThreeUpper(name);
  return tail == "WAV" || tail == "MID";
}

namespace {

// The mIRC formatting character for a control key, or 0 for any other key.
int FormattingCharacter(int key) {
  switch (key) {
    case 2: return 2;    // Ctrl+B: bold
    case 11: return 3;   // Ctrl+K: colour
    case 15: return 15;  // Ctrl+O: plain
    case 18: return 22;  // Ctrl+R: reverse
    case 21: return 31;  // Ctrl+U: underline
    default: return 0;
  }
}

}  // namespace

void FilterKeyPress(KeyPressState& box, bool RefuseWildcards, bool TranslateFormatting, Dialogs& dialogs) {
  const int key = box.KeyAscii;
  if (key == 8) return;  // Backspace edits as usual

  if (RefuseWildcards && (key == '?' || key == '*')) {
    dialogs.Beep();
    box.KeyAscii = 0;
    return;
  }

  if (TranslateFormatting) {
    if (int insert = FormattingCharacter(key)) {
      std::u32string chars = DecodeUtf8(box.Text);
      size_t start = std::min<size_t>(std::max(box.SelStart, 0), chars.size());
      // The selected text goes first, as typing over a selection would.
      if (box.SelLength > 0) chars.erase(start, std::min<size_t>(box.SelLength, chars.size() - start));
      chars.insert(chars.begin() + start, char32_t(insert));
      box.Text = EncodeUtf8(chars);
      box.SelStart = int(start) + 1;
      box.SelLength = 0;
      box.KeyAscii = 0;
      return;
    }
  }

  // The double quote, braces and vertical bar would break the command lines
  // and scripts these texts end up in.
  const bool printable = key >= 32 && key <= 126;
  if (printable && key != '"' && key != '{' && key != '|' && key != '}') return;
  dialogs.Beep();
  box.KeyAscii = 0;
}

// ------------------------------------------------------------------------- sizes, lengths, command lines

std::string FormatByteCount(std::uint64_t bytes, const std::string& thousands) {
  const std::string digits = std::to_string(bytes);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += thousands;
    out += digits[i];
  }
  return out;
}

std::string FormatTenths(long long milliseconds, const std::string& decimal) {
  const long long tenths = (std::max(0LL, milliseconds) + 50) / 100;
  return std::to_string(tenths / 10) + decimal + std::to_string(tenths % 10);
}

std::string OneCommandLine(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const char32_t c = DecodeUtf8(text, i);
    const bool formatting = c == 2 || c == 3 || c == 15 || c == 22 || c == 31;
    const bool control = c < 32 || c == 127 || (c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029;
    if (control && !formatting) continue;
    AppendUtf8(out, c);
  }
  return out;
}

}  // namespace elark
