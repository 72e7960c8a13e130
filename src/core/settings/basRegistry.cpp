/*
 * Reads and writes Settings in a SettingsStore by walking the schema rows in order, and also
 * handles the hotkeys, the live library switch and the window placements, which lie outside the
 * schema's bindings. Loading is forgiving: each read is wrapped so that a PlatformError or an
 * unreadable value shows the read warning and leaves that field as it was. A stale or unreadable
 * version stamp writes all defaults before the later rows are read. Saving writes either every row
 * or only the rows marked savedAlone; hotkey texts that are no chord are kept in
 * unreadableHotkeys_.
 */
#include "core/settings/basRegistry.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "core/AppInfo.h"
#include "core/ports/PlatformError.h"
#include "core/settings/NumberReading.h"
#include "core/settings/SettingsSchema.h"
#include "text/Text.h"

namespace elark {
namespace {

const char* const kReadWarning = "An error occured while reading from the registry.  Error ignored.";

// For example, "PlayComment" with 3 gives "PlayComment3".
std::string Numbered(const char* key, size_t i) { return key + std::to_string(i); }

}  // namespace

size_t InsertSorted(std::vector<std::string>& list, const std::string& text) {
  // upper_bound with the case-insensitive compare places the text after any equal items, so equal
  // texts keep their reading order; inserting "b" into {"a", "C"} returns 1.
  auto pos = std::upper_bound(list.begin(), list.end(), text,
                              [](const std::string& t, const std::string& item) { return CompareNoCase(t, item) < 0; });
  const size_t at = size_t(pos - list.begin());
  list.insert(pos, text);
  return at;
}

basRegistry::basRegistry(SettingsStore& store, Dialogs& dialogs, Screen& screen, std::string appFolder)
    : store_(store), dialogs_(dialogs), screen_(screen), appFolder_(std::move(appFolder)) {}

std::string basRegistry::ReadSetting(const std::string& section, const std::string& key) {
  return store_.Read(section, key);
}

void basRegistry::WriteSetting(const std::string& section, const std::string& key, const std::string& value) {
  store_.Write(section, key, value);
}

std::string basRegistry::DefaultDatabasePath() const { return AppFilePath(appFolder_, ".sdb"); }
std::string basRegistry::DefaultLogFilePath() const { return AppFilePath(appFolder_, ".cat"); }

void basRegistry::WarnReadFailure() {
  ShowMessage(dialogs_, kReadWarning, MsgIcon::Exclamation, kAppTitle);
}

void basRegistry::LoadSettings(Settings& s) {
  // Each step either completes or warns and leaves its value alone.
  auto step = [this](const std::function<bool()>& body) {
    // Any PlatformError thrown in the body is treated like a false result: one warning, and the
    // caller's target is left as the body left it.
    bool ok = false;
    try {
      ok = body();
    } catch (const PlatformError&) {
      ok = false;
    }
    if (!ok) WarnReadFailure();
    return ok;
  };
  auto text = [&](const char* section, const std::string& key, std::string& target) {
    step([&] { target = ReadSetting(section, key); return true; });
  };
  auto count = [&](const SettingRow& row) -> std::optional<int> {
    std::optional<int> n;
    // An unparsable or out-of-range count fails here and returns nullopt, so the caller keeps that
    // list's previous contents.
    step([&] { n = ReadLeadingNumber(ReadSetting(row.section, row.key)); return n.has_value(); });
    return n;
  };

  for (const SettingRow& row : SettingsSchema()) {
    switch (row.kind) {
      case RowKind::Stamp: {
        // A failure here also leads into writing the defaults.
        bool current = false;
        // An unreadable stamp counts as not current, so the defaults get written after the
        // warning.
        step([&] {
          auto v = ReadLeadingNumber(ReadSetting(row.section, row.key));
          current = v && *v == kVersionStamp;
          return v.has_value();
        });
        if (!current) {
          try {
            // A failure while writing the defaults shows the read warning once, and loading goes
            // on with the next row.
            WriteDefaultSettings();
          } catch (const PlatformError&) {
            WarnReadFailure();
          }
        }
        break;
      }
      case RowKind::Value:
        // When load returns false, the binding leaves the field unchanged and step shows the
        // warning.
        if (row.bind) step([&] { return row.bind.load(s, ReadSetting(row.section, row.key)); });
        break;
      case RowKind::MediaList:
        if (auto n = count(row)) {
          // A negative count clears the list and reads nothing: "-1" leaves no media types.
          s.MediaTypes.clear();
          s.SelectedMediaType = -1;
          for (int i = 0; i < *n; ++i) {
            MediaType t;
            const std::string idx = std::to_string(i);
            text(row.section, idx + "Type", t.Type);
            text(row.section, idx + "Folder", t.Folder);
            text(row.section, idx + "Player", t.Player);
            s.MediaTypes.push_back(t);
          }
        }
        // This also runs when the count failed, so any media types already kept get the first one
        // selected.
        if (!s.MediaTypes.empty()) s.SelectedMediaType = 0;
        break;
      case RowKind::TextList:
        if (auto n = count(row)) {
          std::vector<std::string>& list = s.*row.texts;
          list.clear();
          for (int i = 0; i < *n; ++i) {
            step([&] {
              // Each item is inserted in sorted position, so the list ends up sorted whatever
              // order the keys were stored in.
              InsertSorted(list, ReadSetting(row.section, Numbered(row.itemKey, size_t(i))));
              return true;
            });
          }
        }
        break;
    }
  }
  LoadHotkeys(s);
  LoadLiveLibrary(s);
}

void basRegistry::LoadLiveLibrary(Settings& s) {
  // Only "0" turns it off: a missing, empty or unreadable value leaves it on.
  try {
    // For example, "1", "" and "yes" all give 1; only the exact text "0" gives 0.
    s.LiveLibrary = ReadSetting(kLiveLibrarySection, kLiveLibraryKey) == "0" ? 0 : 1;
  } catch (const PlatformError&) {
    WarnReadFailure();
    s.LiveLibrary = 1;
  }
}

void basRegistry::LoadHotkeys(Settings& s) {
  // There are no default bindings: the section is never part of the defaults, and a
  // missing or empty value binds nothing. A value that is no chord binds nothing either;
  // it is kept aside for the hotkeys to tell the user.
  s.Hotkeys.clear();
  unreadableHotkeys_.clear();
  for (const std::string& name : HotkeyNames()) {
    std::string text;
    try {
      text = ReadSetting(kHotkeySection, name);
    } catch (const PlatformError&) {
      WarnReadFailure();
      continue;
    }
    const std::optional<Chord> chord = ParseChord(text);
    // ParseChord returning nullopt means text that is no chord; an empty chord means nothing is
    // bound, so neither case adds an entry.
    if (!chord) unreadableHotkeys_.emplace_back(name, text);
    else if (!chord->Empty()) s.Hotkeys[name] = *chord;
  }
}

void basRegistry::SaveHotkeys(const Settings& s) {
  // Only what changed is written, so a user who never binds a chord has no section.
  for (const std::string& name : HotkeyNames()) {
    const auto it = s.Hotkeys.find(name);
    const std::string text = it == s.Hotkeys.end() ? std::string() : ChordText(it->second);
    // An entry is written only when its text differs from what is stored; a command without a
    // chord compares and writes as "".
    if (ReadSetting(kHotkeySection, name) != text) WriteSetting(kHotkeySection, name, text);
  }
}

void basRegistry::WriteDefaultSettings() {
  // Computed defaults use the screen metrics at the moment of writing, so window places follow the
  // current display.
  const DefaultContext context{appFolder_, screen_.Metrics()};
  for (const SettingRow& row : SettingsSchema()) {
    switch (row.kind) {
      case RowKind::Stamp:
      case RowKind::Value:
      case RowKind::MediaList:
        // For the media list this writes its count, "0", and no items.
        WriteSetting(row.section, row.key, row.value(context));
        break;
      case RowKind::TextList:
        // Each text list gets a count of 1 and its single default item under index 0.
        WriteSetting(row.section, row.key, "1");
        WriteSetting(row.section, Numbered(row.itemKey, 0), row.value(context));
        break;
    }
  }
}

void basRegistry::SaveSettings(const Settings& s, bool all) {
  for (const SettingRow& row : SettingsSchema()) {
    // A partial save skips every row not marked savedAlone, which leaves only the category names.
    if (!all && !row.savedAlone) continue;
    switch (row.kind) {
      case RowKind::Stamp:
        // The stamp is written only with the defaults, never by a save.
        break;
      case RowKind::Value:
        if (row.bind) WriteSetting(row.section, row.key, row.bind.save(s));
        break;
      case RowKind::MediaList:
        WriteSetting(row.section, row.key, std::to_string(s.MediaTypes.size()));
        for (size_t i = 0; i < s.MediaTypes.size(); ++i) {
          const std::string idx = std::to_string(i);
          WriteSetting(row.section, idx + "Type", s.MediaTypes[i].Type);
          WriteSetting(row.section, idx + "Folder", s.MediaTypes[i].Folder);
          WriteSetting(row.section, idx + "Player", s.MediaTypes[i].Player);
        }
        break;
      case RowKind::TextList: {
        const std::vector<std::string>& list = s.*row.texts;
        WriteSetting(row.section, row.key, std::to_string(list.size()));
        // Keys numbered beyond the new count stay in the store, but the count written above leaves
        // them out of the next load.
        for (size_t i = 0; i < list.size(); ++i) WriteSetting(row.section, Numbered(row.itemKey, i), list[i]);
        break;
      }
    }
  }
  if (all) {
    SaveHotkeys(s);
    // Written only once it differs from what a missing value means.
    const std::string live = s.LiveLibrary == 1 ? "1" : "0";
    const std::string stored = ReadSetting(kLiveLibrarySection, kLiveLibraryKey);
    // A stored "" with live "1" writes nothing; a stored "" with live 0 writes "0"; a stored "0"
    // with live 1 writes "1".
    if (stored != live && !(stored.empty() && live == "1")) WriteSetting(kLiveLibrarySection, kLiveLibraryKey, live);
  }
}

void basRegistry::RestoreWindowPlacement(WindowPlacement& w, const std::string& prefix, bool withSize) {
  // A damaged stored measure leaves that measure where it is.
  auto read = [&](const char* key) { return ReadDecimal(ReadSetting("Window", prefix + key)); };
  const ScreenMetrics m = screen_.Metrics();
  if (withSize) {
    // Size is restored before position, so the edge checks below use the restored width and
    // height.
    if (auto h = read("Height")) w.Height = *h;
    if (auto wd = read("Width")) w.Width = *wd;
  }
  if (auto left = read("Left")) {
    w.Left = *left;
    // For example, a 4000-twip-wide window stored at left 12000 on a 15360-twip screen reaches
    // 16000, so it moves to 20 pixels from the left edge.
    if (w.Width + w.Left > m.WidthTwips()) w.Left = m.ToTwipsX(20);
  }
  if (auto top = read("Top")) {
    w.Top = *top;
    if (w.Height + w.Top > m.HeightTwips()) w.Top = m.ToTwipsY(20);
  }
}

void basRegistry::SaveWindowPlacement(const WindowPlacement& w, const std::string& prefix, bool withSize) {
  // Saving is skipped while minimized, so the last normal placement stays stored.
  if (w.Minimized) return;
  if (withSize) {
    WriteSetting("Window", prefix + "Height", FormatNumber(w.Height));
    WriteSetting("Window", prefix + "Width", FormatNumber(w.Width));
  }
  WriteSetting("Window", prefix + "Left", FormatNumber(w.Left));
  WriteSetting("Window", prefix + "Top", FormatNumber(w.Top));
}

}  // namespace elark
