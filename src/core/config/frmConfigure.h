#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/ui/Form.h"

namespace elark {

class Services;

// "Configure": shows and edits the live settings on five pages. Every edit changes the
// live settings at once; OK stores them, Cancel loads the stored ones back. Loaded
// hidden at startup and only hidden between openings, so it keeps its page, its
// selections and the comment being written. Its Wizard... operations also serve the
// quick start wizard while the window stays hidden.
class frmConfigure : public Form {
 public:
  explicit frmConfigure(Services& services);

  static constexpr const char* kExampleComment = "- Enter new comment here";
  static constexpr size_t kMaxComments = 20;

  TabStrip* tbsConfigure;
  std::array<PictureBox*, 5> picConfigure{};

  // "Data Files"
  Label* lblExecutable;
  TextBox* txtExecutable;
  Button* cmdSelectEXEFolder;
  Label* lblExecutableNote;
  CheckBox* chkAutoStart;
  Label* lblDatabase;
  TextBox* txtDatabase;
  CheckBox* chkCatch;
  CheckBox* chkDelegate;
  Label* lblDelegateNote;
  Label* lblLogFile;
  TextBox* txtLogFile;
  Button* cmdRemoteLines;
  // "Media Files"
  Label* lblMediaType;
  ComboBox* cboMediaType;
  Button* cmdAddMediaType;
  Button* cmdRemoveMediaType;
  Label* lblMediaFolder;
  ComboBox* cboMediaFolder;
  Button* cmdSelectMediaFolder;
  Label* lblPlayerExecutable;
  ComboBox* cboPlayerExecutable;
  Button* cmdSelectPlayerExecutable;
  Label* lblMciNote;
  // "Options"
  CheckBox* chkDelayed;
  Label* lblDelay;
  TextBox* txtDelay;
  Label* lblPlayComments;
  ComboBox* cboPlayComments;
  Button* cmdRemovePlayComment;
  Button* cmdAmendPlayComment;
  Label* lblCatchComments;
  ComboBox* cboCatchComments;
  Button* cmdRemoveCatchComment;
  Button* cmdAmendCatchComment;
  TextBox* txtAddComment;
  Button* cmdAddPlayComment;
  Button* cmdAddCatchComment;
  Label* lblPlayCommand;
  TextBox* txtPlayCommand;
  Label* lblLocalCommand;
  TextBox* txtLocalCommand;
  // "Display"
  Label* lblPlayHeading;
  CheckBox* chkRandomPlayComment;
  CheckBox* chkName;
  CheckBox* chkSize;
  CheckBox* chkLength;
  CheckBox* chkCategory;
  CheckBox* chkArtist;
  CheckBox* chkTitle;
  CheckBox* chkComment;
  Label* lblCatchHeading;
  CheckBox* chkRandomCatchComment;
  // "Hotkeys"
  Label* lblHotkeysNote;
  ListBox* lstHotkeys;
  Label* lblHotkey;
  HotKeyBox* hkyHotkey;
  Button* cmdClearHotkey;
  Label* lblHotkeyWarning;

  Button* cmdOK;
  Button* cmdCancel;

  // --- the live settings
  // Store -> live settings -> controls.
  void LoadSettings();
  // Shows the live settings in every control.
  void ShowSettings();

  // --- used by the wizard too, with the window hidden
  // Adds a media type; asks for its extension when predefined is empty.
  void WizardAddMediaType(const std::string& predefined);
  // The mIRC executable from a folder the user picks.
  void WizardSelectEXEFolder();
  // The selected type's folder from a folder the user picks.
  void WizardSelectMediaFolder();
  // The selected type's player; asks when predefined is empty.
  void WizardSelectPlayerExecutable(const std::string& predefined);
  // Shows the mIRC remote lines of auto-catch and offers to copy them to the clipboard.
  void WizardRemoteLines();
  // The two remote lines for a log file.
  static std::string RemoteLine(int n, const std::string& logFile);

  // --- the rest of the window's work
  enum class CommentKind { Play, Catch };
  void AddComment(CommentKind kind);
  void AmendComment(CommentKind kind);
  void RemoveComment(CommentKind kind);
  void SelectCommentText();
  void RemoveMediaType();
  void ShowPage(int page);
  void ApplyEnablingRules();
  // The line of the hotkeys' list for a command: what it does and its chord.
  std::string HotkeyLine(const std::string& name) const;
  // What the selected command's chord clashes with ("" when nothing).
  std::string HotkeyWarning(const std::string& name);

  void Form_Activate() override;
  void Form_QueryUnload(CloseReason reason, bool& cancel) override;
  void Form_KeyDown(int& keyCode, int shift) override;
  void cmdOK_Click();
  void cmdCancel_Click();
  void tbsConfigure_Click();
  void chkCatch_Click();
  void chkDelayed_Click();
  void cboMediaType_Click();
  void txtPath_LostFocus(TextBox& box);
  void txtDelay_KeyPress(int& keyAscii);
  void txtDelay_LostFocus();
  void lstHotkeys_Click();
  void hkyHotkey_Change();
  void cmdClearHotkey_Click();
  // FilterKeyPress on a text box, with the box's text and caret.
  void FilterBox(TextBox& box, int& keyAscii, bool refuseWildcards, bool translateFormatting);

 private:
  // The folder picker over whichever of our windows is up: the folder, or nothing.
  std::optional<std::string> PickFolder(const std::string& caption);
  ComboBox* CommentList(CommentKind kind) const;
  std::vector<std::string>& Comments(CommentKind kind);
  void ShowMediaTypes();
  void ShowComments(CommentKind kind, int select);
  void ShowHotkeys();
  // The chosen command's chord in the hotkey box, and its warning.
  void ShowSelectedHotkey();
  // The command whose binding the page shows ("" when none is chosen).
  std::string SelectedHotkey() const;
  // The selected media type's index, or -1 when none is.
  int SelectedType() const;

  Services& services_;
  bool showing_ = false;  // the controls are being filled from the live settings
};

}  // namespace elark
