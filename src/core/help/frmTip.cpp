/*
 * Shows the tip of the day and keeps two settings in the Options section: the number of the next
 * tip, and whether tips show at startup. Form_Load ticks the box from the stored setting, fills
 * the list and shows a tip. Every showing, at load or through Next Tip, reads CurrentTip, shows
 * that tip and stores the following number, so the rotation carries over to the next run. The box
 * writes its setting back on each click, except while Form_Load sets it.
 */
#include "core/help/frmTip.h"

#include "core/AppInfo.h"
#include "core/services/Roles.h"
#include "core/settings/NumberReading.h"
#include "core/ui/Scopes.h"
#include "core/ui/ResourceIds.h"

namespace elark {

namespace {
constexpr Colour kWhite = 0xFFFFFF;
const char* const kSection = "Options";
const char* const kCurrentTip = "CurrentTip";
const char* const kShowAtStartup = "Show Tips at Startup";
const char* const kContactAddress = "echolark@example.org";
}  // namespace

frmTip::frmTip(PortsRole& ports, SettingsRole& settings)
    : Form(ports.Windows(), "frmTip"), settings_(settings) {
  SetCaption("Tip of the Day");
  SetDialogFrame();
  SetStartUpPosition(StartUpPosition::CenterScreen);
  SetClientSized(true);
  Move(0, 0, 5310, 3285);

  // The white picture box holds the image and both labels, passed as their parent; the labels get
  // its white back colour so they do not show as patches on it.
  picTipoftheDay = Add<PictureBox>("picTipoftheDay", 120, 120, 3735, 2715);
  picTipoftheDay->SetBackColor(kWhite);
  imgTip = Add<Image>("imgTip", 60, 60, 480, 480, {}, picTipoftheDay);
  imgTip->SetPicture(ELARK_RES_TIP);
  lblDidyouknow = Add<Label>("lblDidyouknow", 540, 180, 2655, 255, "Did you know...", picTipoftheDay);
  lblTipText = Add<Label>("lblTipText", 180, 840, 3255, 1635, {}, picTipoftheDay);
  lblTipText->SetWordWrap(true);
  for (Label* l : {lblDidyouknow, lblTipText}) l->SetBackColor(kWhite);

  cmdOK = Add<Button>("cmdOK", 4080, 120, 1095, 375, "OK");
  cmdOK->SetDefault(true);
  cmdOK->SetCancel(true);
  cmdNextTip = Add<Button>("cmdNextTip", 4080, 600, 1095, 375, "&Next Tip");
  chkLoadTipsAtStartup = Add<CheckBox>("chkLoadTipsAtStartup", 120, 2940, 2655, 285, "&Show Tips at Startup.");

  cmdOK->OnClick = [this] { cmdOK_Click(); };
  cmdNextTip->OnClick = [this] { cmdNextTip_Click(); };
  chkLoadTipsAtStartup->OnClick = [this] { chkLoadTipsAtStartup_Click(); };
}

void frmTip::Form_Load() {
  // Only a stored 1 ticks the box, as only a 1 shows the tips at startup.
  const auto show = ReadStrictInteger(settings_.Registry().ReadSetting(kSection, kShowAtStartup));
  {
    // The box is set while loading_ is held by EventsHeld; chkLoadTipsAtStartup_Click checks
    // loading_ and so does not write the stored value straight back.
    EventsHeld loading(loading_);
    chkLoadTipsAtStartup->SetValue(show && *show == 1 ? 1 : 0);
  }
  // The list must be filled before ShowNextTip, whose at() would throw on an empty list.
  LoadTipList();
  ShowNextTip();
}

void frmTip::LoadTipList() {
  const std::string& title = kAppTitle;
  // Eighteen entries, matching kTipCount; ShowNextTip keeps its number within 1 to kTipCount, so
  // tip n is tipList_[n - 1].
  tipList_ = {
      title + " supports MPEG, graphics and text files!  Simply prepare the file types by using the Configure "
              "Window.  Also remember to let mIRC know how to handle any file types you setup.",
      std::string("you may send comments regarding this mIRC add-on to ") + kContactAddress,
      title + " has database search facilities.  Use the 'Search' button on the Play List Window to query the "
              "database.  Use the 'Refresh' button to return to your full play list when your search results are no "
              "longer required.",
      "you can size the " + title + " toolbar to suit your personal preference.",
      "you can use the mIRC colour control codes when adding Play Comments or editing database fields.",
      "the 'notepad' icon is for your convenience.  Use it to store any information you wish to keep for future "
      "reference - E-Mail addresses, incomplete sounds, etc.",
      "to see which sounds haven't been categorised yet, go to the Category Selection Window and select just "
      "'Uncategorised'.  Uncategorised sounds will now be listed on the play list.",
      "leaving a sound in your review list will keep " + title +
          " from playing it during random play.  No need to 'hide' in another folder that sound of you singing "
          "Happy Birthday off key to that special someone!",
      "accepted etiquette is to 'catch' no more than three sounds from an individual at one time.  This may vary "
      "in some channels.",
      "the customary interval for random play is 90 seconds.  While randomly playing sounds in a chat channel "
      "adjust your timing accordingly to allow for chat and ASCII text play.",
      title + " allows previously played sounds to complete before playing the next random sound when the sound "
              "playing is longer in length than the random play interval (internal file types only).",
      "you can reduce the number of sounds you are sending or collecting at one time to speed up the rate of your "
      "transfers.",
      "the Maintain Database Window allows you to listen to and categorise your sounds before adding them to the "
      "database to prevent passing on sounds that you disapprove of or that are of poor quality.",
      // A no-break space (U+00A0) stands before the second sentence.
      "to colourise your entire play comment, enter a color code at the start of the random play comment "
      "only.\xC2\xA0 To colourise only the random play comment, add CTRL+K to the end of the comment entry.",
      "you can use the 'notepad' icon to jot down the nick name and filename when someone has to leave before you "
      "completely download a file.",
      "you should add a separate line to the mIRC Remote (the one with your nick name in it) for each nick name "
      "used by you and any other operators of your computer.",
      "to avoid flooding the channel, use local play (the 'monitor' icon) when you are trying to find a file but "
      "are uncertain of the filename.",
      "you can use the 'X' icon to delete the last file played by " + title + ".",
  };
}

void frmTip::ShowNextTip() {
  const auto stored = ReadStrictInteger(settings_.Registry().ReadSetting(kSection, kCurrentTip));
  // Past the last tip the rotation starts again; a damaged number (not a whole number,
  // 0 or below) starts it again too rather than pointing outside the list.
  int n = stored.value_or(1);
  // For example, a stored 18 shows the last tip, tipList_[17], and stores 19; the next showing
  // reads 19, finds it above kTipCount, starts again at 1 and stores 2. A missing value also gives
  // 1.
  if (n > kTipCount || n < 1) n = 1;
  // The next number is stored before the tip is shown, so the rotation moves on even when the
  // window is closed at once.
  settings_.Registry().WriteSetting(kSection, kCurrentTip, std::to_string(n + 1));
  lblTipText->SetCaption(tipList_.at(size_t(n - 1)));
}

void frmTip::cmdOK_Click() { Unload(CloseReason::ProgramClose); }

void frmTip::cmdNextTip_Click() { ShowNextTip(); }

void frmTip::chkLoadTipsAtStartup_Click() {
  if (loading_) return;
  // Written as 1 or 0; only a stored 1 ticks the box at the next load.
  settings_.Registry().WriteSetting(kSection, kShowAtStartup, chkLoadTipsAtStartup->Value() == 1 ? "1" : "0");
}

}  // namespace elark
