#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/config/ConfigurationEditor.h"
#include "core/config/HotkeyEditor.h"
#include "core/services/Roles.h"
#include "core/ui/Form.h"

namespace elark {

// "Configure": shows and edits the live settings on five pages. Every edit changes the
// live settings at once, through the configuration editor for the media types, the
// executable's folder, the comments and the remote lines, and through the hotkey editor for
// the hotkeys; OK stores them, Cancel loads the stored ones back. Made on first use, it shows the live settings and is only hidden
// between openings, so it keeps its page, its selections and the comment being written.
class frmConfigure : public Form {
 public:
  frmConfigure(PortsRole& ports, MessagesRole& messages, SettingsRole& settings, StateRole& state,
               ConfigurationEditor& editor, HotkeyEditor& hotkeys);
  ~frmConfigure() override;

  using CommentKind = ConfigurationEditor::CommentKind;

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
  CheckBox* chkLiveLibrary;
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

  // Shows the live settings in every control (no comment chosen).
  void ShowSettings();

  // --- the comment box and lists, through the editor
  void AddComment(CommentKind kind);
  void AmendComment(CommentKind kind);
  void RemoveComment(CommentKind kind);
  void SelectCommentText();
  void ShowPage(int page);
  void ApplyEnablingRules();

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
  // The folder picker over this window: the folder, or nothing.
  std::optional<std::string> PickFolder(const std::string& caption);
  // What the editor changed, shown.
  void ShowEdited(ConfigurationEditor::Edited what);
  ComboBox* CommentList(CommentKind kind) const;
  void ShowMediaTypes();
  void ShowComments(CommentKind kind, int select);
  // Chooses a comment of a list (-1 or past the end: none).
  void SelectComment(CommentKind kind, int index);
  // The hotkey editor's lines, the command it has chosen (the first when none) and its chord.
  void ShowHotkeys();
  // The chosen command's chord in the hotkey box, and the editor's warning.
  void ShowSelectedHotkey();
  // The chosen command's line again, and the editor's warning.
  void ShowHotkeyEdited();

  PortsRole& ports_;
  MessagesRole& messages_;
  SettingsRole& settings_;
  StateRole& state_;
  ConfigurationEditor& editor_;
  HotkeyEditor& hotkeys_;
  bool showing_ = false;  // the controls are being filled from the live settings
};

}  // namespace elark
