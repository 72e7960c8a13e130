#include "core/play/PlayController.h"

#include "core/play/frmComments.h"
#include "core/play/frmSelectSound.h"
#include "core/services/Commands.h"
#include "core/services/Roles.h"

namespace elark {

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

PlayController::~PlayController() = default;

void PlayController::RegisterCommands(CommandTable& table) {
  basPlay& play = *play_;
  table.Register({"PLAY", "Play Random Sound", 11, ButtonId::Play, ButtonGate::PlayMode, false, true, [&play] {
                    play.CancelAwayMode();
                    play.PlayRandomSound(false);
                  }});
  table.Register({"DELETE", "Delete Last Sound Played", 12, ButtonId::Delete, ButtonGate::PlayMode, false, false,
                  [&play] { play.DeleteLastPlayed(); }});
  table.Register({"SELECT", "Select Sound to Play", 13, ButtonId::Select, ButtonGate::PlayMode, false, false,
                  [this] { ToggleSoundChooser(); }, [this] { BringSoundChooserForward(); }});
  table.Register({"PAUSE", "Pause Auto-Play", 15, ButtonId::Pause, ButtonGate::TimedPlay, false, false,
                  [&play] { play.TogglePause(); }});
  table.Register({"AWAY", "Set Away", 16, ButtonId::Away, ButtonGate::TimedPlay, false, false,
                  [&play] { play.ToggleAway(); }});
  table.Register({"LOCAL", "Local Play", 17, ButtonId::Local, ButtonGate::PlayMode, false, false,
                  [&play] { play.ToggleLocalPlay(); }});
  table.Register({"LOCK", "Channel Lock", 18, ButtonId::Lock, ButtonGate::PlayMode, false, false,
                  [&play] { play.SetChannelLock(); }});
  table.Register({"SCATEGORY", "Select Categories to Play...", 19, ButtonId::SCategory, ButtonGate::PlayMode, false,
                  false, [this] { EditSelection(SelectionKind::Categories); }});
  table.Register({"SCOMMENT", "Select Comments to Display...", 20, ButtonId::SComment, ButtonGate::PlayMode, false,
                  false, [this] { ShowComments(); }});
  // A random sound of one category has no button: only a hotkey fires it, through the
  // gates of "PLAY".
  for (int n = 0; n < kCategoryCount; ++n)
    table.RegisterChord({"Category" + std::to_string(n), "PLAY", [&play, n] {
                           play.CancelAwayMode();
                           play.PlayRandomOfCategory(n);
                         }});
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
      if (select_.RunSelectDialog("Categories", names, chosen.SelectedCategories)) play_->BuildPlayList();
      break;
    }
    case SelectionKind::PlayComments:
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
  chooser.txtSelect->SetFocus();
}

void PlayController::BringSoundChooserForward() {
  frmSelectSound& chooser = *chooser_;
  if (!chooser.Owner()) chooser.SetOwner(mainWindow_.MainWindow());
  chooser.BringToFront();
  // What the user types next replaces what the box held.
  chooser.txtSelect->SetFocus();
  chooser.txtSelect->SetSelStart(0);
  chooser.txtSelect->SetSelLength(int(chooser.txtSelect->Text().size()));
}

frmComments& PlayController::Comments() {
  if (!comments_)
    comments_ = std::make_unique<frmComments>(ports_, messages_, [this](SelectionKind kind) { EditSelection(kind); });
  return *comments_;
}

void PlayController::ShowComments() {
  frmComments& window = Comments();
  if (!window.Owner()) window.SetOwner(mainWindow_.MainWindow());
  window.Show();
}

void PlayController::PlayLocally(const std::string& name) { play_->PlayFile(name, true); }

std::string PlayController::RandomCatchComment() { return select_.RandomCatchComment(); }

void PlayController::ShowDetails(const std::string& fileName) { editor_.EditRecord(fileName, false, *chooser_); }

void PlayController::ShowSearch() {
  if (OnSearch) OnSearch();
}

bool PlayController::PlayModeStarting() { return play_->EnsurePlayList(); }

void PlayController::PlayModeStarted() {
  if (settings_.Live().Timed == 1) play_->SetAutoPlayCountdown(5);
}

}  // namespace elark
