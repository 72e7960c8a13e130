#pragma once
#include "core/ports/Chord.h"

namespace elark {

class Form;

// The platform's system-wide hotkeys: a chord registered on a window reaches that window
// (Form::RaiseHotKey with the id it was registered under) whichever program has the
// keyboard.
class HotkeyService {
 public:
  virtual ~HotkeyService() = default;
  enum class Result { Registered, Taken };
  // Registers the chord under id on the window of a loaded form. Taken when another
  // program (or another id of ours) holds the chord; throws PlatformError when the
  // platform refuses it for another reason.
  virtual Result Register(Form& window, int id, const Chord& chord) = 0;
  // Releases what id holds on the form's window; nothing when it holds nothing.
  virtual void Unregister(Form& window, int id) = 0;
};

}  // namespace elark
