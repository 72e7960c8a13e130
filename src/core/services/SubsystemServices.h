#pragma once
// What one subsystem asks of another, as small interfaces: the subsystems never include each
// other's headers. Application wires each to the controller that gives it.
#include <string>

namespace elark {

class Form;

// The record editor (the database subsystem), for the sound chooser's Details.
class RecordEditor {
 public:
  virtual ~RecordEditor() = default;
  // Shows the editor modally on the record of fileName, over the window it was asked from;
  // Previous and Next are offered only when navigate is set.
  virtual void EditRecord(const std::string& fileName, bool navigate, Form& from) = 0;
};

// The creation of the sound database (the database subsystem), for the quick start wizard.
class DatabaseCreator {
 public:
  virtual ~DatabaseCreator() = default;
  virtual void CreateDatabase() = 0;
};

// Playing here (the play subsystem), for the catch list: a caught sound the user already has,
// of a type mIRC does not play, is played on this computer only; and the catch comments.
class LocalPlayer {
 public:
  virtual ~LocalPlayer() = default;
  virtual void PlayLocally(const std::string& name) = 0;
  // One of the selected catch comments, chosen at random ("" when none is selected).
  virtual std::string RandomCatchComment() = 0;
};

}  // namespace elark
