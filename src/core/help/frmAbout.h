#pragma once
#include <functional>
#include <string>

#include "core/services/Roles.h"
#include "core/ui/Form.h"

namespace elark {

// The about window: title, version and platform, description, the web address as a link, credits.
class frmAbout : public Form {
 public:
  // openWebPage opens an address for the link.
  frmAbout(PortsRole& ports, std::function<void(const std::string&)> openWebPage);

  PictureBox* picIcon;
  Label* lblTitle;
  Label* lblVersion;
  Label* lblPlatform;  // the platform the program is built for, beside the version
  Label* lblDescription;
  Label* lblHomepage;
  Line* lineDivider1;  // lineDivider(1): upper, grey half of the etched divider
  Line* lineDivider0;  // lineDivider(0): lower, white half
  Label* lblCredits;
  Button* cmdOK;

  static std::string Credits();
  static std::string Greetings();

  void Form_Load() override;
  void cmdOK_Click();
  void lblHomepage_Click();
  void picIcon_MouseDown(int button, int shift, int x, int y);

 private:
  std::function<void(const std::string&)> openWebPage_;
};

}  // namespace elark
