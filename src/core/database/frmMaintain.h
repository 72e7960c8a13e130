#pragma once
#include <memory>
#include <string>

#include "core/database/basMaintain.h"
#include "core/services/Roles.h"
#include "core/ui/Form.h"

namespace elark {

class DatabaseController;
class MediaDevice;

// "Maintain Database": the review list of media files the database does not know (listen,
// add, delete, rename) beside the database list of the names found in both places (edit,
// send back for review). Loading it runs the reconciliation scan; closing it rebuilds the
// database file, opens it again and brings the main window back.
class frmMaintain : public Form {
 public:
  frmMaintain(PortsRole& ports, MessagesRole& messages, SettingsRole& settings, StoreRole& store,
              MainWindowRole& mainWindow, StateRole& state, DatabaseController& database);
  ~frmMaintain() override;

  FileListBox* fileMaintain;
  Label* lblFilesInfo;
  Label* lblFiles;
  Label* lblSizeInfo;
  Label* lblSize;
  Label* lblPositionInfo;
  Label* lblPosition;
  Label* lblLengthInfo;
  Label* lblLength;
  Slider* slider;
  Frame* f3dReview;
  Button* cmdAdd;
  CheckBox* chkDisplay;
  Button* cmdDelete;
  Button* cmdRename;
  ListBox* lstFiles;
  Frame* f3dDatabase;
  Button* cmdReview;
  Button* cmdDetails;
  ListBox* lstDatabase;
  Timer* tmrUpdate;

  // The preview device mciMaintain.
  MediaDevice& Device() { return *mciMaintain_; }

  basMaintain& Maintain() { return maintain_; }
  // The two lists and the user's choice in them; lstFiles and lstDatabase show them.
  MaintainLists& Lists() { return lists_; }
  const MaintainLists& Lists() const { return lists_; }

  void UpdateMaintainButtons();
  void SelectFirstReviewFile();

  void Form_Load() override;
  void Form_KeyDown(int& keyCode, int shift) override;
  void Form_QueryUnload(CloseReason reason, bool& cancel) override;
  void Form_Unload(bool& cancel) override;
  void tmrUpdate_Timer();
  void lstFiles_Click();
  void cmdAdd_Click();
  void cmdDelete_Click();
  void cmdRename_Click();
  void cmdReview_Click();
  void cmdDetails_Click();

 private:
  std::string SelectedReviewFile() const;
  std::string LocateSelected();
  // Chooses the review list's entry at index and previews it, as a click on it would;
  // nothing happens when it is chosen already.
  void ChooseReviewFile(int index);
  // Plays the chosen review file, unless a review is under way.
  void PreviewChosen();
  // Shows a change of one of the lists in its list box.
  void ShowList(ListBox& box, const ShownNames& names, ShownNames::Change what, int index);
  void ShowPreview();

  PortsRole& ports_;
  MessagesRole& messages_;
  SettingsRole& settings_;
  StoreRole& store_;
  MainWindowRole& mainWindow_;
  StateRole& state_;
  // The database is this window's from its scan until its close has rebuilt it.
  std::unique_ptr<StateRole::Exclusive> holding_;
  DatabaseController& database_;
  std::unique_ptr<MediaDevice> mciMaintain_;
  MaintainLists lists_;
  basMaintain maintain_;
  bool showing_ = false;  // the lists are being shown, not chosen in
};

}  // namespace elark
