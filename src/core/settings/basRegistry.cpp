#include "core/settings/basRegistry.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <optional>

#include "core/AppInfo.h"
#include "core/ports/PlatformError.h"
#include "core/settings/NumberReading.h"

namespace elark {
namespace {

const char* const kReadWarning = "An error occured while reading from the registry.  Error ignored.";

// The nine "Display" keys in their load and save order.
struct DisplayKey {
  const char* key;
  int Settings::*field;
};
const DisplayKey kDisplayKeys[] = {
    {"RandomPlayComment", &Settings::RandomPlayComment},
    {"RandomCatchComment", &Settings::RandomCatchComment},
    {"Name", &Settings::DisplayName},
    {"Size", &Settings::DisplaySize},
    {"Length", &Settings::DisplayLength},
    {"Category", &Settings::DisplayCategory},
    {"Artist", &Settings::DisplayArtist},
    {"Title", &Settings::DisplayTitle},
    {"Comment", &Settings::DisplayComment},
};
const char* const kDisplayDefaults[] = {"0", "0", "1", "1", "1", "0", "0", "0", "0"};

std::optional<int> AsCheckState(std::optional<int> value) {
  if (value && (*value == 0 || *value == 1 || *value == 2)) return value;
  return std::nullopt;
}

std::string Lower(const std::string& s) {
  std::string r = s;
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

std::string DefaultCategoryName(int n) {
  return n == 0 ? std::string("Uncategorised") : "Category " + std::to_string(n);
}

}  // namespace

void InsertSorted(std::vector<std::string>& list, const std::string& text) {
  const std::string key = Lower(text);
  auto pos = std::upper_bound(list.begin(), list.end(), key,
                              [](const std::string& k, const std::string& item) { return k < Lower(item); });
  list.insert(pos, text);
}

basRegistry::basRegistry(SettingsStore& store, Dialogs& dialogs, Screen& screen, std::string appFolder)
    : store_(store), dialogs_(dialogs), screen_(screen), appFolder_(std::move(appFolder)) {}

std::string basRegistry::ReadSetting(const std::string& section, const std::string& key) {
  return store_.Read(section, key);
}

void basRegistry::WriteSetting(const std::string& section, const std::string& key, const std::string& value) {
  store_.Write(section, key, value);
}

std::string basRegistry::DefaultDatabasePath() const { return appFolder_ + "\\" + kAppKey + ".sdb"; }
std::string basRegistry::DefaultLogFilePath() const { return appFolder_ + "\\" + kAppKey + ".cat"; }

void basRegistry::WarnReadFailure() {
  ShowMessage(dialogs_, kReadWarning, MsgIcon::Exclamation, kAppTitle);
}

void basRegistry::LoadSettings(Settings& s) {
  // Each step either completes or warns and leaves its value alone.
  auto step = [this](const std::function<bool()>& body) {
    bool ok = false;
    try {
      ok = body();
    } catch (const PlatformError&) {
      ok = false;
    }
    if (!ok) WarnReadFailure();
    return ok;
  };
  auto text = [&](const char* section, const char* key, std::string& target) {
    step([&] { target = ReadSetting(section, key); return true; });
  };
  auto leadingFlag = [&](const char* section, const char* key, int& target) {
    step([&] {
      auto v = AsCheckState(ReadLeadingNumber(ReadSetting(section, key)));
      if (v) target = *v;
      return v.has_value();
    });
  };
  auto leadingCount = [&](const char* section, const char* key) -> std::optional<int> {
    std::optional<int> n;
    step([&] { n = ReadLeadingNumber(ReadSetting(section, key)); return n.has_value(); });
    return n;
  };

  // Version check; a failure here also leads into writing the defaults.
  bool current = false;
  step([&] {
    auto v = ReadLeadingNumber(ReadSetting("Version", "CurrentVersion"));
    current = v && *v == kVersionStamp;
    return v.has_value();
  });
  if (!current) {
    try {
      WriteDefaultSettings();
    } catch (const PlatformError&) {
      WarnReadFailure();
    }
  }

  text("Data Files", "Executable", s.Executable);
  leadingFlag("Data Files", "Auto-Start", s.AutoStart);
  text("Data Files", "Database", s.Database);
  leadingFlag("Data Files", "Auto-Catch", s.AutoCatch);
  leadingFlag("Data Files", "Delegate", s.Delegate);
  text("Data Files", "LogFile", s.LogFile);

  if (auto n = leadingCount("Media Files", "NumFiles")) {
    s.MediaTypes.clear();
    s.SelectedMediaType = -1;
    for (int i = 0; i < *n; ++i) {
      MediaType t;
      const std::string idx = std::to_string(i);
      text("Media Files", (idx + "Type").c_str(), t.Type);
      text("Media Files", (idx + "Folder").c_str(), t.Folder);
      text("Media Files", (idx + "Player").c_str(), t.Player);
      s.MediaTypes.push_back(t);
    }
  }
  if (!s.MediaTypes.empty()) s.SelectedMediaType = 0;

  leadingFlag("Options", "Timed", s.Timed);
  step([&] {
    s.TimedDelay = FormatNumber(NumericPrefixValue(ReadSetting("Options", "TimedDelay")));
    return true;
  });
  text("Options", "PlayCommand", s.PlayCommand);
  text("Options", "LocalCommand", s.LocalCommand);

  auto loadComments = [&](const char* countKey, const char* itemKey, std::vector<std::string>& list) {
    if (auto n = leadingCount("Comments", countKey)) {
      list.clear();
      for (int i = 0; i < *n; ++i) {
        step([&] {
          InsertSorted(list, ReadSetting("Comments", itemKey + std::to_string(i)));
          return true;
        });
      }
    }
  };
  loadComments("NumPlayComments", "PlayComment", s.PlayComments);
  loadComments("NumCatchComments", "CatchComment", s.CatchComments);

  for (const auto& d : kDisplayKeys) {
    step([&] {
      auto v = AsCheckState(ReadStrictInteger(ReadSetting("Display", d.key)));
      if (v) s.*d.field = *v;
      return v.has_value();
    });
  }

  for (int n = 0; n < kCategoryCount; ++n) {
    step([&] {
      s.Categories[n] = ReadSetting("Categories", "Category" + std::to_string(n));
      return true;
    });
  }
}

void basRegistry::WriteDefaultSettings() {
  const ScreenMetrics m = screen_.Metrics();
  WriteSetting("Version", "CurrentVersion", std::to_string(kVersionStamp));

  WriteSetting("Data Files", "Executable", "C:\\mIRC\\mIRC32.exe");
  WriteSetting("Data Files", "Auto-Start", "0");
  WriteSetting("Data Files", "Database", DefaultDatabasePath());
  WriteSetting("Data Files", "Auto-Catch", "1");
  WriteSetting("Data Files", "Delegate", "1");
  WriteSetting("Data Files", "LogFile", DefaultLogFilePath());

  WriteSetting("Media Files", "NumFiles", "0");

  WriteSetting("Options", "Timed", "0");
  WriteSetting("Options", "TimedDelay", "90");
  WriteSetting("Options", "PlayCommand", "/sound");
  WriteSetting("Options", "LocalCommand", "/splay");
  WriteSetting("Options", "Channel Lock", "#");
  WriteSetting("Options", "Display Wizard", "1");
  WriteSetting("Options", "Show Tips at Startup", "1");
  WriteSetting("Options", "CurrentTip", "1");

  WriteSetting("Comments", "NumPlayComments", "1");
  WriteSetting("Comments", "PlayComment0", "Played with " + kAppTitle);
  WriteSetting("Comments", "NumCatchComments", "1");
  WriteSetting("Comments", "CatchComment0", "- Caught with " + kAppTitle);

  for (size_t i = 0; i < std::size(kDisplayKeys); ++i) WriteSetting("Display", kDisplayKeys[i].key, kDisplayDefaults[i]);

  for (int n = 0; n < kCategoryCount; ++n) WriteSetting("Categories", "Category" + std::to_string(n), DefaultCategoryName(n));

  const double tx = m.twipsPerPixelX, ty = m.twipsPerPixelY;
  const double catchWidth = std::nearbyint(tx * 400);
  WriteSetting("Window", "MainLeft", FormatNumber(tx * 20));
  WriteSetting("Window", "MainTop", FormatNumber(ty * 20));
  WriteSetting("Window", "CatchListHeight", FormatNumber(ty * 292));
  WriteSetting("Window", "CatchListWidth", FormatNumber(catchWidth));
  WriteSetting("Window", "CatchListLeft", FormatNumber(m.WidthTwips() - catchWidth));
  WriteSetting("Window", "CatchListTop", FormatNumber(ty * 150));
}

void basRegistry::SaveSettings(const Settings& s, bool all) {
  if (all) {
    WriteSetting("Data Files", "Executable", s.Executable);
    WriteSetting("Data Files", "Auto-Start", std::to_string(s.AutoStart));
    WriteSetting("Data Files", "Database", s.Database);
    WriteSetting("Data Files", "Auto-Catch", std::to_string(s.AutoCatch));
    WriteSetting("Data Files", "Delegate", std::to_string(s.Delegate));
    WriteSetting("Data Files", "LogFile", s.LogFile);

    WriteSetting("Media Files", "NumFiles", std::to_string(s.MediaTypes.size()));
    for (size_t i = 0; i < s.MediaTypes.size(); ++i) {
      const std::string idx = std::to_string(i);
      WriteSetting("Media Files", idx + "Type", s.MediaTypes[i].Type);
      WriteSetting("Media Files", idx + "Folder", s.MediaTypes[i].Folder);
      WriteSetting("Media Files", idx + "Player", s.MediaTypes[i].Player);
    }

    WriteSetting("Options", "Timed", std::to_string(s.Timed));
    WriteSetting("Options", "TimedDelay", s.TimedDelay);
    WriteSetting("Options", "PlayCommand", s.PlayCommand);
    WriteSetting("Options", "LocalCommand", s.LocalCommand);

    WriteSetting("Comments", "NumPlayComments", std::to_string(s.PlayComments.size()));
    for (size_t i = 0; i < s.PlayComments.size(); ++i) WriteSetting("Comments", "PlayComment" + std::to_string(i), s.PlayComments[i]);
    WriteSetting("Comments", "NumCatchComments", std::to_string(s.CatchComments.size()));
    for (size_t i = 0; i < s.CatchComments.size(); ++i) WriteSetting("Comments", "CatchComment" + std::to_string(i), s.CatchComments[i]);

    for (const auto& d : kDisplayKeys) WriteSetting("Display", d.key, std::to_string(s.*d.field));
  }
  for (int n = 0; n < kCategoryCount; ++n) WriteSetting("Categories", "Category" + std::to_string(n), s.Categories[n]);
}

void basRegistry::RestoreWindowPlacement(WindowPlacement& w, const std::string& prefix, bool withSize) {
  // A damaged stored measure leaves that measure where it is.
  auto read = [&](const char* key) { return ReadDecimal(ReadSetting("Window", prefix + key)); };
  const ScreenMetrics m = screen_.Metrics();
  if (withSize) {
    if (auto h = read("Height")) w.Height = *h;
    if (auto wd = read("Width")) w.Width = *wd;
  }
  if (auto left = read("Left")) {
    w.Left = *left;
    if (w.Width + w.Left > m.WidthTwips()) w.Left = double(m.twipsPerPixelX) * 20;
  }
  if (auto top = read("Top")) {
    w.Top = *top;
    if (w.Height + w.Top > m.HeightTwips()) w.Top = double(m.twipsPerPixelY) * 20;
  }
}

void basRegistry::SaveWindowPlacement(const WindowPlacement& w, const std::string& prefix, bool withSize) {
  if (w.Minimized) return;
  if (withSize) {
    WriteSetting("Window", prefix + "Height", FormatNumber(w.Height));
    WriteSetting("Window", prefix + "Width", FormatNumber(w.Width));
  }
  WriteSetting("Window", prefix + "Left", FormatNumber(w.Left));
  WriteSetting("Window", prefix + "Top", FormatNumber(w.Top));
}

}  // namespace elark
