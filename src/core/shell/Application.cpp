#include "core/shell/Application.h"

#include <algorithm>
#include <cmath>

#include "core/AppInfo.h"
#include "core/database/DatabaseWindows.h"
#include "core/database/basDatabase.h"
#include "core/ports/PlatformError.h"
#include "core/settings/NumberReading.h"

namespace elark {


Application::Application(Platform platform)
    : p_(std::move(platform)),
      screen_(p_.windows),
      registry_(p_.store, p_.dialogs, screen_, p_.appFolder),
      finder_(p_.windows),
      mirc_(p_.dde, finder_, p_.dialogs, [this] { p_.windows.DoEvents(); }, kAppTitle) {}

Application::~Application() = default;

MsgAnswer Application::Message(const std::string& text, MsgIcon icon, const std::string& title, MsgButtons buttons,
                               int defaultButton) {
  return ShowMessage(p_.dialogs, text, icon, title.empty() ? kAppTitle : title, buttons, defaultButton);
}

bool Application::Main() {
  HelpFile = p_.appFolder + "\\" + kAppKey + ".hlp";

  startup = std::make_unique<frmStartup>(p_.windows);
  startup->Show();
  startup->Refresh();

  if (!p_.windows.ClaimSingleInstance(kAppKey + ".SingleCopy")) {
    Message(kAppTitle + " is already running.", MsgIcon::Stop, "Error");
    startup->Unload(CloseReason::ProgramClose);
    return false;
  }

  // The live settings exist from here on.
  registry_.LoadSettings(settings);
  if (settings.AutoStart == 1) StartMirc(settings.Executable);

  SelectAllCategories();
  SelectAllComments();

  progress = std::make_unique<frmProgress>(p_.windows, *this);
  playError = std::make_unique<frmPlayError>(p_.windows);
  main = std::make_unique<frmMain>(p_.windows, *this);
  main->Load();
  databaseWindows = std::make_unique<DatabaseWindows>(*this);

  // The splash closes itself after three seconds; serve events until then.
  while (startup->Loaded()) {
    p_.windows.DoEvents();
    if (startup->Loaded()) p_.windows.Sleep(10);
  }

  main->Show();
  SetMainTopmost(true);

  if (ReadDecimal(registry_.ReadSetting("Options", "Display Wizard")) == 1.0f) {
    registry_.WriteSetting("Options", "Display Wizard", "0");
    ShowWizard();
  }
  if (ReadDecimal(registry_.ReadSetting("Options", "Show Tips at Startup")) == 1.0f) ShowTip();

  p_.random.SeedFromTimeOfDay();
  return true;
}

void Application::StartMirc(const std::string& path) {
  try {
    if (p_.files.FileExists(path)) {
      if (!mirc_.IsMircRunning()) p_.shell.StartProgram(path, true);
    } else {
      Message("The file " + path + " does not exist", MsgIcon::Information, "mIRC Auto-Start");
    }
  } catch (const PlatformError& e) {
    Message(std::string("Unable to start mIRC.") + '\n' + e.what(), MsgIcon::Exclamation, "mIRC Auto-Start");
  }
}

void Application::SelectAllCategories() {
  SelectedCategories.assign(settings.Categories.begin(), settings.Categories.end());
}

void Application::SelectAllComments() {
  SelectedPlayComments = settings.PlayComments;
  SelectedCatchComments = settings.CatchComments;
}

void Application::Dispatch(const std::string& key) {
  if (key == "CONFIG") {
    TogglePlayMode(true);
    ShowConfiguration();
  } else if (key == "CONNECT") {
    mirc_.ConnectMirc(false);
    CheckMircLink();
  } else if (key == "HELP") {
    try {
      p_.shell.OpenHelpContents(HelpFile);
    } catch (const PlatformError& e) {
      Message(e.what(), MsgIcon::None);
    }
  } else if (key == "TIP") {
    ShowTip();
  } else if (key == "ABOUT") {
    ShowAbout();
  } else if (key == "DCREATE") {
    TogglePlayMode(true);
    CreateDatabase();
  } else if (key == "DMAINTAIN") {
    TogglePlayMode(true);
    MaintainDatabase();
    ClearPlayList();
  } else if (key == "DDELETE") {
    TogglePlayMode(true);
    DeleteDatabase();
  } else if (key == "MODE") {
    TogglePlayMode(false);
  } else if (key == "PLAY") {
    main->Button(13).SetEnabled(false);
    CancelAwayMode();
    PlayRandomSound(false);
    main->Button(13).SetEnabled(true);
  } else if (key == "DELETE") {
    DeleteLastPlayed();
  } else if (key == "SELECT") {
    ToggleSoundChooser();
  } else if (key == "NOTES") {
    OpenNotes();
  } else if (key == "PAUSE") {
    TogglePause();
  } else if (key == "AWAY") {
    ToggleAway();
  } else if (key == "LOCAL") {
    ToggleLocalPlay();
  } else if (key == "LOCK") {
    SetChannelLock();
  } else if (key == "SCATEGORY") {
    if (EditSelection(1)) BuildPlayList();
  } else if (key == "SCOMMENT") {
    ShowComments();
  } else if (key == "SHOW") {
    ToggleCatchList();
  } else if (key == "CATCH") {
    ProcessSelectedSounds(true);
  } else if (key == "SKIP") {
    ProcessSelectedSounds(false);
  } else if (key == "REFRESH") {
    RefreshCatchList();
  } else if (key == "CLEAR") {
    ClearCatchList();
  }
}

void Application::TogglePlayMode(bool onlySwitchOff) {
  if (onlySwitchOff && !PlayModeActive) return;
  PlayModeActive = !PlayModeActive;

  if (!PlayModeActive) {
    main->SetCaption(kAppTitle);
    main->EnableButtons(13, 30, false);
    StartCatchTimers(false);
    auto forms = p_.windows.LoadedForms();
    for (auto it = forms.rbegin(); it != forms.rend(); ++it)
      if (*it != main.get()) (*it)->Hide();
    return;
  }

  std::string failure;
  if (settings.AutoCatch == 1 && !PrepareCatchLogFile()) {
    failure = "Unable to create the Auto-Catch Log File.";
  } else {
    if (!OpenDatabase()) {
      PlayModeActive = false;
      return;
    }
    if (tdbMain.RecordCount() == 0) {
      failure = "There are no files in the database to play.";
    } else {
      if (EnsurePlayList()) EnablePlayControls();
      else PlayModeActive = false;
      return;
    }
  }
  Message(failure, MsgIcon::Stop, "Error");
  PlayModeActive = false;
}

void Application::EnablePlayControls() {
  main->EnableButtons(13, 16, true);
  if (settings.Timed == 1) {
    main->tmrAutoDelay->Tag = "5";
    main->EnableButtons(18, 19, true);
  }
  main->EnableButtons(20, 24, true);
  if (settings.AutoCatch == 1) {
    StartCatchTimers(true);
    main->Button(26).SetEnabled(true);
  }
}

bool Application::PrepareCatchLogFile() {
  try {
    if (p_.files.CanOpenForRead(settings.LogFile)) return true;
    p_.files.CreateEmptyFile(settings.LogFile);
    p_.files.Delete(settings.LogFile);
    return true;
  } catch (const PlatformError&) {
    return false;
  }
}

void Application::ToggleSoundChooser() {
  Form* chooser = SoundChooserWindow();
  if (!chooser) return;
  if (chooser->Visible()) {
    chooser->Hide();
  } else {
    chooser->Show();
    if (Control* box = chooser->Find("txtSelect")) box->SetFocus();
  }
}

void Application::ToggleCatchList() {
  Form* list = CatchListWindow();
  if (!list) return;
  list->SetVisible(!list->Visible());
  main->EnableButtons(27, 30, list->Visible());
  if (list->Visible() && list->GetWindowState() == WindowState::Minimized) list->SetWindowState(WindowState::Normal);
}

void Application::ShowModal(Form& window) {
  SetMainTopmost(false);
  window.ShowModal();
  SetMainTopmost(true);
}

void Application::SetMainTopmost(bool onTop) {
  const ScreenMetrics m = p_.windows.Metrics();
  PixelRect r;
  r.left = int(std::lround(double(main->Left()) / m.twipsPerPixelX));
  r.width = int(std::lround(double(main->Width()) / m.twipsPerPixelX));
  r.top = int(std::lround(double(main->Top()) / m.twipsPerPixelY));
  r.height = int(std::lround(double(main->Height()) / m.twipsPerPixelY));
  p_.windows.SetTopmost(*main, onTop, r);
}

void Application::RefuseAbnormalClose() {
  Message("Please exit this application normally.", MsgIcon::Exclamation);
}

void Application::MainWindowClosing() {
  TogglePlayMode(true);
  main->SetCaption("Closing - " + main->Caption());
  try {
    WindowPlacement w{double(main->Left()), double(main->Top()), double(main->Width()), double(main->Height()),
                      main->GetWindowState() == WindowState::Minimized};
    registry_.SaveWindowPlacement(w, "Main", false);
  } catch (const PlatformError&) {
    // The program ends either way; an unsaved position only costs its place.
  }
  if (mirc_.IsMircLinked()) {
    try {
      ShowProgress("Please wait while " + kAppTitle + " closes");
      mirc_.DisconnectMirc();
    } catch (const PlatformError&) {
    }
    p_.windows.Sleep(2000);
    CloseProgress();
  }
  ShutDown();
}

void Application::ShutDown() {
  p_.shell.QuitHelp(HelpFile);
  ShuttingDown = true;
  auto forms = p_.windows.LoadedForms();
  for (auto it = forms.rbegin(); it != forms.rend(); ++it)
    if (*it != main.get()) (*it)->Unload(CloseReason::ProgramClose);
  p_.windows.Quit(0);
}

void Application::ShowProgress(const std::string& text) {
  if (!progress->Visible()) progress->Show();
  progress->lblProgress->SetCaption(text);
  progress->Refresh();
}

void Application::CloseProgress() {
  if (progress->Loaded()) progress->Unload(CloseReason::ProgramClose);
}

void Application::ShowPlayError(const std::string& text) { playError->ShowText(text); }

void Application::CheckMircLink() { main->Button(2).SetPressed(mirc_.CheckMircLink()); }

bool Application::OpenDatabase() { return ::elark::OpenDatabase(*this); }

void Application::CreateDatabase() { ::elark::CreateDatabase(*this); }
void Application::MaintainDatabase() { ::elark::MaintainDatabase(*this); }
void Application::DeleteDatabase() { ::elark::DeleteDatabase(*this); }

void Application::CloseDatabase() { ::elark::CloseDatabase(*this); }

}  // namespace elark
