#include "core/shell/frmMain.h"

#include "core/AppInfo.h"
#include "core/ports/WindowSystem.h"
#include "core/services/Roles.h"
#include "core/shell/ShellController.h"
#include "core/ui/ResourceIds.h"

namespace elark {

frmMain::frmMain(PortsRole& ports, MessagesRole& messages, SettingsRole& settings, ShellController& shell,
                 const CommandTable& commands)
    : Form(ports.Windows(), "frmMain"),
      ports_(ports),
      messages_(messages),
      settings_(settings),
      shell_(shell) {
  SetBorderStyle(BorderStyle::FixedSingle);
  SetMinButton(true);
  SetMaxButton(false);
  SetShowInTaskbar(true);
  // It lies in the top band: the program's other windows open beside it, never over it.
  SetKeptUncovered(true);
  SetIcon(ELARK_RES_ICON);
  SetCaption(kAppTitle);

  tbarMain = Add<Toolbar>("tbarMain", 0, 0, 0, 0);
  tbarMain->SetAlignTop(true);
  ImageList images;
  images.bitmapResource = ELARK_RES_TOOLBAR;
  images.disabledBitmapResource = ELARK_RES_TOOLBAR_DISABLED;
  images.count = ELARK_TOOLBAR_IMAGES;
  images.maskColour = 0xC0C0C0;
  tbarMain->SetImages(images);
  // A separator stands between two rows whose places in the full toolbar have one
  // between them.
  int last = 0;
  for (const Command& row : commands.Rows()) {
    const int place = int(row.id);
    if (last != 0 && place > last + 1) tbarMain->AddSeparator();
    ToolbarButton& b = tbarMain->AddButton(row.key, row.toolTip, row.picture);
    b.SetCommandId(place);  // the platform and the tests know a button by its place in the full toolbar
    b.SetEnabled(row.gate == ButtonGate::Always);
    last = place;
  }
  tbarMain->OnButtonClick = [this](ToolbarButton& b) { tbarMain_ButtonClick(b); };

  tmrAutoDelay = AddTimer("tmrAutoDelay", 1000, true);
  tmrCheckDDELink = AddTimer("tmrCheckDDELink", 2000, true);
  tmrCheckDDELink->OnTimer = [this] { tmrCheckDDELink_Timer(); };

  lblDDE = Add<Label>("lblDDE", 0, 0, 0, 0, "This label used for DDE communication with mIRC.");
  lblDDE->SetVisible(false);
}

ToolbarButton* frmMain::Button(ButtonId id) {
  return tbarMain->ButtonByCommandId(int(id));
}

const ToolbarButton* frmMain::Button(ButtonId id) const { return const_cast<frmMain*>(this)->Button(id); }

bool frmMain::Enabled(ButtonId id) const {
  const ToolbarButton* b = Button(id);
  return b && b->Enabled();
}

void frmMain::SetEnabled(ButtonId id, bool enabled) {
  if (ToolbarButton* b = Button(id)) b->SetEnabled(enabled);
}

bool frmMain::Pressed(ButtonId id) const {
  const ToolbarButton* b = Button(id);
  return b && b->Pressed();
}

void frmMain::SetPressed(ButtonId id, bool pressed) {
  if (ToolbarButton* b = Button(id)) b->SetPressed(pressed);
}

void frmMain::Form_Load() {
  SetCaption(kAppTitle);
  SetHeight(780);
  SetWidth(ScreenMetrics::ScaledTwips(606));
  // Inside, exactly the toolbar with every button, its pictures drawn for the display's scale.
  const TwipSize bar = IdealSize(*tbarMain), frame = FrameSize();
  if (bar.width > 0) {
    SetWidth(bar.width + frame.width);
    SetHeight(bar.height + frame.height);
  }
  WindowPlacement w{double(Left()), double(Top()), double(Width()), double(Height()), false};
  settings_.Registry().RestoreWindowPlacement(w, "Main", false);
  Move(int(w.Left), int(w.Top), Width(), Height());
  tbarMain->SetFlat(true);
  ports_.Mirc().ConnectMirc(true);
}

void frmMain::Form_QueryUnload(CloseReason reason, bool& cancel) {
  if (messages_.RefuseAbnormalClose(reason))
    cancel = true;
  else if (shell_.DeferCloseWhileBusy()) cancel = true;
}

void frmMain::Form_Unload(bool& /*cancel*/) { shell_.MainWindowClosing(); }

// Each button's command id is its place in the full toolbar, which is its row's ButtonId.
void frmMain::tbarMain_ButtonClick(ToolbarButton& button) { shell_.Dispatch(ButtonId(button.CommandId())); }

void frmMain::tmrCheckDDELink_Timer() { shell_.CheckMircLink(); }

}  // namespace elark
