#pragma once
#include <functional>
#include <memory>
#include <string>

#include "core/play/basPlay.h"
#include "core/play/basSelect.h"
#include "core/services/PlayList.h"
#include "core/services/PlayMode.h"
#include "core/services/Roles.h"
#include "core/services/SubsystemServices.h"

namespace elark {

class CommandTable;
class Timer;
class frmComments;
class frmSelectSound;

// Playing sounds: the selections of categories and comments, the play list in the
// sound chooser, single, random and timed plays and the play modes. It owns the
// chooser (loaded at start, hidden between uses) and the comment question window.
class PlayController : public PlayModeParticipant, public LocalPlayer {
 public:
  // editor is the record editor, for the chooser's Details.
  PlayController(PortsRole& ports, MessagesRole& messages, SettingsRole& settings, StoreRole& store,
                 MainWindowRole& mainWindow, StateRole& state, RecordEditor& editor);
  ~PlayController() override;

  // The toolbar's play keys.
  void RegisterCommands(CommandTable& table);

  // --- startup
  // Chooses every category and every comment of the live settings.
  void SelectAllCategories();
  void SelectAllComments();
  // Loads the sound chooser, hidden: the play list exists from here on.
  void LoadSoundChooser();
  // The main window's auto-play timer: its ticks are ours (basPlay keeps the countdown).
  void AttachAutoDelayTimer(Timer& timer);

  // --- operations
  // Runs the selection window for one kind; a confirmed category selection rebuilds
  // the play list.
  void EditSelection(SelectionKind kind);
  // Shows the chooser with the focus in its text box, or hides it.
  void ToggleSoundChooser();
  // A hotkey's "SELECT": the chooser shown in front of every program with its text box
  // ready for typing, whether or not it was shown.
  void BringSoundChooserForward();
  // Shows the question which comments to select (modeless).
  void ShowComments();
  // The record editor on the record of this file name.
  void ShowDetails(const std::string& fileName);
  // The database search, once its window is wired in (OnSearch).
  void ShowSearch();
  std::function<void()> OnSearch;

  // PlayModeParticipant: play mode needs a play list; timed play starts its countdown.
  bool PlayModeStarting() override;
  void PlayModeStarted() override;

  // LocalPlayer, for the catch list.
  void PlayLocally(const std::string& name) override;
  std::string RandomCatchComment() override;

  basPlay& Play() { return *play_; }
  basSelect& Select() { return select_; }
  Selections& selections() { return select_.selections(); }
  frmSelectSound& Chooser() { return *chooser_; }
  // What random and timed play draw from; the chooser shows it.
  PlayList& List() { return playList_; }
  frmComments& Comments();

 private:
  PortsRole& ports_;
  MessagesRole& messages_;
  SettingsRole& settings_;
  MainWindowRole& mainWindow_;
  RecordEditor& editor_;
  basSelect select_;
  PlayList playList_;
  std::unique_ptr<frmSelectSound> chooser_;
  std::unique_ptr<basPlay> play_;
  std::unique_ptr<frmComments> comments_;
};

}  // namespace elark
