#include "core/catch/basCatchList.h"

#include <exception>
#include <vector>

#include "core/shared/basUtils.h"
#include "core/services/Services.h"
#include "core/ui/Controls.h"

namespace elark {

namespace {

const char* const kEmptyList = "The Catch List does not contain any sounds.";

// Counts an operation as under way for as long as it lives.
class Running {
 public:
  explicit Running(int& count) : count_(count) { ++count_; }
  ~Running() { --count_; }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

 private:
  int& count_;
};

// The file name of an entry: everything after its first space.
std::string EntryFile(const std::string& entry) {
  const size_t space = entry.find(' ');
  return space == std::string::npos ? std::string() : entry.substr(space + 1);
}

}  // namespace

basCatchList::basCatchList(Services& services, ListBox& list, std::string& status)
    : services_(services), list_(list), status_(status) {}

bool basCatchList::AnySelected() const { return list_.SelCount() > 0; }

bool basCatchList::Listed(const std::string& entry) const {
  for (int j = 0; j < list_.ListCount(); ++j)
    if (list_.List(j) == entry) return true;
  return false;
}

void basCatchList::RemoveEntry(int i, const std::string& entry) {
  // The events a request lets run may have changed the list under the walk.
  if (i < list_.ListCount() && list_.List(i) == entry) {
    list_.RemoveItem(i);
    return;
  }
  for (int j = 0; j < list_.ListCount(); ++j) {
    if (list_.List(j) == entry) {
      list_.RemoveItem(j);
      return;
    }
  }
}

void basCatchList::ProcessSelectedSounds(bool request) {
  // A command pressed while a request lets events run would walk the same entries.
  if (Busy()) {
    services_.Dialog().Beep();
    return;
  }
  Running running(busy_);
  status_ = "PROCESSING";
  // The entries are those the user selected when the command came: a line caught
  // while a request or the flood question lets events run may add entries and move
  // the selection, and must not change what is requested.
  std::vector<std::string> chosen;
  for (int i = 0; i < list_.ListCount(); ++i)
    if (list_.Selected(i)) chosen.push_back(list_.List(i));
  int sent = 0;
  for (std::size_t k = 0; k < chosen.size(); ++k) {
    const std::string& entry = chosen[k];
    if (!Listed(entry)) continue;  // gone meanwhile: nothing to request or drop
    if (!request) {
      RemoveEntry(0, entry);
      continue;
    }
    if (!RequestSound(entry)) {
      status_.clear();
      return;
    }
    RemoveEntry(0, entry);
    ++sent;
    if (sent == 5 && k + 1 < chosen.size()) {
      const MsgAnswer a = services_.Message("Are you sure you want to flood the channel?", MsgIcon::Question,
                                            "Flood Confirmation", MsgButtons::YesNo, 2);
      if (a != MsgAnswer::Yes) break;
    }
  }
  NormaliseCatchSelection();
  status_.clear();
}

bool basCatchList::ListReady() {
  if (Busy()) {
    services_.Dialog().Beep();
    return false;
  }
  if (list_.ListCount() == 0) {
    services_.Message(kEmptyList, MsgIcon::Exclamation);
    return false;
  }
  return true;
}

void basCatchList::RefreshCatchList() {
  if (!ListReady()) return;
  Running running(busy_);
  status_ = "REFRESH";
  try {
    const Settings& s = services_.settings;
    int i = 0;
    while (i < list_.ListCount()) {
      const std::string path = LocateMediaFile(EntryFile(list_.List(i)), s.MediaTypes, services_.Dialog());
      // A type no longer configured cannot be caught here: it goes as a present one does.
      if (path.empty() || services_.Files().FileExists(path)) list_.RemoveItem(i);
      else ++i;
    }
    services_.Message("Catch List successfully refreshed.", MsgIcon::Information);
  } catch (const std::exception&) {
    // The walk ends where it failed; the entries left stay listed.
  }
  status_.clear();
}

void basCatchList::ClearCatchList() {
  if (!ListReady()) return;
  Running running(busy_);
  if (services_.Message("Clear the Catch List?", MsgIcon::Question, "", MsgButtons::YesNo) == MsgAnswer::Yes)
    list_.Clear();
}

bool basCatchList::RequestSound(const std::string& entry) {
  // The auto-play countdown waits while the request goes out.
  const bool wasRunning = autoDelay && autoDelay->Enabled();
  if (autoDelay) autoDelay->SetEnabled(false);
  bool sent = true;
  try {
    std::string request = "!" + entry;
    if (services_.settings.RandomCatchComment == 1 && randomCatchComment) {
      const std::string comment = randomCatchComment();
      if (!comment.empty()) request += " " + comment;
    }
    services_.Mirc().SendMircCommand(OneCommandLine(request));
  } catch (const std::exception&) {
    sent = false;
    services_.Message("Unable to catch sound.  mIRC DDE Link may have been lost.", MsgIcon::Stop, "Error");
  }
  if (autoDelay) autoDelay->SetEnabled(wasRunning);
  return sent;
}

void basCatchList::NormaliseCatchSelection() {
  const int n = list_.ListCount();
  if (n == 0 || list_.SelCount() > 1) return;
  for (int i = 0; i < n; ++i)
    if (list_.Selected(i)) list_.SetSelected(i, false);
  list_.SetSelected(0, true);
}

}  // namespace elark
