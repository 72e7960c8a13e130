#pragma once
#include <string>
#include <vector>

#include "core/services/Commands.h"
#include "core/services/Roles.h"
#include "core/ports/Chord.h"

namespace elark {

// The editing rules of the configuration's hotkeys page: the commands that may have a chord,
// one line each with what the command does and its chord, the command chosen, its chord set
// or cleared, and what is wrong with that chord. Every change is a change of the live
// settings' bindings (registered when the configuration window closes). It holds no
// controls: the configuration window shows its lines and its warning and reports what the
// user chose and typed.
class HotkeyEditor {
 public:
  // mainWindow: its hotkeys tell whether another program holds a chord.
  HotkeyEditor(SettingsRole& settings, MainWindowRole& mainWindow) : settings_(settings), mainWindow_(mainWindow) {}

  // The toolbar's command table, which names the commands: a button's row by its tool tip, a
  // command only a chord fires by its hotkeyName. Until it is given no command is listed.
  void UseCommands(const CommandTable& commands) { commands_ = &commands; }

  // The commands listed, by binding name: those of HotkeyNames (the order their chords are
  // registered in, so that of two commands with one chord the first keeps it) that have a
  // row or chord command in the table.
  std::vector<std::string> Commands() const;
  // What the page calls a command ("Play Random Sound"); its binding name when the table
  // has no such command.
  std::string Name(const std::string& command) const;
  // A command's line: its name, then ": " and its chord when it has one.
  std::string Line(const std::string& command) const;
  // The lines of Commands(), in their order.
  std::vector<std::string> Lines() const;

  // The chosen command's place in Commands(), -1 when none is chosen.
  int Selected() const { return selected_; }
  // Chooses a command by its place (anything else chooses none); the warning becomes what
  // is wrong with its chord.
  void Select(int index);
  // The chosen command's binding name ("" when none is chosen).
  std::string SelectedCommand() const;
  // The chosen command's chord (empty when it has none, or none is chosen).
  Chord SelectedChord() const;

  // The chord the user gave the chosen command; the empty chord takes its binding away. A
  // chord without Ctrl or Alt (one being pressed, or a key that would be lost to typing)
  // is refused: the binding stays as it was and the warning says why. True when the binding
  // changed or was taken away; false when refused or no command is chosen.
  bool SetChord(const Chord& chord);
  // Takes the chosen command's chord away (nothing when none is chosen).
  void Clear();

  // What the page says under the hotkey box: the refusal of a chord just typed, or what the
  // chosen command's chord clashes with; "" when nothing.
  const std::string& Warning() const { return warning_; }

 private:
  // What the command's chord clashes with: another command's chord, or another program.
  std::string Clash(const std::string& command) const;

  SettingsRole& settings_;
  MainWindowRole& mainWindow_;
  const CommandTable* commands_ = nullptr;
  int selected_ = -1;
  std::string warning_;
};

}  // namespace elark
