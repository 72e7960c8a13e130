/*
 * Builds the settings schema: one table of rows, each holding a section, a key and a default,
 * where the default is fixed text or is computed from the program's folder and the screen. Value
 * rows may also carry a Binding that reads the stored text into a Settings field and turns the
 * field back into text. The table is built once, on the first call to SettingsSchema, and its
 * order is the order in which defaults are written, loaded and saved. The Settings constructor
 * feeds only the fixed defaults through the bindings.
 */
#include "core/settings/SettingsSchema.h"

#include <cmath>
#include <optional>

#include "core/AppInfo.h"
#include "core/settings/NumberReading.h"

namespace elark {
namespace {

// --- Readings: how stored text becomes a field --------------------------------------------

std::optional<int> AsCheckState(std::optional<int> value) {
  // A check state must be 0, 1 or 2; "3" reads as a number but fails here, so the field keeps its
  // value.
  if (value && (*value == 0 || *value == 1 || *value == 2)) return value;
  return std::nullopt;
}

Binding CheckState(int Settings::*field, std::optional<int> (*read)(const std::string&)) {
  return {[field, read](Settings& s, const std::string& stored) {
            auto v = AsCheckState(read(stored));
            if (v) s.*field = *v;
            return v.has_value();
          },
          [field](const Settings& s) { return std::to_string(s.*field); }};
}

// As stored.
Binding Text(std::string Settings::*field) {
  return {[field](Settings& s, const std::string& stored) {
            s.*field = stored;
            return true;
          },
          [field](const Settings& s) { return s.*field; }};
}

// A check box read as a leading number.
Binding Flag(int Settings::*field) { return CheckState(field, ReadLeadingNumber); }

// A check box read as a strict integer: anything but a whole number, "" included, fails.
Binding StrictFlag(int Settings::*field) { return CheckState(field, ReadStrictInteger); }

// The number of the text's numeric prefix, shown as text ("45abc" shows "45",
// "" shows "0"); saved as it stands.
Binding NumberText(std::string Settings::*field) {
  return {[field](Settings& s, const std::string& stored) {
            // The text is normalised rather than rejected: "45abc" becomes "45", "" becomes "0"
            // and "2.50" becomes "2.5", so this load never fails.
            s.*field = FormatNumber(NumericPrefixValue(stored));
            return true;
          },
          [field](const Settings& s) { return s.*field; }};
}

Binding CategoryName(int n) {
  return {[n](Settings& s, const std::string& stored) {
            s.Categories[n] = stored;
            return true;
          },
          [n](const Settings& s) { return s.Categories[n]; }};
}

// --- Rows ----------------------------------------------------------------------------------

SettingRow Value(const char* section, std::string key, DefaultValue value, Binding bind = {}) {
  // A Value row without a Binding is written with the defaults but never loaded into Settings.
  return {RowKind::Value, section, std::move(key), std::move(value), std::move(bind)};
}

SettingRow Texts(const char* section, const char* countKey, const char* itemKey,
                 std::vector<std::string> Settings::*texts, DefaultValue first) {
  // The count key fills key, and the default fills value as the list's single default item.
  SettingRow row{RowKind::TextList, section, countKey, std::move(first)};
  row.itemKey = itemKey;
  row.texts = texts;
  return row;
}

// A window's default place in twips: so many pixels from the screen's edge.
DefaultValue Twips(int pixels, bool vertical) {
  return DefaultValue([pixels, vertical](const DefaultContext& c) {
    // The pixel distance is converted along the chosen axis by the screen's metrics at the time
    // the defaults are written.
    return FormatNumber(vertical ? c.screen.ToTwipsY(pixels) : c.screen.ToTwipsX(pixels));
  });
}

// A window's default size in twips, given in pixels at 96 dpi: it grows with the display's scale.
DefaultValue ScaledTwips(int pixelsAt96) {
  // The context goes unused: the result depends only on the display scale that ScreenMetrics
  // reports.
  return DefaultValue([pixelsAt96](const DefaultContext&) { return FormatNumber(ScreenMetrics::ScaledTwips(pixelsAt96)); });
}

// The Catch List is a whole number of twips wide and touches the screen's right edge.
double CatchListWidth(const DefaultContext&) { return ScreenMetrics::ScaledTwips(400); }

std::vector<SettingRow> MakeSchema() {
  // The stamp row must stay first, so that loading checks the version, and rewrites defaults if
  // needed, before any value is read.
  std::vector<SettingRow> rows = {
      {RowKind::Stamp, "Version", "CurrentVersion", std::to_string(kVersionStamp)},

      Value("Data Files", "Executable", "C:\\mIRC\\mIRC32.exe", Text(&Settings::Executable)),
      Value("Data Files", "Auto-Start", "0", Flag(&Settings::AutoStart)),
      Value("Data Files", "Database", DefaultValue([](const DefaultContext& c) { return AppFilePath(c.appFolder, ".sdb"); }),
            Text(&Settings::Database)),
      Value("Data Files", "Auto-Catch", "1", Flag(&Settings::AutoCatch)),
      Value("Data Files", "Delegate", "1", Flag(&Settings::Delegate)),
      Value("Data Files", "LogFile", DefaultValue([](const DefaultContext& c) { return AppFilePath(c.appFolder, ".cat"); }),
            Text(&Settings::LogFile)),

      {RowKind::MediaList, "Media Files", "NumFiles", "0"},

      Value("Options", "Timed", "0", Flag(&Settings::Timed)),
      Value("Options", "TimedDelay", "90", NumberText(&Settings::TimedDelay)),
      Value("Options", "PlayCommand", "/sound", Text(&Settings::PlayCommand)),
      Value("Options", "LocalCommand", "/splay", Text(&Settings::LocalCommand)),
      Value("Options", "Channel Lock", "#"),
      Value("Options", "Display Wizard", "1"),
      Value("Options", "Show Tips at Startup", "1"),
      Value("Options", "CurrentTip", "1"),

      Texts("Comments", "NumPlayComments", "PlayComment", &Settings::PlayComments,
            DefaultValue([](const DefaultContext&) { return "Played with " + kAppTitle; })),
      Texts("Comments", "NumCatchComments", "CatchComment", &Settings::CatchComments,
            DefaultValue([](const DefaultContext&) { return "- Caught with " + kAppTitle; })),

      Value("Display", "RandomPlayComment", "0", StrictFlag(&Settings::RandomPlayComment)),
      Value("Display", "RandomCatchComment", "0", StrictFlag(&Settings::RandomCatchComment)),
      Value("Display", "Name", "1", StrictFlag(&Settings::DisplayName)),
      Value("Display", "Size", "1", StrictFlag(&Settings::DisplaySize)),
      Value("Display", "Length", "1", StrictFlag(&Settings::DisplayLength)),
      Value("Display", "Category", "0", StrictFlag(&Settings::DisplayCategory)),
      Value("Display", "Artist", "0", StrictFlag(&Settings::DisplayArtist)),
      Value("Display", "Title", "0", StrictFlag(&Settings::DisplayTitle)),
      Value("Display", "Comment", "0", StrictFlag(&Settings::DisplayComment)),
  };

  for (int n = 0; n < kCategoryCount; ++n) {
    // Keys run "Category0" to "Category30"; default names are "Uncategorised" for 0 and "Category
    // 1" to "Category 30" for the rest.
    const std::string name = n == 0 ? std::string("Uncategorised") : "Category " + std::to_string(n);
    SettingRow row = Value("Categories", "Category" + std::to_string(n), name, CategoryName(n));
    // When SaveSettings is called with all false, it writes only these 31 rows.
    row.savedAlone = true;
    rows.push_back(std::move(row));
  }

  // Window rows have no binding: they live only in the store and are read with the "Main" and
  // "CatchList" prefixes.
  rows.push_back(Value("Window", "MainLeft", Twips(20, false)));
  rows.push_back(Value("Window", "MainTop", Twips(20, true)));
  rows.push_back(Value("Window", "CatchListHeight", ScaledTwips(292)));
  rows.push_back(Value("Window", "CatchListWidth", DefaultValue([](const DefaultContext& c) {
                         return FormatNumber(CatchListWidth(c));
                       })));
  rows.push_back(Value("Window", "CatchListLeft", DefaultValue([](const DefaultContext& c) {
                         return FormatNumber(c.screen.WidthTwips() - CatchListWidth(c));
                       })));
  rows.push_back(Value("Window", "CatchListTop", Twips(150, true)));
  return rows;
}

}  // namespace

std::span<const SettingRow> SettingsSchema() {
  // The function-local static is built once, on first use, with thread-safe initialisation; the
  // returned span points into it and stays valid for the whole run.
  static const std::vector<SettingRow> rows = MakeSchema();
  return rows;
}

std::string AppFilePath(const std::string& appFolder, const char* extension) {
  // Folder and name are joined with a single backslash, which is why appFolder must not end in
  // one.
  return appFolder + "\\" + kAppKey + extension;
}

// The live settings start at their stored defaults, except the ones that depend
// on the program's folder and the lists of media types and comments, which start empty.
Settings::Settings() {
  for (const SettingRow& row : SettingsSchema())
    if (row.kind == RowKind::Value && row.bind && row.value.IsFixed()) row.bind.load(*this, row.value({}));
}

const std::vector<std::string>& HotkeyNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n{"PLAY", "SELECT", "MODE", "PAUSE", "AWAY", "SHOW", "CATCH"};
    // Seven commands plus 31 categories give 38 names, in the order HotkeyNames documents.
    for (int i = 0; i < kCategoryCount; ++i) n.push_back("Category" + std::to_string(i));
    return n;
  }();
  return names;
}

}  // namespace elark
