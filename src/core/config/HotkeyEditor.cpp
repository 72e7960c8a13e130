/*
 * Edits the hotkey bindings in the live settings. The commands it lists are those from HotkeyNames
 * that the command table knows, as a toolbar key or as a chord. The selection is an index into
 * that list, which Commands() builds again on every use. Selecting, binding and clearing each
 * reset warning_: Select and SetChord fill it through Clash, and Clear empties it.
 */
#include "core/config/HotkeyEditor.h"

namespace elark {

std::vector<std::string> HotkeyEditor::Commands() const {
  std::vector<std::string> listed;
  // Until a command table is given, nothing is listed, and Name falls back to the key itself.
  if (!commands_) return listed;
  for (const std::string& name : HotkeyNames())
    if (commands_->FindKey(name) || commands_->FindChord(name)) listed.push_back(name);
  return listed;
}

std::string HotkeyEditor::Name(const std::string& command) const {
  if (commands_) {
    // A toolbar row is named by its tool tip, and a chord by its hotkeyName callback when it has
    // one. Anything else keeps its key as its name.
    if (const Command* row = commands_->FindKey(command)) return row->toolTip;
    if (const ChordCommand* chord = commands_->FindChord(command); chord && chord->hotkeyName)
      return chord->hotkeyName();
  }
  return command;
}

std::string HotkeyEditor::Line(const std::string& command) const {
  const auto& bound = settings_.Live().Hotkeys;
  const auto it = bound.find(command);
  // An unbound command shows only its name, such as "Configure...". A bound one shows
  // "Configure...: " followed by the chord's text.
  return it == bound.end() ? Name(command) : Name(command) + ": " + ChordText(it->second);
}

std::vector<std::string> HotkeyEditor::Lines() const {
  std::vector<std::string> lines;
  for (const std::string& command : Commands()) lines.push_back(Line(command));
  return lines;
}

void HotkeyEditor::Select(int index) {
  selected_ = index >= 0 && index < int(Commands().size()) ? index : -1;
  warning_ = Clash(SelectedCommand());
}

std::string HotkeyEditor::SelectedCommand() const {
  const std::vector<std::string> listed = Commands();
  return selected_ >= 0 && selected_ < int(listed.size()) ? listed[size_t(selected_)] : std::string();
}

Chord HotkeyEditor::SelectedChord() const {
  const auto& bound = settings_.Live().Hotkeys;
  const auto it = bound.find(SelectedCommand());
  return it == bound.end() ? Chord{} : it->second;
}

bool HotkeyEditor::SetChord(const Chord& chord) {
  const std::string command = SelectedCommand();
  if (command.empty()) return false;
  // An empty chord is allowed and means unbinding. A non-empty chord must pass UsableChord,
  // otherwise the bindings stay untouched and the warning explains why.
  if (!chord.Empty() && !UsableChord(chord)) {
    warning_ = ChordText(chord) + " cannot be a hotkey: hold Ctrl or Alt with the key.";
    return false;
  }
  std::map<std::string, Chord>& bound = settings_.Live().Hotkeys;
  if (chord.Empty()) bound.erase(command);
  else bound[command] = chord;
  // Checked after storing. A clash still keeps the new binding and returns true; only the warning
  // tells the user.
  warning_ = Clash(command);
  return true;
}

void HotkeyEditor::Clear() {
  const std::string command = SelectedCommand();
  if (command.empty()) return;
  settings_.Live().Hotkeys.erase(command);
  warning_.clear();
}

// Returns the first problem found: another binding to the same chord, taken in HotkeyNames order,
// or a chord held by another program. It returns empty when the command is unbound or there is no
// problem.
std::string HotkeyEditor::Clash(const std::string& command) const {
  const auto& bound = settings_.Live().Hotkeys;
  const auto it = bound.find(command);
  if (it == bound.end()) return {};
  const Chord& chord = it->second;
  const std::string text = ChordText(chord);
  // Every binding counts, listed or not: the hotkeys register them all, in this order.
  for (const std::string& other : HotkeyNames()) {
    const auto o = bound.find(other);
    if (other != command && o != bound.end() && o->second == chord)
      return text + " is also the hotkey of \"" + Name(other) + "\"; only one of them can have it.";
  }
  if (mainWindow_.Hotkeys().HeldElsewhere(chord))
    return text + " is in use by another program; this command will have no hotkey.";
  return {};
}

}  // namespace elark
