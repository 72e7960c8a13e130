#include "core/catch/basCatchList.h"

#include <exception>
#include <vector>

#include "core/Failures.h"
#include "core/services/Roles.h"
#include "core/shared/basUtils.h"
#include "core/ui/Controls.h"
#include "core/ui/Scopes.h"
#include "text/Text.h"

namespace elark {

namespace {

const char* const kEmptyList = "The Catch List does not contain any sounds.";

}  // namespace

basCatchList::basCatchList(PortsRole& ports, MessagesRole& messages, SettingsRole& settings, CaughtSounds& sounds,
                           CatchWork& work)
    : ports_(ports), messages_(messages), settings_(settings), sounds_(sounds), work_(work) {}

void basCatchList::ProcessSelectedSounds(bool request) {
  // A command pressed while a request lets events run would walk the same entries.
  if (Busy()) {
    ports_.Dialog().Beep();
    return;
  }
  CountedScope running(busy_);
  CatchWork::Scope working(work_, CatchWork::Kind::Processing);
  // The entries are those the user selected when the command came: a line caught
  // while a request or the flood question lets events run may add entries and move
  // the selection, and must not change what is requested.
  const std::vector<CaughtSound> chosen = sounds_.Selected();
  int sent = 0;
  for (std::size_t k = 0; k < chosen.size(); ++k) {
    const CaughtSound& entry = chosen[k];
    if (!sounds_.Listed(entry)) continue;  // gone meanwhile: nothing to request or drop
    if (!request) {
      sounds_.Remove(entry);
      continue;
    }
    if (!RequestSound(entry)) return;
    sounds_.Remove(entry);
    ++sent;
    if (sent == 5 && k + 1 < chosen.size()) {
      const MsgAnswer a = messages_.Message("Are you sure you want to flood the channel?", MsgIcon::Question,
                                            "Flood Confirmation", MsgButtons::YesNo, 2);
      if (a != MsgAnswer::Yes) break;
    }
  }
  NormaliseCatchSelection();
}

void basCatchList::CatchSelectedOrFirst() {
  if (!Busy() && sounds_.Count() > 0 && sounds_.SelCount() == 0) sounds_.SetSelected(0, true);
  ProcessSelectedSounds(true);
}

bool basCatchList::ListReady() {
  if (Busy()) {
    ports_.Dialog().Beep();
    return false;
  }
  if (sounds_.Count() == 0) {
    messages_.Message(kEmptyList, MsgIcon::Exclamation);
    return false;
  }
  return true;
}

void basCatchList::RefreshCatchList() {
  if (!ListReady()) return;
  CountedScope running(busy_);
  CatchWork::Scope working(work_, CatchWork::Kind::Refreshing);
  IgnoreFailureOf("the walk ends where a file could not be checked; the entries left stay listed", [&] {
    const Settings& s = settings_.Live();
    int i = 0;
    while (i < sounds_.Count()) {
      const std::string path = LocateMediaFile(std::string(sounds_.Entries()[size_t(i)].File()), s.MediaTypes, ports_.Dialog());
      // A type no longer configured cannot be caught here: it goes as a present one does.
      if (path.empty() || ports_.Files().FileExists(path))
        sounds_.RemoveAt(i);
      else ++i;
    }
    messages_.Message("Catch List successfully refreshed.", MsgIcon::Information);
  });
}

void basCatchList::SoundsArrived(const std::vector<std::string>& keys) {
  if (busy_ > 0 || keys.empty() || sounds_.Count() == 0) return;
  std::vector<CaughtSound> arrived;
  for (const CaughtSound& sound : sounds_.Entries())
    for (const std::string& key : keys)
      if (EqualsNoCase(sound.File(), key)) {
        arrived.push_back(sound);
        break;
      }
  for (const CaughtSound& sound : arrived) sounds_.Remove(sound);
}

void basCatchList::ClearCatchList() {
  if (!ListReady()) return;
  CountedScope running(busy_);
  // Yes clears what the user saw listed; what is caught while the question is open stays.
  const std::vector<CaughtSound> listed = sounds_.Entries();
  if (messages_.Message("Clear the Catch List?", MsgIcon::Question, "", MsgButtons::YesNo) == MsgAnswer::Yes)
    for (const CaughtSound& sound : listed) sounds_.Remove(sound);
}

bool basCatchList::RequestSound(const CaughtSound& sound) {
  // The auto-play countdown waits while the request goes out.
  const bool wasRunning = autoDelay && autoDelay->Enabled();
  if (autoDelay) autoDelay->SetEnabled(false);
  bool sent = true;
  try {
    std::string request = "!";
    request += sound.Text();
    if (settings_.Live().RandomCatchComment == 1 && randomCatchComment) {
      const std::string comment = randomCatchComment();
      if (!comment.empty()) request += " " + comment;
    }
    ports_.Mirc().SendMircCommand(OneCommandLine(request));
  } catch (const std::exception&) {
    sent = false;
    messages_.Message("Unable to catch sound.  mIRC DDE Link may have been lost.", MsgIcon::Stop, "Error");
  }
  if (autoDelay) autoDelay->SetEnabled(wasRunning);
  return sent;
}

void basCatchList::NormaliseCatchSelection() {
  const int n = sounds_.Count();
  if (n == 0 || sounds_.SelCount() > 1) return;
  for (int i = 0; i < n; ++i)
    if (sounds_.IsSelected(i)) sounds_.SetSelected(i, false);
  sounds_.SetSelected(0, true);
}

}  // namespace elark
