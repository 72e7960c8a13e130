#include "core/shell/Application.h"

#include "core/database/DroppedFiles.h"
#include "core/play/frmSelectSound.h"

namespace elark {

Application::Application(Platform platform)
    : services_(std::move(platform)),
      database_(services_, services_, services_, services_, services_, services_),
      config_(services_, services_, services_, services_, services_, database_),
      play_(services_, services_, services_, services_, services_, services_, database_),
      catch_(services_, services_, services_, services_, services_, play_),
      help_(services_, services_, services_, services_),
      shell_(services_, services_, services_, services_, services_, services_, services_, database_),
      hotkeys_(services_, services_, services_,
               [this](const std::string& name) { shell_.DispatchChord(name); }) {
  shell_.RegisterCommands();
  config_.RegisterCommands(shell_.Commands());
  help_.RegisterCommands(shell_.Commands());
  database_.RegisterCommands(shell_.Commands());
  play_.RegisterCommands(shell_.Commands());
  catch_.RegisterCommands(shell_.Commands());
  shell_.AddPlayModeParticipant(play_);
  shell_.AddPlayModeParticipant(catch_);
  // Maintenance may change the records: the next play mode builds the play list afresh.
  database_.OnMaintained = [this] { play_.Play().ClearPlayList(); };
  // The chooser's Search replaces the play list.
  play_.OnSearch = [this] { database_.ShowSearch(play_.List(), &play_.Chooser()); };
  config_.StartMirc = [this](const std::string& path) { shell_.StartMirc(path); };
  shell_.AddShutDownStep([this] { help_.QuitHelp(); });
  shell_.AddShutDownStep([this] { hotkeys_.ReleaseAll(); });
  services_.AttachHotkeys(&hotkeys_);
  if (FolderWatch* watch = services_.FolderWatcher()) {
    live_ = std::make_unique<LiveLibrary>(services_, services_, services_, services_, *watch);
    // What the live library did to the records reaches what shows or plays them.
    live_->OnApplied = [this](const LiveLibrary::Applied& a) {
      play_.Play().FollowRecords(a.added, a.gone, a.renamed);
      std::vector<std::string> arrived = a.added;
      for (const auto& r : a.renamed) arrived.push_back(r.second);
      catch_.List().SoundsArrived(arrived);
    };
    config_.OnClosed = [this] { FollowFolders(); };
    shell_.AddShutDownStep([this] { live_->Stop(); });
  }
}

void Application::TakeDroppedFiles(Form& window) {
  window.SetAcceptsFiles(true);
  window.OnDropFiles = [this](const std::vector<std::string>& paths) {
    // A question or the maintain window has the user's attention: the drop is refused.
    if (services_.InNestedLoop() || !services_.ExclusiveHolder().empty()) {
      services_.Dialog().Beep();
      return;
    }
    if (!live_ || !live_->Running()) {
      services_.Message(std::string("Sounds dropped here are added while the database is kept in step with the ") +
                            "media folders.  Turn it on in Configure, Media Files, or use Maintain Database.",
                        MsgIcon::Information);
      return;
    }
    CopyDroppedFiles(paths, services_, services_, services_);
  };
}

void Application::FollowFolders() {
  if (!live_) return;
  if (services_.Live().LiveLibrary != 1) {
    if (live_->Running()) live_->Stop();
  } else if (!live_->Follows(services_.Live().MediaTypes)) {
    live_->Start();
  }
}

Application::~Application() {
  live_.reset();
  // The services outlive the subsystems: nothing may reach their windows once they go.
  services_.AttachHotkeys(nullptr);
  services_.AttachMainWindow(nullptr, nullptr);
}

bool Application::Main() {
  shell_.ShowSplash();
  if (!shell_.ClaimSingleCopy()) return false;

  // The live settings from here on; the configuration window is made when first wanted.
  services_.Registry().LoadSettings(services_.Live());
  if (services_.Live().AutoStart == 1) shell_.StartMirc(services_.Live().Executable);

  // The hidden windows that hold live state: the Catch List, then the sound chooser.
  catch_.LoadCatchList();
  play_.SelectAllCategories();
  play_.SelectAllComments();
  play_.LoadSoundChooser();

  shell_.CreateMainWindow();
  // Sound files dropped on the toolbar window or the chooser are copied into their folders.
  TakeDroppedFiles(*shell_.main());
  TakeDroppedFiles(play_.Chooser());
  services_.AttachMainWindow(shell_.main(), shell_.main());
  play_.AttachAutoDelayTimer(*shell_.main()->tmrAutoDelay);
  catch_.AttachAutoDelayTimer(*shell_.main()->tmrAutoDelay);
  // While the splash shows, the play list is read ahead, so that play mode starts at once.
  shell_.WaitForSplash([this] { return play_.Play().ReadPlayListAhead(basPlay::kAheadRows); });
  shell_.ShowMainWindow();
  // Whatever changed in the media folders while the program was not running is found now,
  // in the background.
  FollowFolders();
  // The chords are registered on the toolbar window.
  hotkeys_.Start(*shell_.main());
  config_.ShowWizardIfDue();
  help_.ShowTipAtStartup();

  services_.Rand().SeedFromTimeOfDay();
  return true;
}

}  // namespace elark
