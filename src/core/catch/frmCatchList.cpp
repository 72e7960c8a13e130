#include "core/catch/frmCatchList.h"

#include <exception>
#include <string_view>

#include "core/AppInfo.h"
#include "core/Failures.h"
#include "core/catch/CatchController.h"
#include "core/services/Roles.h"
#include "core/shared/basUtils.h"
#include "core/ui/ResourceIds.h"
#include "core/ui/Scopes.h"
#include "text/Text.h"

namespace elark {

namespace {
constexpr int kEscape = 27;
}

frmCatchList::frmCatchList(PortsRole& ports, MessagesRole& messages, SettingsRole& settings, MainWindowRole& mainWindow,
                           StateRole& state, CatchController& owner)
    : Form(ports.Windows(), "frmCatchList"),
      ports_(ports),
      messages_(messages),
      settings_(settings),
      mainWindow_(mainWindow),
      state_(state),
      owner_(owner),
      reader_(ports.Files()) {
  SetCaption("Catch List");
  SetIcon(ELARK_RES_ICON);
  SetBorderStyle(BorderStyle::Sizable);
  SetMaxButton(false);
  SetKeyPreview(true);
  Move(0, 0, 6000, 4380);

  lstCatchList = Add<ListBox>("lstCatchList", 0, 0, 6000, 4380);
  lstCatchList->SetMultiSelect(MultiSelect::Extended);
  lstCatchList->OnDblClick = [this] { lstCatchList_DblClick(); };

  tmrCatch = AddTimer("tmrCatch", 5000, false);
  tmrCatch->OnTimer = [this] { ReadCatchLog(); };
  tmrUpdate = AddTimer("tmrUpdate", 250, false);
  tmrUpdate->OnTimer = [this] { UpdateCatchCaptions(); };
}

void frmCatchList::ShowSounds(CaughtSounds& sounds) {
  ListBox& list = *lstCatchList;
  // The list holds no lines: it draws each from its entry and keeps the user's selection
  // in the entries' own flags, so it is told only where the entries changed.
  list.ShowItemsOf(
      sounds.Count(), [&sounds](int i) { return std::string_view(sounds.Entries()[size_t(i)].Text()); }, nullptr,
      &sounds.Choices());
  sounds.SetOnChanged([&list, &sounds](const CaughtSounds::Change& change) {
    using K = CaughtSounds::Change::Kind;
    switch (change.kind) {
      case K::Added: list.ItemInsertedAt(change.index); break;
      case K::Removed: list.ItemRemovedAt(change.index); break;
      case K::Reset: list.ShowCount(sounds.Count()); break;
      case K::Selection: list.ChoiceShown(change.index); break;
    }
  });
}

void frmCatchList::Form_Load() {
  WindowPlacement w{double(Left()), double(Top()), double(Width()), double(Height()), false};
  settings_.Registry().RestoreWindowPlacement(w, "CatchList", true);
  Move(int(w.Left), int(w.Top), int(w.Width), int(w.Height));
  Layout();
}

void frmCatchList::Layout() { lstCatchList->Move(0, 0, ScaleWidth(), ScaleHeight()); }

void frmCatchList::Form_Resize() {
  if (GetWindowState() == WindowState::Normal) Layout();
}

void frmCatchList::Form_KeyPress(int& keyAscii) {
  if (keyAscii == kEscape) SetWindowState(WindowState::Minimized);
}

void frmCatchList::Form_QueryUnload(CloseReason reason, bool& cancel) {
  if (messages_.RefuseAbnormalClose(reason)) cancel = true;
}

void frmCatchList::Form_Unload(bool& cancel) {
  if (state_.ShuttingDown()) {
    WindowPlacement w{double(Left()), double(Top()), double(Width()), double(Height()),
                      GetWindowState() == WindowState::Minimized};
    IgnoreFailureOf("the program ends either way; an unsaved place only costs the window its place",
                    [&] { settings_.Registry().SaveWindowPlacement(w, "CatchList", true); });
    return;
  }
  // The close box only hides the list: it lives until the program ends.
  owner_.ToggleCatchList();
  cancel = true;
}

void frmCatchList::lstCatchList_DblClick() { owner_.List().ProcessSelectedSounds(true); }

void frmCatchList::ReadCatchLog() {
  // A question of this read lets the timer tick again; one read at a time.
  if (reading_) return;
  EventsHeld reading(reading_);
  const std::string log = settings_.LogFilePath();
  IgnoreFailureOf("nothing is reported; the lines not processed are read at the next tick", [&] {
    std::optional<CatchWork::Scope> working;
    reader_.Read(log, [&](const std::string& line) {
      if (!working) working.emplace(owner_.Work(), CatchWork::Kind::Reading);
      const std::optional<CatchLogEvent> e = ParseCatchLogLine(line);
      if (!e) return;  // blank, unsplittable or not from mIRC: passed over without a word
      if (e->kind == "NOSOUND") AddCaughtSound(e->nick, e->file);
      else OfferRetry(e->nick, e->file);
    });
  });
}

void frmCatchList::AddCaughtSound(const std::string& nick, const std::string& file) {
  const Settings& s = settings_.Live();
  const std::string path = LocateMediaFile(file, s.MediaTypes, ports_.Dialog());
  // No media type for it: the user has been told, and nothing here could play it.
  if (path.empty()) return;
  if (ports_.Files().FileExists(path)) {
    // The database keeps its names in lower case.
    if (s.Delegate == 1 && !IsMircNativeType(file)) owner_.PlayLocally(LowerCaseName(file));
    return;
  }
  if (!owner_.Sounds().Add(CaughtSound{nick, file})) return;
  // While a command works through the selection the user made, the selection is left
  // as it is; the command puts it right when it ends.
  if (!owner_.List().Busy()) owner_.List().NormaliseCatchSelection();
}

void frmCatchList::OfferRetry(const std::string& nick, const std::string& file) {
  const std::string text = file + "\nfrom\n" + nick + "\ndid not complete.  Request this file again?";
  if (messages_.Message(text, MsgIcon::Question, "", MsgButtons::YesNo) == MsgAnswer::Yes)
    owner_.List().RequestSound(CaughtSound{nick, file});
}

void frmCatchList::UpdateCatchCaptions() {
  const int n = owner_.Sounds().Count();
  const std::string count =
      n == 1 ? std::string("Catch List: 1 File Listed") : "Catch List: " + std::to_string(n) + " Files Listed";
  std::string mine = count, main;
  if (!owner_.Work().Idle()) {
    mine += " [" + owner_.Work().Label() + "]";
    main = kAppTitle + " - Catch List: Working...";
  } else if (n > 0) {
    main = kAppTitle + " - " + count;
  } else {
    main = kAppTitle + " - Catch List: Empty";
  }
  SetCaption(mine);  // each caption is written only when it changes
  if (Form* m = mainWindow_.MainWindow()) m->SetCaption(main);
}

}  // namespace elark
