#pragma once
#include "core/ui/Form.h"

namespace elark {

// The splash window: no title bar, centred, closes itself after three seconds.
class frmStartup : public Form {
 public:
  explicit frmStartup(WindowSystem& windows);

  Frame* fraStartup;
  Image* imgLogo;
  Label* lblProductName;
  Label* lblVersion;
  Label* lblPlatform;
  Label* lblCopyright;
  Timer* tmrUnload;

  void Form_Load() override;
  void tmrUnload_Timer();
};


}  // namespace elark
