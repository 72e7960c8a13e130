/*
 * Runs a four-step setup wizard on one form. The constructor builds one picture box per step, each
 * holding that step's controls, and MoveStep shows one box at a time. Moving forward runs
 * CompleteStep for the step being left, which drives the configuration editor, the folder picker
 * and the start of mIRC; going back runs nothing. Each piece of work goes through Guarded, so a
 * failure is shown in a message and the wizard goes on. Closing the form stores the live settings
 * and records whether the database is to be created.
 */
#include "core/config/frmWizard.h"

#include <exception>

#include "core/AppInfo.h"
#include "core/config/frmSelectFolder.h"
#include "core/mirc/MircProgram.h"
#include "core/ports/PlatformError.h"
#include "core/ui/ResourceIds.h"

namespace elark {

namespace {

const char* const kWizardTitle = "Quick Start Wizard";
constexpr Colour kInfoBlue = 0xC00000;     // informative texts
constexpr Colour kPageGrey = 0xE0E0E0;     // behind the steps

}  // namespace

frmWizard::frmWizard(PortsRole& ports, MessagesRole& messages, SettingsRole& settings, ConfigurationEditor& editor,
                     std::function<void(const std::string&)> startMirc)
    : Form(ports.Windows(), "frmWizard"),
      ports_(ports),
      messages_(messages),
      settings_(settings),
      editor_(editor),
      startMirc_(std::move(startMirc)) {
  SetBorderStyle(BorderStyle::FixedSingle);
  SetIcon(ELARK_RES_ICON);
  SetMinButton(false);
  SetMaxButton(false);
  SetStartUpPosition(StartUpPosition::CenterScreen);
  // Step 3 also holds the test of the link to mIRC.
  constexpr int kPageHeight = 4695;
  // Everything below the pages is placed from this value. With a page height of 4695, the divider
  // sits at 4920, the buttons at 5040, and the form is 5970 tall.
  constexpr int kBelowPages = 120 + kPageHeight;
  Move(0, 0, 7890, kBelowPages + 1155);

  imgWizard = Add<Image>("imgWizard", 120, 120, 2160, kPageHeight);
  imgWizard->SetPicture(ELARK_RES_WIZARD);
  imgWizard->SetStretch(true);
  // Pages use indices 1 to 4 and picStep[0] stays null, so CurrentStep indexes the array directly.
  for (int i = 1; i <= kSteps; ++i) {
    PictureBox* p = Add<PictureBox>("picStep", 2400, 120, 5265, kPageHeight);
    p->SetIndex(i);
    p->SetBackColor(kPageGrey);
    p->SetVisible(false);
    picStep[size_t(i)] = p;
  }
  // Each label is placed on its step's page; informative labels get the informative colour.
  auto label = [this](const char* name, int step, int top, int height, bool info) {
    Label* l = Add<Label>(name, 120, top, 5025, height, "", picStep[size_t(step)]);
    if (info) l->SetForeColor(kInfoBlue);
    return l;
  };
  lblWizardInfo = label("lblWizardInfo", 1, 240, 1440, true);
  lblmIRCInfo = label("lblmIRCInfo", 1, 1920, 480, true);
  lblmIRCFound = label("lblmIRCFound", 1, 2520, 900, false);

  lblMediaTypeInfo = label("lblMediaTypeInfo", 2, 240, 480, true);
  // Index 0 is .WAV and 1 is .MID, the order that CompleteStep's uses table follows.
  for (int i = 0; i < 2; ++i) {
    chkUseType[size_t(i)] = Add<CheckBox>("chkUseType", 360, 840 + 360 * i, 4785, 285, "", picStep[2]);
    chkUseType[size_t(i)]->SetIndex(i);
  }
  lblCreateDatabaseInfo = label("lblCreateDatabaseInfo", 2, 1800, 480, true);
  chkCreateDatabase = Add<CheckBox>("chkCreateDatabase", 360, 2400, 4785, 285, "", picStep[2]);

  lblmIRCConfig[0] = label("lblmIRCConfig", 3, 240, 285, false);
  lblmIRCConfig[1] = label("lblmIRCConfig", 3, 600, 1320, true);
  lblmIRCConfig[2] = label("lblmIRCConfig", 3, 1980, 480, true);
  // The three labels share one name, so their indices are set after they are created.
  for (int i = 0; i < 3; ++i) lblmIRCConfig[size_t(i)]->SetIndex(i);
  lblDDEInfo = label("lblDDEInfo", 3, 2580, 840, true);
  cmdTestLink = Add<Button>("cmdTestLink", 120, 3540, 1215, 375, "&Test Link", picStep[3]);
  lblDDEState = label("lblDDEState", 3, 4020, 630, false);

  lblStructureInfo = label("lblStructureInfo", 4, 240, 1800, true);
  lblConclusion = label("lblConclusion", 4, 2280, 600, false);

  linDivider = Add<Line>("linDivider", 0, 0, 0, 0);
  linDivider->SetEnds(120, kBelowPages + 105, 7665, kBelowPages + 105);
  linDivider->SetBorderColor(0x808080);
  cmdBack = Add<Button>("cmdBack", 4080, kBelowPages + 225, 1095, 375, "< &Back");
  cmdNext = Add<Button>("cmdNext", 5175, kBelowPages + 225, 1095, 375, "&Next >");
  cmdNext->SetDefault(true);
  cmdFinish = Add<Button>("cmdFinish", 6570, kBelowPages + 225, 1095, 375, "&Finish");

  cmdBack->OnClick = [this] { cmdBack_Click(); };
  cmdNext->OnClick = [this] { cmdNext_Click(); };
  cmdFinish->OnClick = [this] { cmdFinish_Click(); };
  // Both boxes share one handler, which reads both values.
  for (CheckBox* box : chkUseType) box->OnClick = [this] { chkUseType_Click(); };
  cmdTestLink->OnClick = [this] { cmdTestLink_Click(); };
}

void frmWizard::Form_Load() {
  const std::string title = kAppTitle;
  lblWizardInfo->SetCaption(std::string("The ") + kWizardTitle + " will help you get on the road quickly " +
                            "by guiding you through the setup of all important configuration items.  Before " +
                            "continuing, make sure you have installed the latest version of mIRC.");
  lblmIRCInfo->SetCaption("Click 'Next' and select the location of the mIRC executable.");
  lblMediaTypeInfo->SetCaption("Select which media files you would like to use with " + title + ".");
  chkUseType[0]->SetCaption("I would like to play and organise .WAV files.");
  chkUseType[1]->SetCaption("I would like to play and organise .MID files.");
  // Both types start ticked and the database box starts unticked; leaving step 1 ticks the
  // database box.
  chkUseType[0]->SetValue(1);
  chkUseType[1]->SetValue(1);
  lblCreateDatabaseInfo->SetCaption(std::string("Do not create the database yet if you are intending ") +
                                    "to configure further sound types (e.g. MP3).");
  chkCreateDatabase->SetCaption("Create the database.");
  chkCreateDatabase->SetValue(0);
  lblmIRCConfig[0]->SetCaption("The following instructions should be carried out in mIRC.");
  lblmIRCConfig[1]->SetCaption(
      std::string("Select 'Options...' on the 'File' menu and select the ") +
      "'Requests' category in the 'Sounds' section.  Clear all boxes except for the " +
      "'Accept sound requests' and 'Listen for '!nick file' get requests' boxes.  Use " +
      "the two large buttons to set the respective locations of your .WAV and .MID " + "files.");
  lblmIRCConfig[2]->SetCaption(std::string("Select the 'Folders' category in the 'DCC' section.  ") +
                               "Configure your media folders and players as desired.");
  lblDDEInfo->SetCaption(title + " sends its commands to mIRC's DDE server, which must be on.  In mIRC " +
                         "press Alt+O for 'Options', select 'DDE' in the 'Other' section, tick 'DDE server' " +
                         "and give it the service name 'mIRC'.");
  lblDDEState->SetCaption("");
  lblStructureInfo->SetCaption(
      std::string("mIRC will now automatically send .WAV and .MID files ") +
      "requested by other IRC users.  However, if other file types (e.g. MP3) are " +
      "requested, mIRC will also be able to send these files to other users if they " +
      "are located in the same directory as or a sub-directory of your .WAV or .MID " + "file directories.");
  lblConclusion->SetCaption(std::string("Click 'Finish' to close the ") + kWizardTitle + ".  Thank-you for " +
                            "installing " + title + ".");

  // Step 0 lies below the first page, so MoveStep(+1) lands on step 1. Its CompleteStep(0) falls
  // to the default case and does nothing.
  CurrentStep = 0;
  createDatabase_ = false;
  // Looks for mIRC before the first page shows, so step 1 already says where it was found.
  Guarded([this] { FindMirc(); });
  MoveStep(+1);
  messages_.Message("Welcome to " + title + "!\n\n" + "The " + kWizardTitle +
                        " will now be shown and will only appear the first time you " +
                        "start this application.  If you are a new user, it is extremely important that " +
                        "you complete the wizard.",
                    MsgIcon::Information);
}

void frmWizard::MoveStep(int delta) {
  const int next = CurrentStep + delta;
  // Back on step 1 or Next on step 4 changes nothing; CompleteStep does not run either.
  if (next < 1 || next > kSteps) return;
  // Only forward moves complete the step being left. A step whose work failed inside Guarded is
  // still left, and Back undoes nothing.
  if (delta == +1) CompleteStep(CurrentStep);
  CurrentStep = next;
  // Every page is hidden, then the current one is shown, so exactly one page is visible.
  for (int i = 1; i <= kSteps; ++i) picStep[size_t(i)]->SetVisible(false);
  picStep[size_t(CurrentStep)]->SetVisible(true);
  SetCaption(std::string(kWizardTitle) + " (step " + std::to_string(CurrentStep) + " of " + std::to_string(kSteps) + ")");
  cmdBack->SetEnabled(CurrentStep > 1);
  cmdNext->SetEnabled(CurrentStep < kSteps);
  // Finish stays enabled on every step; closing early still saves what the steps passed so far
  // have set.
  cmdFinish->SetEnabled(true);
  // Step 3 comes after mIRC was started: whether the link works is shown at once.
  if (CurrentStep == 3) Guarded([this] { TestLink(); });
}

std::string frmWizard::FindMirc() {
  // Searches starting from the configured executable. The label is blanked when nothing is found,
  // so an earlier location does not remain.
  const std::string folder = FindMircFolder(ports_.Mirc(), ports_.Files(), settings_.Live().Executable);
  lblmIRCFound->SetCaption(folder.empty() ? std::string()
                                          : "mIRC was found in " + folder + ".  Click 'Next', then 'OK' to use " +
                                                "this folder.");
  return folder;
}

void frmWizard::TestLink() {
  // Each of the three outcomes replaces lblDDEState's caption, so the label shows only the latest
  // test.
  switch (ports_.Mirc().ConnectMirc(true)) {
    case MircLink::Outcome::Linked:
      lblDDEState->SetCaption("The link to mIRC works.");
      break;
    case MircLink::Outcome::ServerOff:
      lblDDEState->SetCaption(std::string("mIRC runs, but its DDE server does not answer.  Type this line in ") +
                              "the mIRC Status window, then click 'Test Link':\n/ddeserver on mIRC");
      break;
    case MircLink::Outcome::NotRunning:
      lblDDEState->SetCaption("mIRC is not running, so the link cannot be tested.  Start mIRC, then click "
                              "'Test Link'.");
      break;
  }
}

void frmWizard::cmdTestLink_Click() { Guarded([this] { TestLink(); }); }

void frmWizard::Guarded(const std::function<void()>& work) {
  try {
    // Only std::exception is caught; its what() becomes the message, under the caption "Error".
    work();
  } catch (const std::exception& e) {
    messages_.Message(e.what(), MsgIcon::Stop, "Error");
  }
}

std::optional<std::string> frmWizard::PickFolder(const std::string& caption, const std::string& startFolder) {
  // A new picker lives for this call only; Choose unloads it before returning.
  frmSelectFolder picker(ports_, messages_);
  return picker.Choose(caption, this, startFolder);
}

void frmWizard::CompleteStep(int step) {
  // Step 2's folder choice opens the picker without a start folder.
  const auto pick = [this](const std::string& caption) { return PickFolder(caption); };
  switch (step) {
    case 1:
      Guarded([&] {
        // The picker opens at mIRC's folder, highlighted, when mIRC can be found.
        const std::string found = FindMirc();
        editor_.ChooseExecutableFolder([&](const std::string& caption) { return PickFolder(caption, found); });
      });
      // Ticked outside Guarded, so step 2 offers the database ticked even if choosing the folder
      // failed.
      chkCreateDatabase->SetValue(1);
      break;
    case 2: {
      struct Use { const char* type; const char* player; };
      // Row i serves chkUseType[i]: .WAV with WaveAudio:MCI, .MID with Sequencer:MCI.
      const Use uses[2] = {{"WAV", "WaveAudio:MCI"}, {"MID", "Sequencer:MCI"}};
      for (int i = 0; i < 2; ++i) {
        if (chkUseType[size_t(i)]->Value() != 1) continue;
        const Use use = uses[i];
        // One Guarded per type: a failure with .WAV skips its remaining calls but still lets .MID
        // run.
        Guarded([&] {
          editor_.AddMediaType(use.type);
          editor_.ChooseMediaFolder(pick);
          editor_.ChoosePlayer(use.player);
        });
      }
      // mIRC is started at the executable chosen on step 1, so the link test on entering step 3
      // can find it running.
      if (startMirc_) Guarded([this] { startMirc_(settings_.Live().Executable); });
      break;
    }
    case 3:
      // OfferRemoteLines runs when step 3 is left, after that step's link test.
      Guarded([this] { editor_.OfferRemoteLines(); });
      break;
    default:
      break;
  }
}

void frmWizard::chkUseType_Click() {
  // With no type ticked, the database box is cleared and disabled, so CreateDatabaseChosen reports
  // false.
  if (chkUseType[0]->Value() == 1 || chkUseType[1]->Value() == 1) {
    chkCreateDatabase->SetEnabled(true);
  } else {
    chkCreateDatabase->SetValue(0);
    chkCreateDatabase->SetEnabled(false);
  }
}

void frmWizard::cmdBack_Click() { MoveStep(-1); }
void frmWizard::cmdNext_Click() { MoveStep(+1); }
void frmWizard::cmdFinish_Click() { Unload(CloseReason::ProgramClose); }

void frmWizard::Form_QueryUnload(CloseReason reason, bool& cancel) {
  // A close that the messages service refuses for this reason is cancelled.
  if (messages_.RefuseAbnormalClose(reason)) cancel = true;
}

void frmWizard::Form_Unload(bool&) {
  // Whatever the step, what the steps passed so far have set is stored.
  try {
    // Settings are saved on every unload, whatever the step; only PlatformError is caught here.
    settings_.Registry().SaveSettings(settings_.Live(), true);
  } catch (const PlatformError& e) {
    messages_.Message(e.what(), MsgIcon::Stop, "Error");
  }
  Hide();
  // Read after Hide, from the box as it stands at the close; CreateDatabaseChosen returns this
  // value.
  createDatabase_ = chkCreateDatabase->Value() == 1;
}

}  // namespace elark
