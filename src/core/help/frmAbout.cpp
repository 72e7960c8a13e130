/*
 * Lays out the about window and fills in its texts each time it loads. The home page label acts as
 * a link: clicking it hides the window, hands the address to the callback given at construction
 * and closes the window. A right click on the icon swaps it for a greeting in the credits, and the
 * next load undoes that.
 */
#include "core/help/frmAbout.h"

#include "core/AppInfo.h"
#include "core/services/Roles.h"
#include "core/ui/ResourceIds.h"

namespace elark {

frmAbout::frmAbout(PortsRole& ports, std::function<void(const std::string&)> openWebPage)
    : Form(ports.Windows(), "frmAbout"), openWebPage_(std::move(openWebPage)) {
  SetCaption("About " + kAppTitle);
  SetDialogFrame();
  SetStartUpPosition(StartUpPosition::CenterScreen);
  SetClientSized(true);
  SetIcon(ELARK_RES_ICON);
  Move(0, 0, 5730, 3555);

  picIcon = Add<PictureBox>("picIcon", 240, 240, 540, 540);
  picIcon->SetAutoSize(true);
  picIcon->SetPicture(ELARK_RES_ICON);
  lblTitle = Add<Label>("lblTitle", 1050, 240, 3885, 481);
  lblTitle->SetFont("MS Sans Serif", 12, true);
  lblVersion = Add<Label>("lblVersion", 1050, 780, 1380, 226);
  lblPlatform = Add<Label>("lblPlatform", 2430, 780, 2505, 226);
  lblDescription = Add<Label>("lblDescription", 1050, 1200, 3885, 226);
  lblDescription->SetFont("MS Sans Serif", 8.25, true);
  lblHomepage = Add<Label>("lblHomepage", 1080, 1680, 3885, 226);
  Font link;
  link.underline = true;
  lblHomepage->SetFont(link);
  lblHomepage->SetForeColor(0xFF0000);  // blue
  // Two lines of one control array, told apart by index; the white one, two wide and 15 lower and
  // further right than the grey one, gives the divider its etched look.
  lineDivider1 = Add<Line>("lineDivider", 0, 0, 0, 0);
  lineDivider1->SetIndex(1);
  lineDivider1->SetEnds(90, 2445, 5654, 2445);
  lineDivider1->SetBorderColor(0x808080);
  lineDivider0 = Add<Line>("lineDivider", 0, 0, 0, 0);
  lineDivider0->SetIndex(0);
  lineDivider0->SetEnds(105, 2460, 5654, 2460);
  lineDivider0->SetBorderColor(0xFFFFFF);
  lineDivider0->SetBorderWidth(2);
  lblCredits = Add<Label>("lblCredits", 120, 2640, 3885, 750);
  cmdOK = Add<Button>("cmdOK", 4245, 3075, 1260, 345, "OK");
  cmdOK->SetDefault(true);
  cmdOK->SetCancel(true);

  cmdOK->OnClick = [this] { cmdOK_Click(); };
  lblHomepage->OnClick = [this] { lblHomepage_Click(); };
  picIcon->OnMouseDown = [this](int button, int shift, int x, int y) { picIcon_MouseDown(button, shift, x, y); };
}

std::string frmAbout::Credits() {
  return std::string("Design and code: the ") + kAppTitle + " authors" + '\n' + "Testing and support: the " +
         kAppTitle + " testers" + '\n' + "See Help File for license";
}

std::string frmAbout::Greetings() {
  return "Greetings to all our friends in the chat channels - thanks for every sound you played!";
}

void frmAbout::Form_Load() {
  SetCaption("About " + kAppTitle);
  lblTitle->SetCaption(kAppTitle);
  lblVersion->SetCaption("Version " + std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor));
  lblPlatform->SetCaption(kPlatformName);
  lblDescription->SetCaption(kAppDescription);  // the FileDescription of the version information
  lblHomepage->SetCaption(kWebAddress);
  // Each opening starts with the icon and the credits, whatever the last one showed.
  picIcon->SetVisible(true);
  lblCredits->SetCaption(Credits());
}

void frmAbout::cmdOK_Click() { Unload(CloseReason::ProgramClose); }

void frmAbout::lblHomepage_Click() {
  // Hidden before the callback so that the window is out of sight while the browser starts; the
  // address is the label's caption, set in Form_Load.
  Hide();
  openWebPage_(lblHomepage->Caption());
  Unload(CloseReason::ProgramClose);
}

void frmAbout::picIcon_MouseDown(int button, int /*shift*/, int /*x*/, int /*y*/) {
  // Only the right button swaps the icon for the greeting; other buttons are ignored.
  if (button != kRightButton) return;
  picIcon->SetVisible(false);
  lblCredits->SetCaption(Greetings());
}

}  // namespace elark
