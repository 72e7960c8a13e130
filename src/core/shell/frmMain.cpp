#include "core/shell/frmMain.h"

#include "core/AppInfo.h"
#include "core/ports/WindowSystem.h"
#include "core/shell/Application.h"
#include "core/ui/ResourceIds.h"

namespace elark {

namespace {
struct ButtonRow {
  const char* key;  // nullptr: a separator
  const char* toolTip;
  int image;
};
// Numbered from 1 in this order; other code addresses the buttons by number.
const ButtonRow kButtons[] = {
    {"CONFIG", "Configure...", 1},
    {"CONNECT", "Connect to mIRC", 2},
    {"HELP", "Help Contents", 4},
    {"TIP", "Tip of the Day...", 5},
    {"ABOUT", "About...", 6},
    {nullptr, nullptr, 0},
    {"DCREATE", "Create Database", 7},
    {"DMAINTAIN", "Maintain Database...", 8},
    {"DDELETE", "Delete Database", 9},
    {nullptr, nullptr, 0},
    {"MODE", "Toggle Play Mode", 10},
    {nullptr, nullptr, 0},
    {"PLAY", "Play Random Sound", 11},
    {"DELETE", "Delete Last Sound Played", 12},
    {"SELECT", "Select Sound to Play", 13},
    {"NOTES", "Notes", 14},
    {nullptr, nullptr, 0},
    {"PAUSE", "Pause Auto-Play", 15},
    {"AWAY", "Set Away", 16},
    {"LOCAL", "Local Play", 17},
    {"LOCK", "Channel Lock", 18},
    {nullptr, nullptr, 0},
    {"SCATEGORY", "Select Categories to Play...", 19},
    {"SCOMMENT", "Select Comments to Display...", 20},
    {nullptr, nullptr, 0},
    {"SHOW", "Show Catch List", 21},
    {"CATCH", "Catch Sounds", 22},
    {"SKIP", "Skip Sounds", 23},
    {"REFRESH", "Refresh Catch List", 24},
    {"CLEAR", "Clear Catch List", 25},
};
}  // namespace

frmMain::frmMain(WindowSystem& windows, Application& app) : Form(windows, "frmMain"), app_(app) {
  SetBorderStyle(BorderStyle::FixedSingle);
  SetMinButton(true);
  SetMaxButton(false);
  SetShowInTaskbar(true);
  SetIcon(ELARK_RES_ICON);
  SetCaption(kAppTitle);

  tbarMain = Add<Toolbar>("tbarMain", 0, 0, 0, 0);
  tbarMain->SetAlignTop(true);
  ImageList images;
  images.bitmapResource = ELARK_RES_TOOLBAR;
  images.count = ELARK_TOOLBAR_IMAGES;
  images.maskColour = 0xC0C0C0;
  tbarMain->SetImages(images);
  for (const auto& row : kButtons) {
    if (row.key) tbarMain->AddButton(row.key, row.toolTip, row.image);
    else tbarMain->AddSeparator();
  }
  EnableButtons(13, 30, false);
  tbarMain->OnButtonClick = [this](ToolbarButton& b) { tbarMain_ButtonClick(b); };

  tmrAutoDelay = AddTimer("tmrAutoDelay", 1000, true);
  tmrAutoDelay->Tag = "-1";
  tmrAutoDelay->OnTimer = [this] { tmrAutoDelay_Timer(); };
  tmrCheckDDELink = AddTimer("tmrCheckDDELink", 2000, true);
  tmrCheckDDELink->OnTimer = [this] { tmrCheckDDELink_Timer(); };

  lblDDE = Add<Label>("lblDDE", 0, 0, 0, 0, "This label used for DDE communication with mIRC.");
  lblDDE->SetVisible(false);
}

void frmMain::EnableButtons(int from, int to, bool enabled) {
  for (int n = from; n <= to; ++n) Button(n).SetEnabled(enabled);
}

void frmMain::Form_Load() {
  SetCaption(kAppTitle);
  const ScreenMetrics m = Windows().Metrics();
  SetHeight(780);
  SetWidth(606 * m.twipsPerPixelX);
  WindowPlacement w{double(Left()), double(Top()), double(Width()), double(Height()), false};
  app_.Registry().RestoreWindowPlacement(w, "Main", false);
  Move(int(w.Left), int(w.Top), Width(), Height());
  tbarMain->SetFlat(true);
  app_.Mirc().ConnectMirc(true);
}

void frmMain::Form_QueryUnload(CloseReason reason, bool& cancel) {
  if (IsAbnormalClose(reason)) {
    app_.RefuseAbnormalClose();
    cancel = true;
  }
}

void frmMain::Form_Unload(bool& /*cancel*/) { app_.MainWindowClosing(); }

void frmMain::tbarMain_ButtonClick(ToolbarButton& button) { app_.Dispatch(button.Key()); }

void frmMain::tmrAutoDelay_Timer() { app_.AutoDelayTick(); }

void frmMain::tmrCheckDDELink_Timer() { app_.CheckMircLink(); }

}  // namespace elark
