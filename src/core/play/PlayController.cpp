/*
 * Assembles the play subsystem. The constructor builds basSelect, the sound chooser and basPlay,
 * which share the controller's play list. RegisterCommands binds the toolbar keys and the
 * per-category hotkeys, sending each either straight to basPlay or to the controller's own window
 * operations. The comment window is created only on first use. The chooser and the comment window
 * each get the main window as owner the first time they are brought up.
 */
#include "core/play/PlayController.h"

#include "core/play/frmComments.h"
#include "core/play/frmSelectSound.h"
#include "core/services/Commands.h"
#include "core/services/Roles.h"

namespace elark {

// Members are built in their declared order: select_ and playList_ are declared before chooser_
// and play_, so both exist when their references are passed on.
PlayController::PlayController(PortsRole& ports, MessagesRole& messages, SettingsRole& settings, StoreRole& store,
                               MainWindowRole& mainWindow, StateRole& state, RecordEditor& editor)
    : ports_(ports),
      messages_(messages),
      settings_(settings),
      mainWindow_(mainWindow),
      editor_(editor),
      select_(ports, messages, settings, mainWindow),
      chooser_(std::make_unique<frmSelectSound>(ports, messages, state, *this)),
      play_(std::make_unique<basPlay>(ports, messages, settings, store, mainWindow, select_, playList_)) {}

// Defined here because only this file sees the full frmSelectSound and frmComments types that the
// unique_ptr members must destroy.
PlayController::~PlayController() = default;

void PlayController::RegisterCommands(CommandTable& table) {
  // Handlers capture the basPlay object itself, so they depend on play_ living as long as the
  // table may call them.
  basPlay& play = *play_;
  table.Register({.key = "PLAY",
                  .toolTip = "Play Random Sound",
                  .picture = 11,
                  .id = ButtonId::Play,
                  .gate = ButtonGate::PlayMode,
                  .greyedWhileRunning = true,
                  .handler = [&play] {
                    // A manual play ends away mode; CancelAwayMode acts only when timed play is
                    // on.
                    play.CancelAwayMode();
                    // Passing false skips the pause and timed-play checks that apply only to timer
                    // plays.
                    play.PlayRandomSound(false);
                  }});
  table.Register({.key = "DELETE",
                  .toolTip = "Delete Last Sound Played",
                  .picture = 12,
                  .id = ButtonId::Delete,
                  .gate = ButtonGate::PlayMode,
                  .handler = [&play] { play.DeleteLastPlayed(); }});
  table.Register({.key = "SELECT",
                  .toolTip = "Select Sound to Play",
                  .picture = 13,
                  .id = ButtonId::Select,
                  .gate = ButtonGate::PlayMode,
                  .handler = [this] { ToggleSoundChooser(); },
                  .chord = [this] { BringSoundChooserForward(); }});
  table.Register({.key = "PAUSE",
                  .toolTip = "Pause Auto-Play",
                  .picture = 15,
                  .id = ButtonId::Pause,
                  .gate = ButtonGate::TimedPlay,
                  .handler = [&play] { play.TogglePause(); }});
  table.Register({.key = "AWAY",
                  .toolTip = "Set Away",
                  .picture = 16,
                  .id = ButtonId::Away,
                  .gate = ButtonGate::TimedPlay,
                  .handler = [&play] { play.ToggleAway(); }});
  table.Register({.key = "LOCAL",
                  .toolTip = "Local Play",
                  .picture = 17,
                  .id = ButtonId::Local,
                  .gate = ButtonGate::PlayMode,
                  .handler = [&play] { play.ToggleLocalPlay(); }});
  table.Register({.key = "LOCK",
                  .toolTip = "Channel Lock",
                  .picture = 18,
                  .id = ButtonId::Lock,
                  .gate = ButtonGate::PlayMode,
                  .handler = [&play] { play.SetChannelLock(); }});
  table.Register({.key = "SCATEGORY",
                  .toolTip = "Select Categories to Play...",
                  .picture = 19,
                  .id = ButtonId::SCategory,
                  .gate = ButtonGate::PlayMode,
                  .handler = [this] { EditSelection(SelectionKind::Categories); }});
  table.Register({.key = "SCOMMENT",
                  .toolTip = "Select Comments to Display...",
                  .picture = 20,
                  .id = ButtonId::SComment,
                  .gate = ButtonGate::PlayMode,
                  .handler = [this] { ShowComments(); }});
  // A random sound of one category has no button: only a hotkey fires it, through the
  // gates of "PLAY".
  for (int n = 0; n < kCategoryCount; ++n)
    table.RegisterChord({.name = "Category" + std::to_string(n),
                         .gateKey = "PLAY",
                         .handler =
                             [&play, n] {
                               // The same steps as "PLAY", limited to one category.
                               play.CancelAwayMode();
                               // n runs from 0 to kCategoryCount - 1, which is the range
                               // PlayRandomOfCategory accepts.
                               play.PlayRandomOfCategory(n);
                             },
                         .hotkeyName = [this, n] { return "Play a Sound of " + settings_.Live().Categories[size_t(n)]; }});
}

void PlayController::SelectAllCategories() { select_.SelectAllCategories(); }
void PlayController::SelectAllComments() { select_.SelectAllComments(); }

void PlayController::LoadSoundChooser() { chooser_->Load(); }

void PlayController::AttachAutoDelayTimer(Timer& timer) { play_->AttachAutoDelayTimer(timer); }

void PlayController::EditSelection(SelectionKind kind) {
  const Settings& s = settings_.Live();
  Selections& chosen = select_.selections();
  switch (kind) {
    case SelectionKind::Categories: {
      const std::vector<std::string> names(s.Categories.begin(), s.Categories.end());
      // Only a confirmed category choice rebuilds the list, because the list holds only the
      // selected categories.
      if (select_.RunSelectDialog("Categories", names, chosen.SelectedCategories)) play_->BuildPlayList();
      break;
    }
    case SelectionKind::PlayComments:
      // A comment selection changes only the text added to announcements, so the play list stays
      // as it is.
      select_.RunSelectDialog("Play Comments", s.PlayComments, chosen.SelectedPlayComments);
      break;
    case SelectionKind::CatchComments:
      select_.RunSelectDialog("Catch Comments", s.CatchComments, chosen.SelectedCatchComments);
      break;
  }
}

void PlayController::ToggleSoundChooser() {
  frmSelectSound& chooser = *chooser_;
  if (chooser.Visible()) {
    chooser.Hide();
    return;
  }
  // Centred on the toolbar window the first time it shows.
  if (!chooser.Owner()) chooser.SetOwner(mainWindow_.MainWindow());
  chooser.Show();
  // Focus is set after Show, so the user can type in the box at once.
  chooser.txtSelect->SetFocus();
}

void PlayController::BringSoundChooserForward() {
  frmSelectSound& chooser = *chooser_;
  // Whichever of toggle or hotkey brings the chooser up first sets its owner, and that happens
  // once.
  if (!chooser.Owner()) chooser.SetOwner(mainWindow_.MainWindow());
  chooser.BringToFront();
  // What the user types next replaces what the box held.
  chooser.txtSelect->SetFocus();
  // Selecting the whole text means typing replaces it: for "boom" the selection starts at 0 with
  // length 4.
  chooser.txtSelect->SetSelStart(0);
  chooser.txtSelect->SetSelLength(int(chooser.txtSelect->Text().size()));
}

frmComments& PlayController::Comments() {
  // The window is created on first request. Its callback lets it open the selection dialogs
  // through EditSelection.
  if (!comments_)
    comments_ = std::make_unique<frmComments>(ports_, messages_, [this](SelectionKind kind) { EditSelection(kind); });
  return *comments_;
}

void PlayController::ShowComments() {
  frmComments& window = Comments();
  if (!window.Owner()) window.SetOwner(mainWindow_.MainWindow());
  window.Show();
}

// In SendPlayCommand, LocalOnly stops the channel announcement after an external player starts.
// mIRC-native types still follow the Local Play toggle.
void PlayController::PlayLocally(const std::string& name) { play_->PlayFile(name, true); }

std::string PlayController::RandomCatchComment() { return select_.RandomCatchComment(); }

void PlayController::ShowDetails(const std::string& fileName) { editor_.EditRecord(fileName, false, *chooser_); }

void PlayController::ShowSearch() {
  // Until OnSearch is wired in, this does nothing.
  if (OnSearch) OnSearch();
}

// EnsurePlayList builds the list only when it is empty. If the build fails it shows a message and
// returns false.
bool PlayController::PlayModeStarting() { return play_->EnsurePlayList(); }

void PlayController::PlayModeStarted() {
  // With timed play on, each timer tick lowers the countdown by one, so the first random play
  // comes on the fifth tick.
  if (settings_.Live().Timed == 1) play_->SetAutoPlayCountdown(5);
}

}  // namespace elark
