#include "core/play/frmSelectSound.h"

#include "core/play/PlayController.h"
#include "core/services/PlayList.h"
#include "core/services/Roles.h"
#include "core/ui/Scopes.h"
#include "text/Text.h"

namespace elark {

namespace {
constexpr int kKeyUp = 38;
constexpr int kKeyDown = 40;
constexpr Colour kRed = 0x0000FF;
}  // namespace

frmSelectSound::frmSelectSound(PortsRole& ports, MessagesRole& messages, StateRole& state, PlayController& play)
    : Form(ports.Windows(), "frmSelectSound"), ports_(ports), messages_(messages), state_(state), play_(play) {
  SetCaption("Select Sound to Play");
  SetDialogFrame();
  SetStartUpPosition(StartUpPosition::CenterOwner);
  Move(0, 0, 4125, 5190);
  // The size is that of the inside: with the frame counted in, the Close button falls
  // below the window's edge.
  SetClientSized(true);

  lblFilesInfo = Add<Label>("lblFilesInfo", 225, 150, 690, 240, "Files:");
  lblFilesInfo->SetFont("MS Sans Serif", 9.75);
  lblFiles = Add<Label>("lblFiles", 1200, 150, 690, 240, "0");
  lblFiles->SetFont("MS Sans Serif", 9.75);
  lblFiles->SetAlignment(Alignment::Right);
  lblFiles->SetForeColor(kRed);
  txtSelect = Add<TextBox>("txtSelect", 150, 540, 2490, 390);
  // In the play list's own order, which sorts itself.
  lstSelect = Add<ListBox>("lstSelect", 150, 1050, 2490, 3960);
  cmdPlay = Add<Button>("cmdPlay", 2880, 225, 1095, 375, "&Play");
  cmdPlay->SetDefault(true);
  cmdDetails = Add<Button>("cmdDetails", 2880, 750, 1095, 375, "De&tails...");
  cmdSearch = Add<Button>("cmdSearch", 2880, 1275, 1095, 375, "&Search");
  cmdRefresh = Add<Button>("cmdRefresh", 2880, 4125, 1095, 375, "&Refresh");
  cmdClose = Add<Button>("cmdClose", 2880, 4650, 1095, 375, "Close");
  cmdClose->SetCancel(true);

  txtSelect->OnChange = [this] { txtSelect_Change(); };
  txtSelect->OnKeyDown = [this](int& keyCode, int shift) { txtSelect_KeyDown(keyCode, shift); };
  lstSelect->OnClick = [this] { lstSelect_Click(); };
  lstSelect->OnDblClick = [this] { cmdPlay_Click(); };
  cmdPlay->OnClick = [this] { cmdPlay_Click(); };
  cmdDetails->OnClick = [this] { cmdDetails_Click(); };
  cmdSearch->OnClick = [this] { cmdSearch_Click(); };
  cmdRefresh->OnClick = [this] { cmdRefresh_Click(); };
  cmdClose->OnClick = [this] { cmdClose_Click(); };

  PlayList& list = play_.List();
  list.SetOnChanged([this](PlayList::Change what) { ShowPlayList(what == PlayList::Change::Entries); });
  ShowPlayList(true);
}

frmSelectSound::~frmSelectSound() { play_.List().SetOnChanged(nullptr); }

void frmSelectSound::ShowPlayList(bool entries) {
  const PlayList& list = play_.List();
  EventsHeld showing(showing_);
  if (entries) {
    // The list box holds no names: it draws them from the play list, so a refill of any
    // size is a new count.
    lstSelect->ShowItemsOf(
        list.Count(), [this](int i) { return play_.List().At(i); },
        [this](std::string_view prefix) { return play_.List().FindPrefix(prefix); });
    lblFiles->SetCaption(std::to_string(list.Count()));
  }
  if (lstSelect->ListIndex() != list.Selected()) lstSelect->SetListIndex(list.Selected());
}

std::string frmSelectSound::SelectedName() const { return play_.List().SelectedName(); }

void frmSelectSound::lstSelect_Click() {
  if (showing_) return;
  play_.List().Select(lstSelect->ListIndex());
}

void frmSelectSound::txtSelect_Change() {
  // The first entry from the top that begins with everything typed so far.
  PlayList& list = play_.List();
  list.Select(list.FindPrefix(txtSelect->Text()));
}

void frmSelectSound::txtSelect_KeyDown(int& keyCode, int /*shift*/) {
  // The text box keeps the focus: the arrows move in the list, never the caret.
  PlayList& list = play_.List();
  const int i = list.Selected();
  if (keyCode == kKeyUp) {
    if (i > 0) list.Select(i - 1);
    keyCode = 0;
  } else if (keyCode == kKeyDown) {
    if (i + 1 < list.Count()) list.Select(i + 1);
    keyCode = 0;
  }
}

void frmSelectSound::cmdPlay_Click() {
  play_.Play().CancelAwayMode();
  // The name is taken now: the play lets events run, and a search may replace the list.
  const std::string name = SelectedName();
  if (play_.List().Selected() < 0) {
    ports_.Dialog().Beep();
    return;
  }
  play_.Play().PlayFile(name, false);
}

void frmSelectSound::cmdDetails_Click() {
  const std::string name = SelectedName();
  if (play_.List().Selected() < 0) {
    ports_.Dialog().Beep();
    return;
  }
  play_.ShowDetails(name);
}

void frmSelectSound::cmdSearch_Click() { play_.ShowSearch(); }

void frmSelectSound::cmdRefresh_Click() { play_.Play().BuildPlayList(); }

void frmSelectSound::cmdClose_Click() { Hide(); }

void frmSelectSound::Form_QueryUnload(CloseReason reason, bool& cancel) {
  if (messages_.RefuseAbnormalClose(reason)) cancel = true;
}

void frmSelectSound::Form_Unload(bool& cancel) {
  // The close box only hides the chooser: the play list lives in it.
  if (!state_.ShuttingDown()) {
    cmdClose_Click();
    cancel = true;
  }
}

}  // namespace elark
