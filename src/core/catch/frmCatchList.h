#pragma once
#include <string>

#include "core/catch/CatchLog.h"
#include "core/services/Roles.h"
#include "core/ui/Form.h"

namespace elark {

class CatchController;
class CaughtSounds;

// "Catch List": the sounds others played that this user lacks. Loaded hidden at start
// and kept until the end; its timers read the auto-catch log and keep the captions.
class frmCatchList : public Form {
 public:
  frmCatchList(PortsRole& ports, MessagesRole& messages, SettingsRole& settings, MainWindowRole& mainWindow,
               StateRole& state, CatchController& owner);

  ListBox* lstCatchList;
  Timer* tmrCatch;   // reads the log
  Timer* tmrUpdate;  // writes the captions

  // The list shows these entries from now on, drawn from them, and keeps the user's
  // selection in them.
  void ShowSounds(CaughtSounds& sounds);
  void ReadCatchLog();
  void UpdateCatchCaptions();
  // A sound nick played that mIRC could not find: listed unless the user has it.
  void AddCaughtSound(const std::string& nick, const std::string& file);
  // A transfer from nick that failed: asks whether to request it again.
  void OfferRetry(const std::string& nick, const std::string& file);

  CatchLogReader& Reader() { return reader_; }

  void Form_Load() override;
  void Form_Resize() override;
  void Form_KeyPress(int& keyAscii) override;
  void Form_QueryUnload(CloseReason reason, bool& cancel) override;
  void Form_Unload(bool& cancel) override;
  void lstCatchList_DblClick();

 private:
  void Layout();

  PortsRole& ports_;
  MessagesRole& messages_;
  SettingsRole& settings_;
  MainWindowRole& mainWindow_;
  StateRole& state_;
  CatchController& owner_;
  CatchLogReader reader_;
  bool reading_ = false;
};

}  // namespace elark
