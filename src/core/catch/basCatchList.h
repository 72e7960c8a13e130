#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/catch/CatchWork.h"
#include "core/catch/CaughtSounds.h"
#include "core/services/Roles.h"

namespace elark {

class Timer;

// The Catch List's operations from the toolbar: requesting, skipping, refreshing and
// clearing the caught sounds, and the get request for one of them.
class basCatchList {
 public:
  // sounds: the caught entries (shown in the window's list); work: what the window's caption says is under way.
  basCatchList(PortsRole& ports, MessagesRole& messages, SettingsRole& settings, CaughtSounds& sounds,
               CatchWork& work);

  // The main window's auto-play timer, held while a request goes out.
  Timer* autoDelay = nullptr;
  // A random catch comment of the selection ("" when none is selected).
  std::function<std::string()> randomCatchComment;

  // Requests (request) or drops the selected entries; asks before a sixth request.
  void ProcessSelectedSounds(bool request);
  // A hotkey's "CATCH": requests the selected entries, or the first when none is.
  void CatchSelectedOrFirst();
  // Drops the entries whose files are now there.
  void RefreshCatchList();
  // Files now in the database by their keys (the live library added them): their entries
  // leave, quietly. Nothing leaves while another operation walks the list.
  void SoundsArrived(const std::vector<std::string>& keys);
  // Asks, then empties the list.
  void ClearCatchList();
  // Sends "!nick file" (and a catch comment) to mIRC; false after telling the user
  // that it failed.
  bool RequestSound(const CaughtSound& sound);
  // A single selection (or none) goes back to the first entry.
  void NormaliseCatchSelection();

  // Whether one of the operations above is under way (a request lets events run).
  bool Busy() const { return busy_ > 0; }

 private:
  // Beeps while another operation walks the list and tells of an empty list; true when
  // the list can be worked on.
  bool ListReady();

  PortsRole& ports_;
  MessagesRole& messages_;
  SettingsRole& settings_;
  CaughtSounds& sounds_;
  CatchWork& work_;
  int busy_ = 0;
};

}  // namespace elark
