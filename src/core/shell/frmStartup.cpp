/*
 * Builds the splash window, fills its labels when it loads and closes it from its own timer. The
 * constructor only lays out and styles the controls, while the captions are set in Form_Load.
 * tmrUnload has a 3000 ms interval, and a timer runs only while its form is loaded, so the splash
 * unloads itself about three seconds after loading.
 */
#include "core/shell/frmStartup.h"

#include "core/AppInfo.h"
#include "core/VersionInfo.h"
#include "core/ui/ResourceIds.h"

namespace elark {

frmStartup::frmStartup(WindowSystem& windows) : Form(windows, "frmStartup") {
  SetBorderStyle(BorderStyle::FixedDialog);
  SetTitleBar(false);
  SetControlBox(false);
  SetMinButton(false);
  SetMaxButton(false);
  SetShowInTaskbar(false);
  SetStartUpPosition(StartUpPosition::CenterScreen);
  SetCaption(kAppTitle);
  SetClosesItself(true);
  // Outer size in twips. The frame sits inside it at 120 by 60, and every label and the logo are
  // placed relative to that frame.
  Move(0, 0, 7320, 4260);

  fraStartup = Add<Frame>("fraStartup", 120, 60, 7065, 4050);
  // Passing fraStartup makes the frame the container, so FormLeft of the logo is 120 + 360 = 480.
  imgLogo = Add<Image>("imgLogo", 360, 675, 1590, 2700, {}, fraStartup);
  imgLogo->SetStretch(true);
  imgLogo->SetPicture(ELARK_RES_LOGO);
  lblProductName = Add<Label>("lblProductName", 2520, 840, 4305, 615, {}, fraStartup);
  lblProductName->SetFont("Arial", 26.25, true);
  // A line of its font high at every scale (360 twips cut it at 144 dpi).
  lblVersion = Add<Label>("lblVersion", 2520, 1800, 4305, 420, {}, fraStartup);
  lblVersion->SetFont("Arial", 15.75, true);
  lblPlatform = Add<Label>("lblPlatform", 2520, 2220, 4305, 285, {}, fraStartup);
  lblPlatform->SetFont("Arial", 12, true);
  lblCopyright = Add<Label>("lblCopyright", 2520, 3480, 4305, 255, {}, fraStartup);
  lblCopyright->SetFont("Arial", 8.25, false);
  // Right alignment lines the four texts up on the frame's right side, whatever their length.
  for (Label* l : {lblProductName, lblVersion, lblPlatform, lblCopyright}) l->SetAlignment(Alignment::Right);

  tmrUnload = AddTimer("tmrUnload", 3000, true);
  tmrUnload->OnTimer = [this] { tmrUnload_Timer(); };
}

void frmStartup::Form_Load() {
  lblProductName->SetCaption(kAppTitle);
  // Only the major and minor numbers are shown: 2 and 5 give "Version 2.5".
  lblVersion->SetCaption("Version " + std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor));
  lblPlatform->SetCaption(kPlatformName);
  lblCopyright->SetCaption(ELARK_LEGAL_NOTICE);  // the LegalCopyright of the version information
}

// Unloads with ProgramClose as the close reason.
void frmStartup::tmrUnload_Timer() { Unload(CloseReason::ProgramClose); }

}  // namespace elark
