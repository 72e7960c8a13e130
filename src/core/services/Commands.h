#pragma once
#include <functional>
#include <string>
#include <vector>

namespace elark {

// The toolbar's buttons by name. The number is the button's place in the full toolbar,
// separators included; the gaps (6, 10, 12, 17, 22, 25) are the separators.
enum class ButtonId {
  Config = 1, Connect = 2, Help = 3, Tip = 4, About = 5,
  DCreate = 7, DMaintain = 8, DDelete = 9,
  Mode = 11,
  Play = 13, Delete = 14, Select = 15, Notes = 16,
  Pause = 18, Away = 19, Local = 20, Lock = 21,
  SCategory = 23, SComment = 24,
  Show = 26, Catch = 27, Skip = 28, Refresh = 29, Clear = 30,
};

// When a button may be pressed.
enum class ButtonGate {
  Always,          // from the start
  PlayMode,        // while play mode is on
  TimedPlay,       // while play mode is on with timed play configured
  AutoCatch,       // while play mode is on with auto-catch configured
  CatchListShown,  // enabled and disabled by the catch list itself
};

// One row of the toolbar's command table.
struct Command {
  std::string key;       // compared exactly, case counts
  std::string toolTip;
  int picture = 0;       // 1-based into the toolbar's image strip
  ButtonId id{};
  ButtonGate gate = ButtonGate::Always;
  bool leavesPlayMode = false;      // play mode is switched off before the handler runs
  bool greyedWhileRunning = false;  // the button is disabled while its handler runs
  std::function<void()> handler;
  // What a hotkey chord runs instead of the handler, where typing in another program calls
  // for something else (empty: the handler). The gates are the button's all the same.
  std::function<void()> chord = {};
};

// A command that only a hotkey chord fires (a random sound of one category): it has no
// button and passes the gates of the row named by gateKey, as if that button were pressed.
struct ChordCommand {
  std::string name;     // the name its binding is stored under
  std::string gateKey;  // the row whose gates and greying it shares
  std::function<void()> handler;
  // What the configuration's hotkeys page calls it ("Play a Sound of Rock"), asked each time
  // the page shows it, since it may name a setting the user changes. A button's row is
  // called by its tool tip there.
  std::function<std::string()> hotkeyName = {};
};

// Every command the toolbar offers. Each subsystem registers the rows it serves; a
// command whose subsystem is not there has no row and no button.
class CommandTable {
 public:
  // Throws std::logic_error for a key or button that is registered already.
  void Register(Command command);
  // Rows in toolbar order.
  const std::vector<Command>& Rows() const { return rows_; }
  const Command* FindKey(const std::string& key) const;
  // One step: the rows are indexed by their button.
  const Command* FindId(ButtonId id) const;

  // Throws std::logic_error for a name that is registered already.
  void RegisterChord(ChordCommand command);
  const ChordCommand* FindChord(const std::string& name) const;

 private:
  std::vector<Command> rows_;
  // rows_'s index of each button's row, -1 for a button without one.
  std::vector<int> byId_;
  std::vector<ChordCommand> chords_;
};

// The toolbar's buttons as the subsystems see them: addressed by name; a button that is
// not on the toolbar reads as disabled and unpressed and ignores changes.
class CommandButtons {
 public:
  virtual ~CommandButtons() = default;
  virtual bool Enabled(ButtonId id) const = 0;
  virtual void SetEnabled(ButtonId id, bool enabled) = 0;
  virtual bool Pressed(ButtonId id) const = 0;
  virtual void SetPressed(ButtonId id, bool pressed) = 0;
};

}  // namespace elark
