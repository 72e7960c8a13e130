#pragma once
#include <string>
#include <vector>

#include "core/services/Roles.h"
#include "core/ui/Form.h"

namespace elark {

// The tip of the day: one hint at a time from a fixed list, rotating across runs through
// the stored "CurrentTip".
class frmTip : public Form {
 public:
  explicit frmTip(PortsRole& ports, SettingsRole& settings);

  static constexpr int kTipCount = 18;

  PictureBox* picTipoftheDay;
  Image* imgTip;
  Label* lblDidyouknow;
  Label* lblTipText;
  Button* cmdOK;
  Button* cmdNextTip;
  CheckBox* chkLoadTipsAtStartup;

  // The tips, numbered from 1; filled when the window is loaded.
  const std::vector<std::string>& TipList() const { return tipList_; }
  void LoadTipList();
  // Shows the tip that "CurrentTip" names and stores the number of the next one.
  void ShowNextTip();

  void Form_Load() override;
  void cmdOK_Click();
  void cmdNextTip_Click();
  void chkLoadTipsAtStartup_Click();

 private:
  SettingsRole& settings_;
  std::vector<std::string> tipList_;
  bool loading_ = false;
};

}  // namespace elark
