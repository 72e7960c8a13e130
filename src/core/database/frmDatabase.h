#pragma once
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "core/services/Roles.h"
#include "core/services/SoundRecords.h"
#include "core/ui/Form.h"

namespace elark {

class frmCategory;
class TinyDB;

// "Database Editor": shows one record of the store and edits its category, artist,
// title and comment. Its one input is the record to show (by file name or by identity),
// given by the opener before showing it and taken on first activation.
class frmDatabase : public Form {
 public:
  frmDatabase(PortsRole& ports, MessagesRole& messages, StoreRole& store, frmCategory& picker);

  Label* lblFilename;
  TextBox* txtFilename;
  Label* lblCategory;
  TextBox* txtCategory;
  Button* cmdSelectCategory;
  Label* lblArtist;
  TextBox* txtArtist;
  Label* lblTitle;
  TextBox* txtTitle;
  Label* lblComment;
  TextBox* txtComment;
  Button* cmdPrevious;
  Button* cmdNext;
  Button* cmdSave;
  Button* cmdClose;

  // The record the next activation shows: the live record of a file name, or this very
  // record (by its identity).
  void SetRecordToShow(const std::string& fileName) { recordToShow_ = fileName; }
  void SetRecordToShow(const SoundRecord& which) { recordToShow_ = which; }
  // Shows this record; the editor reads and writes it by its identity from now on.
  void ShowRecord(const SoundRecord& record);
  // The record shown; throws when none is.
  const SoundRecord& Shown() const;
  // Asks about unsaved changes; false means stay on this record.
  bool ConfirmSaveRecord();

  void Form_Load() override;
  void Form_Activate() override;
  void Form_QueryUnload(CloseReason reason, bool& cancel) override;
  void Form_Unload(bool& cancel) override;
  void txtField_Change();
  void txtField_KeyPress(TextBox& box, int& keyAscii);
  void cmdSave_Click();
  void cmdNext_Click();
  void cmdPrevious_Click();
  void cmdSelectCategory_Click();
  void cmdClose_Click();

 private:
  TinyDB& db() const;
  void Save(const SoundRecord& record, const std::string& artist, const std::string& title,
            const std::string& comment);
  // Moves to the next live record in one direction, staying put at the end.
  void Step(bool forward);
  // Runs a handler that works on the store; a store failure is told to the user
  // instead of escaping the window event.
  void Guarded(const std::function<void()>& work);

  PortsRole& ports_;
  MessagesRole& messages_;
  StoreRole& store_;
  frmCategory& picker_;
  std::optional<std::variant<std::string, SoundRecord>> recordToShow_;
  std::optional<SoundRecord> record_;  // the record shown
  bool loading_ = false;  // the boxes are being filled, not edited
};

}  // namespace elark
