/*
 * Builds the Configure window's five pages of controls and ties each control to the live settings:
 * typing or clicking writes the matching field of settings_.Live() at once, unless showing_ is
 * held because the form itself is filling the controls. Larger edits go through the configuration
 * editor, which reports back through OnEdited to ShowEdited, and through the hotkey editor, whose
 * lines, chosen command and warning the hotkeys page mirrors. OK saves the live settings, and
 * Cancel loads the stored ones back over them and redraws every control. A user's close asks
 * whether to save and then only hides the window, except while the program is shutting down.
 */
#include "core/config/frmConfigure.h"

#include "core/AppInfo.h"
#include "core/config/frmSelectFolder.h"
#include "core/shared/basUtils.h"
#include "core/ports/PlatformError.h"
#include "core/settings/NumberReading.h"
#include "core/ui/Scopes.h"
#include "text/Text.h"

namespace elark {

frmConfigure::frmConfigure(PortsRole& ports, MessagesRole& messages, SettingsRole& settings, StateRole& state,
                           ConfigurationEditor& editor, HotkeyEditor& hotkeys)
    : Form(ports.Windows(), "frmConfigure"),
      ports_(ports),
      messages_(messages),
      settings_(settings),
      state_(state),
      editor_(editor),
      hotkeys_(hotkeys) {
  SetCaption("Configure");
  SetDialogFrame();
  SetStartUpPosition(StartUpPosition::CenterScreen);
  SetKeyPreview(true);
  Move(0, 0, 7020, 5520);

  // The tabs are added in the same order as the pages are indexed, 0 to 4, so the tab strip's
  // SelectedTab can be passed straight to ShowPage.
  tbsConfigure = Add<TabStrip>("tbsConfigure", 120, 120, 6690, 4365);
  for (const char* tab : {"Data Files", "Media Files", "Options", "Display", "Hotkeys"}) tbsConfigure->AddTab(tab);
  // Every page is a PictureBox named picConfigure with its own index, all in the same rectangle,
  // and each is kept in picConfigure for ShowPage; the controls of a page are added with it as
  // their parent.
  auto page = [this](int i) {
    PictureBox* p = Add<PictureBox>("picConfigure", 240, 540, 6450, 3825);
    p->SetIndex(i);
    picConfigure[size_t(i)] = p;
    return p;
  };

  PictureBox* p = page(0);
  // As in the rest of the window's captions, the & marks the access-key letter.
  lblExecutable = Add<Label>("lblExecutable", 0, 60, 3000, 240, "mIRC &Executable:", p);
  txtExecutable = Add<TextBox>("txtExecutable", 0, 300, 5925, 315, "", p);
  txtExecutable->SetMaxLength(220);
  cmdSelectEXEFolder = Add<Button>("cmdSelectEXEFolder", 6030, 300, 375, 315, "?", p);
  cmdSelectEXEFolder->SetToolTipText("Browse...");
  lblExecutableNote = Add<Label>("lblExecutableNote", 0, 660, 6405, 240,
                                 "Install mIRC if necessary and enter the mIRC filename here.", p);
  chkAutoStart = Add<CheckBox>("chkAutoStart", 0, 960, 4500, 255, "&Automatically start mIRC.", p);
  lblDatabase = Add<Label>("lblDatabase", 0, 1380, 3000, 240, "&Database:", p);
  txtDatabase = Add<TextBox>("txtDatabase", 0, 1620, 6405, 315, "", p);
  txtDatabase->SetMaxLength(220);
  chkCatch = Add<CheckBox>("chkCatch", 0, 2100, 2500, 255, "&Use Auto-Catch.", p);
  chkDelegate = Add<CheckBox>("chkDelegate", 2640, 2100, 2500, 255, "Dele&gate.", p);
  lblDelegateNote = Add<Label>("lblDelegateNote", 0, 2400, 6405, 240,
                               "Select \"Delegate\" to play requested sounds mIRC is unable to.", p);
  lblLogFile = Add<Label>("lblLogFile", 0, 2820, 3000, 240, "Auto-Catch Log &File:", p);
  txtLogFile = Add<TextBox>("txtLogFile", 0, 3060, 4770, 315, "", p);
  txtLogFile->SetMaxLength(220);
  cmdRemoteLines = Add<Button>("cmdRemoteLines", 4890, 3030, 1515, 375, "Remote &Lines", p);

  p = page(1);
  lblMediaType = Add<Label>("lblMediaType", 0, 60, 3000, 240, "Media File &Type:", p);
  cboMediaType = Add<ComboBox>("cboMediaType", 0, 300, 1455, 315, "", p);
  cboMediaType->SetStyle(ComboStyle::DropDownList);
  cmdAddMediaType = Add<Button>("cmdAddMediaType", 1560, 300, 375, 315, "+", p);
  cmdAddMediaType->SetToolTipText("Add File Type");
  cmdRemoveMediaType = Add<Button>("cmdRemoveMediaType", 1995, 300, 375, 315, "X", p);
  cmdRemoveMediaType->SetToolTipText("Remove File Type");
  lblMediaFolder = Add<Label>("lblMediaFolder", 0, 780, 3000, 240, "Media File F&older:", p);
  cboMediaFolder = Add<ComboBox>("cboMediaFolder", 0, 1020, 5925, 315, "", p);
  cboMediaFolder->SetStyle(ComboStyle::DropDownList);
  cmdSelectMediaFolder = Add<Button>("cmdSelectMediaFolder", 6030, 1020, 375, 315, "?", p);
  cmdSelectMediaFolder->SetToolTipText("Browse...");
  lblPlayerExecutable = Add<Label>("lblPlayerExecutable", 0, 1500, 3000, 240, "&Player Executable:", p);
  cboPlayerExecutable = Add<ComboBox>("cboPlayerExecutable", 0, 1740, 5925, 315, "", p);
  cboPlayerExecutable->SetStyle(ComboStyle::DropDownList);
  cmdSelectPlayerExecutable = Add<Button>("cmdSelectPlayerExecutable", 6030, 1740, 375, 315, "?", p);
  cmdSelectPlayerExecutable->SetToolTipText("Browse...");
  lblMciNote = Add<Label>("lblMciNote", 0, 2280, 6405, 1200,
                          "\"MCI\" denotes files to be played internally by mIRC and " + kAppTitle +
                              ".  Presently, mIRC only supports .WAV and .MID files directly.  Therefore, it is "
                              "strongly recommended that you use a system MCI device to play these two sound "
                              "types and an external player for all other media types.",
                          p);
  chkLiveLibrary = Add<CheckBox>("chkLiveLibrary", 0, 3540, 6405, 255,
                                 "&Keep the database in step with the media folders.", p);

  p = page(2);
  chkDelayed = Add<CheckBox>("chkDelayed", 0, 60, 3900, 255, "&Automatically play random sounds.", p);
  lblDelay = Add<Label>("lblDelay", 4020, 75, 1500, 240, "&Delay (seconds):", p);
  txtDelay = Add<TextBox>("txtDelay", 5580, 30, 825, 315, "", p);
  // Together with the digit-only key filter and the lower limit applied on losing focus, this
  // keeps the delay between 15 and 999.
  txtDelay->SetMaxLength(3);
  lblPlayComments = Add<Label>("lblPlayComments", 0, 480, 3000, 240, "&Play Comments:", p);
  cboPlayComments = Add<ComboBox>("cboPlayComments", 0, 720, 5445, 315, "", p);
  cboPlayComments->SetStyle(ComboStyle::DropDownList);
  cmdRemovePlayComment = Add<Button>("cmdRemovePlayComment", 5565, 720, 375, 315, "X", p);
  cmdRemovePlayComment->SetToolTipText("Delete Play Comment");
  cmdAmendPlayComment = Add<Button>("cmdAmendPlayComment", 6030, 720, 375, 315, "?", p);
  cmdAmendPlayComment->SetToolTipText("Amend Play Comment");
  lblCatchComments = Add<Label>("lblCatchComments", 0, 1140, 3000, 240, "&Catch Comments:", p);
  cboCatchComments = Add<ComboBox>("cboCatchComments", 0, 1380, 5445, 315, "", p);
  cboCatchComments->SetStyle(ComboStyle::DropDownList);
  cmdRemoveCatchComment = Add<Button>("cmdRemoveCatchComment", 5565, 1380, 375, 315, "X", p);
  cmdRemoveCatchComment->SetToolTipText("Delete Catch Comment");
  cmdAmendCatchComment = Add<Button>("cmdAmendCatchComment", 6030, 1380, 375, 315, "?", p);
  cmdAmendCatchComment->SetToolTipText("Amend Catch Comment");
  txtAddComment = Add<TextBox>("txtAddComment", 0, 1860, 5445, 315, "", p);
  txtAddComment->SetMaxLength(220);
  cmdAddPlayComment = Add<Button>("cmdAddPlayComment", 5565, 1860, 375, 315, "+P", p);
  cmdAddPlayComment->SetToolTipText("Add Play Comment");
  cmdAddCatchComment = Add<Button>("cmdAddCatchComment", 6030, 1860, 375, 315, "+C", p);
  cmdAddCatchComment->SetToolTipText("Add Catch Comment");
  lblPlayCommand = Add<Label>("lblPlayCommand", 0, 2400, 3000, 240, "Play Co&mmand:", p);
  txtPlayCommand = Add<TextBox>("txtPlayCommand", 0, 2640, 3105, 315, "", p);
  txtPlayCommand->SetMaxLength(60);
  lblLocalCommand = Add<Label>("lblLocalCommand", 3300, 2400, 3000, 240, "L&ocal Play Command:", p);
  txtLocalCommand = Add<TextBox>("txtLocalCommand", 3300, 2640, 3105, 315, "", p);
  txtLocalCommand->SetMaxLength(60);

  p = page(3);
  lblPlayHeading = Add<Label>("lblPlayHeading", 0, 60, 6405, 240, "When PLAYING a sound, display the following:", p);
  lblPlayHeading->SetFont(lblPlayHeading->GetFont().name, lblPlayHeading->GetFont().size, true);
  chkRandomPlayComment = Add<CheckBox>("chkRandomPlayComment", 240, 360, 3000, 255, "Random &Play Comment.", p);
  chkName = Add<CheckBox>("chkName", 240, 660, 2800, 255, "&Filename.", p);
  chkSize = Add<CheckBox>("chkSize", 240, 960, 2800, 255, "File si&ze.", p);
  chkLength = Add<CheckBox>("chkLength", 240, 1260, 2800, 255, "File len&gth.", p);
  chkCategory = Add<CheckBox>("chkCategory", 3240, 660, 2800, 255, "C&ategory.", p);
  chkArtist = Add<CheckBox>("chkArtist", 3240, 960, 2800, 255, "A&rtist.", p);
  chkTitle = Add<CheckBox>("chkTitle", 3240, 1260, 2800, 255, "&Title.", p);
  chkComment = Add<CheckBox>("chkComment", 3240, 1560, 2800, 255, "Co&mment.", p);
  lblCatchHeading = Add<Label>("lblCatchHeading", 0, 2040, 6405, 240, "When CATCHING a sound, display the following:", p);
  lblCatchHeading->SetFont(lblCatchHeading->GetFont().name, lblCatchHeading->GetFont().size, true);
  chkRandomCatchComment = Add<CheckBox>("chkRandomCatchComment", 240, 2340, 3000, 255, "Random &Catch Comment.", p);

  p = page(4);
  lblHotkeysNote = Add<Label>("lblHotkeysNote", 0, 60, 6405, 240,
                              "A hotkey works in every program, even while you type in mIRC.", p);
  lstHotkeys = Add<ListBox>("lstHotkeys", 0, 360, 6405, 2310, "", p);
  lblHotkey = Add<Label>("lblHotkey", 0, 2835, 900, 240, "Hotkey:", p);
  hkyHotkey = Add<HotKeyBox>("hkyHotkey", 960, 2790, 3105, 315, "", p);
  cmdClearHotkey = Add<Button>("cmdClearHotkey", 4200, 2760, 1215, 375, "Clear", p);
  lblHotkeyWarning = Add<Label>("lblHotkeyWarning", 0, 3240, 6405, 480, "", p);
  lblHotkeyWarning->SetForeColor(0x0000C0);

  cmdOK = Add<Button>("cmdOK", 4245, 4620, 1215, 375, "OK");
  cmdCancel = Add<Button>("cmdCancel", 5595, 4620, 1215, 375, "Cancel");
  cmdCancel->SetCancel(true);
  // At first only page 0 is visible and enabled.
  ShowPage(0);

  // --- events: each control writes its live setting as it changes
  auto text = [this](TextBox* box, std::string Settings::*field) {
    // Each keystroke copies the box's whole text into the given string field of the live settings.
    // The showing_ test keeps ShowSettings' own SetText calls from writing back.
    box->OnChange = [this, box, field] {
      if (!showing_) settings_.Live().*field = box->Text();
    };
  };
  text(txtExecutable, &Settings::Executable);
  text(txtDatabase, &Settings::Database);
  text(txtLogFile, &Settings::LogFile);
  text(txtDelay, &Settings::TimedDelay);
  text(txtPlayCommand, &Settings::PlayCommand);
  text(txtLocalCommand, &Settings::LocalCommand);
  // The check box's Value is stored as an int field. The extra action runs even while showing_ is
  // held, so the enabled state of dependent boxes follows a value set by ShowSettings as well as a
  // click.
  auto check = [this](CheckBox* box, int Settings::*field, std::function<void()> then = {}) {
    box->OnClick = [this, box, field, then] {
      if (!showing_) settings_.Live().*field = box->Value();
      if (then) then();
    };
  };
  check(chkAutoStart, &Settings::AutoStart);
  check(chkCatch, &Settings::AutoCatch, [this] { chkCatch_Click(); });
  check(chkDelegate, &Settings::Delegate);
  check(chkLiveLibrary, &Settings::LiveLibrary);
  check(chkDelayed, &Settings::Timed, [this] { chkDelayed_Click(); });
  check(chkRandomPlayComment, &Settings::RandomPlayComment);
  check(chkRandomCatchComment, &Settings::RandomCatchComment);
  check(chkName, &Settings::DisplayName);
  check(chkSize, &Settings::DisplaySize);
  check(chkLength, &Settings::DisplayLength);
  check(chkCategory, &Settings::DisplayCategory);
  check(chkArtist, &Settings::DisplayArtist);
  check(chkTitle, &Settings::DisplayTitle);
  check(chkComment, &Settings::DisplayComment);

  // The path boxes refuse wildcards and drop one trailing backslash on losing focus. The comment
  // box translates formatting, and the two command boxes get neither option.
  for (TextBox* box : {txtExecutable, txtDatabase, txtLogFile}) {
    box->OnKeyPress = [this, box](int& key) { FilterBox(*box, key, true, false); };
    box->OnLostFocus = [this, box] { txtPath_LostFocus(*box); };
  }
  txtAddComment->OnKeyPress = [this](int& key) { FilterBox(*txtAddComment, key, false, true); };
  for (TextBox* box : {txtPlayCommand, txtLocalCommand})
    box->OnKeyPress = [this, box](int& key) { FilterBox(*box, key, false, false); };
  txtDelay->OnKeyPress = [this](int& key) { txtDelay_KeyPress(key); };
  txtDelay->OnLostFocus = [this] { txtDelay_LostFocus(); };

  tbsConfigure->OnClick = [this] { tbsConfigure_Click(); };
  cboMediaType->OnClick = [this] { cboMediaType_Click(); };
  // The folder and player of a type stand at its index: choosing either chooses the type.
  for (ComboBox* list : {cboMediaFolder, cboPlayerExecutable})
    list->OnClick = [this, list] {
      // Choosing a folder or player moves the type list to the same index only when it differs,
      // and never while the lists are being filled.
      if (!showing_ && list->ListIndex() >= 0 && list->ListIndex() != cboMediaType->ListIndex())
        cboMediaType->SetListIndex(list->ListIndex());
    };

  // The editor changes the live settings; what it changed is shown through ShowEdited.
  const auto pick = [this](const std::string& caption) { return PickFolder(caption); };
  // The folder picker is passed to the editor as a callable, so the editor can ask for a folder
  // without holding this window.
  cmdSelectEXEFolder->OnClick = [this, pick] { editor_.ChooseExecutableFolder(pick); };
  cmdRemoteLines->OnClick = [this] { editor_.OfferRemoteLines(); };
  cmdAddMediaType->OnClick = [this] { editor_.AddMediaType(""); };
  cmdRemoveMediaType->OnClick = [this] { editor_.RemoveMediaType(); };
  cmdSelectMediaFolder->OnClick = [this, pick] { editor_.ChooseMediaFolder(pick); };
  cmdSelectPlayerExecutable->OnClick = [this] { editor_.ChoosePlayer(""); };
  cmdAddPlayComment->OnClick = [this] { AddComment(CommentKind::Play); };
  cmdAddCatchComment->OnClick = [this] { AddComment(CommentKind::Catch); };
  cmdAmendPlayComment->OnClick = [this] { AmendComment(CommentKind::Play); };
  cmdAmendCatchComment->OnClick = [this] { AmendComment(CommentKind::Catch); };
  cmdRemovePlayComment->OnClick = [this] { RemoveComment(CommentKind::Play); };
  cmdRemoveCatchComment->OnClick = [this] { RemoveComment(CommentKind::Catch); };
  lstHotkeys->OnClick = [this] { lstHotkeys_Click(); };
  hkyHotkey->OnChange = [this] { hkyHotkey_Change(); };
  cmdClearHotkey->OnClick = [this] { cmdClearHotkey_Click(); };
  cmdOK->OnClick = [this] { cmdOK_Click(); };
  cmdCancel->OnClick = [this] { cmdCancel_Click(); };

  // The hook is set before ShowSettings. The destructor removes it, so the editor is never left
  // calling into a destroyed form.
  editor_.OnEdited = [this](ConfigurationEditor::Edited what) { ShowEdited(what); };
  ShowSettings();
}

// Clears the editor's hook so that no later edit reaches this window after it is gone.
frmConfigure::~frmConfigure() { editor_.OnEdited = nullptr; }

// ---------------------------------------------------------------- live settings

void frmConfigure::ShowSettings() {
  const Settings& s = settings_.Live();
  // All the controls are set with showing_ held, so none of their handlers writes a value back
  // into the live settings while they are being filled.
  EventsHeld held(showing_);
  {
    txtExecutable->SetText(s.Executable);
    chkAutoStart->SetValue(s.AutoStart);
    txtDatabase->SetText(s.Database);
    chkCatch->SetValue(s.AutoCatch);
    chkDelegate->SetValue(s.Delegate);
    chkLiveLibrary->SetValue(s.LiveLibrary);
    txtLogFile->SetText(s.LogFile);
    ShowMediaTypes();
    chkDelayed->SetValue(s.Timed);
    txtDelay->SetText(s.TimedDelay);
    txtPlayCommand->SetText(s.PlayCommand);
    txtLocalCommand->SetText(s.LocalCommand);
    // Passing -1 fills the list without choosing a comment.
    ShowComments(CommentKind::Play, -1);  // filled, none chosen until the user picks one
    ShowComments(CommentKind::Catch, -1);
    chkRandomPlayComment->SetValue(s.RandomPlayComment);
    chkRandomCatchComment->SetValue(s.RandomCatchComment);
    chkName->SetValue(s.DisplayName);
    chkSize->SetValue(s.DisplaySize);
    chkLength->SetValue(s.DisplayLength);
    chkCategory->SetValue(s.DisplayCategory);
    chkArtist->SetValue(s.DisplayArtist);
    chkTitle->SetValue(s.DisplayTitle);
    chkComment->SetValue(s.DisplayComment);
    ShowHotkeys();
  }
  // The boxes that depend on a check box follow it at once, so the window never shows them
  // out of step, not even before it is first activated.
  ApplyEnablingRules();
}

void frmConfigure::ShowMediaTypes() {
  Settings& s = settings_.Live();
  // A choice past the end of the types is reset: with 3 types and 5 chosen it becomes 0, and with
  // no types it becomes -1. The reset writes to the live settings themselves.
  if (s.SelectedMediaType >= int(s.MediaTypes.size())) s.SelectedMediaType = s.MediaTypes.empty() ? -1 : 0;
  std::vector<std::string> types, folders, players;
  for (const MediaType& t : s.MediaTypes) {
    types.push_back(t.Type);
    folders.push_back(t.Folder);
    players.push_back(t.Player);
  }
  EventsHeld held(showing_);
  // The three lists are filled from the same vector order, so index i in each one is the same
  // media type. Each gets the same choice.
  auto fill = [&](ComboBox* list, const std::vector<std::string>& items) {
    ListUpdate update(*list);
    list->Clear();
    list->AddItems(items);
    list->SetListIndex(s.SelectedMediaType);
  };
  fill(cboMediaType, types);
  fill(cboMediaFolder, folders);
  fill(cboPlayerExecutable, players);
}

void frmConfigure::cboMediaType_Click() {
  // A click caused by filling the lists is ignored.
  if (showing_) return;
  const int i = cboMediaType->ListIndex();
  // The editor is told first. The folder and player lists then follow with events held, so their
  // own OnClick does not set the type list back.
  editor_.SelectType(i);
  EventsHeld held(showing_);
  // Gives -1 when the other list has fewer entries than the chosen type's index.
  cboMediaFolder->SetListIndex(i < cboMediaFolder->ListCount() ? i : -1);
  cboPlayerExecutable->SetListIndex(i < cboPlayerExecutable->ListCount() ? i : -1);
}

std::optional<std::string> frmConfigure::PickFolder(const std::string& caption) {
  // A new picker is made for each choice, with this window given to Choose as its owner.
  frmSelectFolder picker(ports_, messages_);
  return picker.Choose(caption, this);
}

void frmConfigure::ShowEdited(ConfigurationEditor::Edited what) {
  switch (what) {
    case ConfigurationEditor::Edited::Executable: {
      // Only the executable box is rewritten here; the other cases refill whole lists, with
      // nothing chosen in the comment lists.
      EventsHeld held(showing_);
      txtExecutable->SetText(settings_.Live().Executable);
      break;
    }
    case ConfigurationEditor::Edited::MediaTypes: ShowMediaTypes(); break;
    case ConfigurationEditor::Edited::PlayComments: ShowComments(CommentKind::Play, -1); break;
    case ConfigurationEditor::Edited::CatchComments: ShowComments(CommentKind::Catch, -1); break;
  }
}

// ---------------------------------------------------------------- comments

ComboBox* frmConfigure::CommentList(CommentKind kind) const {
  return kind == CommentKind::Play ? cboPlayComments : cboCatchComments;
}

void frmConfigure::ShowComments(CommentKind kind, int select) {
  // The list shows the live comments in their order, which is kept sorted.
  ComboBox* list = CommentList(kind);
  // The list is refilled from the editor's comments for this kind.
  const std::vector<std::string>& comments = editor_.Comments(kind);
  EventsHeld held(showing_);
  {
    ListUpdate update(*list);
    list->Clear();
    list->AddItems(comments);
  }
  // A choice outside 0 to size-1, such as -1, leaves nothing chosen.
  list->SetListIndex(select >= 0 && select < int(comments.size()) ? select : -1);
}

void frmConfigure::AddComment(CommentKind kind) {
  const std::string typed = txtAddComment->Text();
  // The box is redisplayed with its spaces trimmed, and the text is given to the editor.
  txtAddComment->SetText(TrimSpaces(typed));
  // The editor returns the place of the added comment, or nothing when it adds none. On success
  // that comment is chosen, and the box's text is selected so that the next typing replaces it.
  if (const auto at = editor_.AddComment(kind, typed)) {
    SelectComment(kind, int(*at));
    SelectCommentText();
  }
}

void frmConfigure::AmendComment(CommentKind kind) {
  // The comment chosen in the list goes to the editor; the text it returns is put into the comment
  // box, selected and focused for changing.
  if (const auto text = editor_.AmendComment(kind, CommentList(kind)->ListIndex())) {
    txtAddComment->SetText(*text);
    SelectCommentText();
  }
}

void frmConfigure::RemoveComment(CommentKind kind) {
  // After a removal the first comment is chosen. When the list is then empty, SelectComment
  // chooses none.
  if (editor_.RemoveComment(kind, CommentList(kind)->ListIndex())) SelectComment(kind, 0);
}

void frmConfigure::SelectComment(CommentKind kind, int index) {
  ComboBox* list = CommentList(kind);
  EventsHeld held(showing_);
  // An index at or past ListCount chooses none; -1 passes through unchanged and also chooses none.
  list->SetListIndex(index < list->ListCount() ? index : -1);
}

void frmConfigure::SelectCommentText() {
  txtAddComment->SetSelStart(0);
  // Selects from the start to the end of the text as the box holds it, then gives the box the
  // focus.
  txtAddComment->SetSelLength(int(txtAddComment->Text().size()));
  txtAddComment->SetFocus();
}

// ---------------------------------------------------------------- hotkeys

void frmConfigure::ShowHotkeys() {
  EventsHeld held(showing_);
  // Choosing again, even the same command, makes the editor recompute the warning. The first
  // command is chosen when none is. With no commands listed, Select(0) chooses none and Selected()
  // stays -1.
  hotkeys_.Select(hotkeys_.Selected() >= 0 ? hotkeys_.Selected() : 0);
  {
    ListUpdate update(*lstHotkeys);
    lstHotkeys->Clear();
    lstHotkeys->AddItems(hotkeys_.Lines());
  }
  // The list is filled before its index is set, because setting the index of an empty list could
  // not choose the line.
  lstHotkeys->SetListIndex(hotkeys_.Selected());
  ShowSelectedHotkey();
}

void frmConfigure::lstHotkeys_Click() {
  // A list click caused by ShowHotkeys' own SetListIndex is ignored.
  if (showing_) return;
  // A list index of -1 chooses no command.
  hotkeys_.Select(lstHotkeys->ListIndex());
  ShowSelectedHotkey();
}

void frmConfigure::ShowSelectedHotkey() {
  {
    // The chord is set with events held so that hkyHotkey_Change does not treat it as a chord
    // typed by the user and call SetChord again.
    EventsHeld held(showing_);
    hkyHotkey->SetValue(hotkeys_.SelectedChord());
  }
  // With no command chosen, the hotkey box and Clear are disabled, so no chord can be typed for
  // nothing.
  const bool chosen = hotkeys_.Selected() >= 0;
  hkyHotkey->SetEnabled(chosen);
  cmdClearHotkey->SetEnabled(chosen);
  lblHotkeyWarning->SetCaption(hotkeys_.Warning());
}

void frmConfigure::ShowHotkeyEdited() {
  // Only the chosen command's line is replaced, in place, since a SetChord or Clear changes that
  // one binding.
  lstHotkeys->SetList(hotkeys_.Selected(), hotkeys_.Line(hotkeys_.SelectedCommand()));
  lblHotkeyWarning->SetCaption(hotkeys_.Warning());
}

void frmConfigure::hkyHotkey_Change() {
  // Setting the box programmatically and having no command chosen are both ignored.
  if (showing_ || hotkeys_.Selected() < 0) return;
  // A refused chord leaves the binding and its line as they were: only the warning says why.
  if (hotkeys_.SetChord(hkyHotkey->Value())) ShowHotkeyEdited();
  else lblHotkeyWarning->SetCaption(hotkeys_.Warning());
}

void frmConfigure::cmdClearHotkey_Click() {
  // With no command chosen Clear does nothing; its button is disabled then as well.
  if (hotkeys_.Selected() < 0) return;
  hotkeys_.Clear();
  {
    // The box is emptied with events held, so the change does not reach SetChord.
    EventsHeld held(showing_);
    hkyHotkey->SetValue(Chord{});
  }
  ShowHotkeyEdited();
}

// ---------------------------------------------------------------- pages, rules, keys

void frmConfigure::ShowPage(int page) {
  // Hidden pages are also disabled, so only the shown page's controls can take input. A page
  // number outside 0 to 4 hides them all.
  for (int i = 0; i < int(picConfigure.size()); ++i) {
    picConfigure[size_t(i)]->SetVisible(i == page);
    picConfigure[size_t(i)]->SetEnabled(i == page);
  }
}

void frmConfigure::tbsConfigure_Click() { ShowPage(tbsConfigure->SelectedTab()); }

void frmConfigure::chkCatch_Click() {
  // Only a Value of exactly 1 counts as on; any other value disables the log file, Delegate and
  // Remote Lines.
  const bool on = chkCatch->Value() == 1;
  txtLogFile->SetEnabled(on);
  chkDelegate->SetEnabled(on);
  cmdRemoteLines->SetEnabled(on);
}

// The delay box is usable only while the timed play box holds 1.
void frmConfigure::chkDelayed_Click() { txtDelay->SetEnabled(chkDelayed->Value() == 1); }

void frmConfigure::ApplyEnablingRules() {
  // Calling the two click handlers directly applies their enabling rules without writing any
  // setting, since the writes happen in the constructor's check handlers.
  chkCatch_Click();
  chkDelayed_Click();
}

void frmConfigure::Form_Activate() {
  // The rules are applied again each time the window is activated.
  ApplyEnablingRules();
  // The example comment is put in only when the box is empty, so a comment left half written stays
  // there between openings.
  if (txtAddComment->Text().empty()) txtAddComment->SetText(ConfigurationEditor::kExampleComment);
}

void frmConfigure::Form_KeyDown(int& keyCode, int shift) {
  // Ctrl+Tab: the next page, and the first after the last.
  if (keyCode != 9 || shift != kCtrl) return;
  // Zeroing the key code swallows Ctrl+Tab.
  keyCode = 0;
  const int count = tbsConfigure->TabCount();
  // The page number wraps around: with 5 tabs, (4 + 1) % 5 gives 0. The count test avoids a modulo
  // by zero.
  if (count > 0) tbsConfigure->SetSelectedTab((tbsConfigure->SelectedTab() + 1) % count);
}

void frmConfigure::FilterBox(TextBox& box, int& keyAscii, bool refuseWildcards, bool translateFormatting) {
  const std::string& text = box.Text();
  // The end of the selection is taken in the box's own units before any conversion. Converting
  // start and end separately and subtracting gives the correct length even when multi-byte
  // characters lie inside the selection.
  const int selEnd = box.SelStart() + box.SelLength();
  KeyPressState state;
  state.KeyAscii = keyAscii;
  state.Text = text;
  // FilterKeyPress receives the selection as CharsBefore counts, and the caret is turned back into
  // the box's units with BytesBefore afterwards.
  state.SelStart = int(CharsBefore(text, size_t(box.SelStart())));
  state.SelLength = int(CharsBefore(text, size_t(selEnd))) - state.SelStart;
  FilterKeyPress(state, refuseWildcards, translateFormatting, ports_.Dialog());
  // The key is always copied back, so a key the filter sets to 0 is swallowed.
  keyAscii = state.KeyAscii;
  // The text and caret are rewritten only when the filter changed the text. That SetText is not
  // held, so the box's OnChange stores the new text in the live settings.
  if (state.Text != text) {
    box.SetText(state.Text);
    box.SetSelStart(int(BytesBefore(state.Text, size_t(state.SelStart))));
  }
}

void frmConfigure::txtPath_LostFocus(TextBox& box) {
  const std::string& text = box.Text();
  // Exactly one trailing backslash is dropped: "C:\Sounds\" becomes "C:\Sounds", and "C:\" becomes
  // "C:". The SetText is not held, so the live setting follows.
  if (!text.empty() && text.back() == '\\') box.SetText(text.substr(0, text.size() - 1));
}

void frmConfigure::txtDelay_KeyPress(int& keyAscii) {
  // Digits and Backspace (8) pass through; any other key beeps and is swallowed.
  if ((keyAscii >= '0' && keyAscii <= '9') || keyAscii == 8) return;
  ports_.Dialog().Beep();
  keyAscii = 0;
}

void frmConfigure::txtDelay_LostFocus() {
  // A delay under 15, such as 7, is raised to 15, and the box's OnChange stores the new value.
  if (NumericPrefixValue(txtDelay->Text()) < 15) txtDelay->SetText("15");
}

// ---------------------------------------------------------------- OK, Cancel, closing

void frmConfigure::cmdOK_Click() {
  // The window is hidden first. If saving then throws, the message appears and the live settings
  // stay as edited.
  Hide();
  try {
    settings_.Registry().SaveSettings(settings_.Live(), true);
  } catch (const PlatformError& e) {
    messages_.Message(e.what(), MsgIcon::Stop, "Error");
  }
}

void frmConfigure::cmdCancel_Click() {
  Hide();
  // The stored settings overwrite the live ones. ShowSettings then redraws every control with
  // events held, so the redraw writes nothing back. The hotkey editor's chosen command is kept.
  settings_.Registry().LoadSettings(settings_.Live());
  ShowSettings();
}

void frmConfigure::Form_QueryUnload(CloseReason reason, bool& cancel) {
  // A close the messages service refuses is cancelled before any other test.
  if (messages_.RefuseAbnormalClose(reason)) {
    cancel = true;
    return;
  }
  // During shutdown the close goes ahead without asking.
  if (state_.ShuttingDown()) return;
  // The window holds the live settings until the program ends: it is only ever hidden.
  cancel = true;
  // Yes saves and No reloads, and both hide the window. Cancel, or any other answer, leaves it
  // open with the settings as edited.
  switch (messages_.Message("Save any changed settings?", MsgIcon::Question, "", MsgButtons::YesNoCancel)) {
    case MsgAnswer::Yes: cmdOK_Click(); break;
    case MsgAnswer::No: cmdCancel_Click(); break;
    default: break;
  }
}

}  // namespace elark
