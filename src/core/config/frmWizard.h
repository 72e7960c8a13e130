#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "core/config/ConfigurationEditor.h"
#include "core/services/Roles.h"
#include "core/ui/Form.h"

namespace elark {

// The quick start wizard: four steps through the settings that matter most. Each step's
// work runs when Next leaves it, through the configuration editor and the folder picker
// (shown over the wizard); closing the wizard stores the whole configuration.
class frmWizard : public Form {
 public:
  static constexpr int kSteps = 4;

  // startMirc starts mIRC at a path unless it runs already (the shell's StartMirc).
  frmWizard(PortsRole& ports, MessagesRole& messages, SettingsRole& settings, ConfigurationEditor& editor,
            std::function<void(const std::string&)> startMirc);

  Image* imgWizard;
  std::array<PictureBox*, kSteps + 1> picStep{};  // 1 to 4
  // Step 1
  Label* lblWizardInfo;
  Label* lblmIRCInfo;
  Label* lblmIRCFound;  // where mIRC was found, when it was
  // Step 2
  Label* lblMediaTypeInfo;
  std::array<CheckBox*, 2> chkUseType{};  // .WAV, .MID
  Label* lblCreateDatabaseInfo;
  CheckBox* chkCreateDatabase;
  // Step 3
  std::array<Label*, 3> lblmIRCConfig{};
  Label* lblDDEInfo;    // how to switch mIRC's DDE server on
  Button* cmdTestLink;
  Label* lblDDEState;   // what the last test of the link found
  // Step 4
  Label* lblStructureInfo;
  Label* lblConclusion;

  Line* linDivider;
  Button* cmdBack;
  Button* cmdNext;
  Button* cmdFinish;

  int CurrentStep = 0;

  // Once closed: whether "Create the database." was ticked at the close.
  bool CreateDatabaseChosen() const { return createDatabase_; }

  void MoveStep(int delta);
  void CompleteStep(int step);
  // Looks for mIRC's folder and says on step 1 where it was found; "" when nowhere.
  std::string FindMirc();
  // Tries the link to mIRC without a message and says on step 3 whether it works.
  void TestLink();

  void Form_Load() override;
  void Form_QueryUnload(CloseReason reason, bool& cancel) override;
  void Form_Unload(bool& cancel) override;
  void cmdBack_Click();
  void cmdNext_Click();
  void cmdFinish_Click();
  void chkUseType_Click();
  void cmdTestLink_Click();

 private:
  // Runs one piece of a step's work; a failure is told and the wizard goes on.
  void Guarded(const std::function<void()>& work);

  // The folder picker over the wizard, opened at startFolder when one is given: the
  // folder, or nothing.
  std::optional<std::string> PickFolder(const std::string& caption, const std::string& startFolder = "");

  PortsRole& ports_;
  MessagesRole& messages_;
  SettingsRole& settings_;
  ConfigurationEditor& editor_;
  std::function<void(const std::string&)> startMirc_;
  bool createDatabase_ = false;
};

}  // namespace elark
