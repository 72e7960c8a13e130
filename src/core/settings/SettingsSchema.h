#pragma once
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/ports/Screen.h"
#include "core/settings/Settings.h"

namespace elark {

// What a computed default depends on.
struct DefaultContext {
  std::string appFolder;  // without a trailing backslash
  ScreenMetrics screen;
};

// A default value: a fixed text, or one computed from where the program is
// and from the screen.
class DefaultValue {
 public:
  DefaultValue() = default;
  DefaultValue(const char* text) : text_(text) {}
  DefaultValue(std::string text) : text_(std::move(text)) {}
  DefaultValue(std::function<std::string(const DefaultContext&)> compute) : compute_(std::move(compute)) {}

  bool IsFixed() const { return !compute_; }
  std::string operator()(const DefaultContext& context) const { return compute_ ? compute_(context) : text_; }

 private:
  std::string text_;
  std::function<std::string(const DefaultContext&)> compute_;
};

// How one stored text becomes a field of Settings and back: the reading and
// the field it binds to. An empty binding marks a setting kept in the store
// only (its users read it when they need it).
struct Binding {
  // Sets the field from the stored text; false when the text is no value for
  // it, and the field then keeps what it had.
  std::function<bool(Settings&, const std::string&)> load;
  std::function<std::string(const Settings&)> save;
  explicit operator bool() const { return static_cast<bool>(load); }
};

enum class RowKind {
  Stamp,      // the release's version stamp: written with the defaults, compared first on load
  Value,      // one key
  MediaList,  // count key, then i + "Type", i + "Folder", i + "Player" for each media type
  TextList,   // count key, then item key + i for each text; loaded in sorted order
};

// One row of the settings' schema. The rows are in the order the defaults are
// written; loading and saving take the rows that are held live in that same order.
struct SettingRow {
  RowKind kind;
  const char* section;
  std::string key;        // a list's count key
  DefaultValue value{};   // MediaList: its count (no media types); TextList: its one item
  Binding bind{};         // Value rows held live
  const char* itemKey = nullptr;                         // TextList
  std::vector<std::string> Settings::*texts = nullptr;  // TextList
  bool savedAlone = false;  // written also when a save writes only the category names
};

// Every setting: section, key, default, reading and live field.
std::span<const SettingRow> SettingsSchema();

// A file beside the program named after the settings key, e.g. "Elark32.sdb".
std::string AppFilePath(const std::string& appFolder, const char* extension);

}  // namespace elark
