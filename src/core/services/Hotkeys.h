#pragma once
#include "core/ports/Chord.h"

namespace elark {

// The hotkeys as the configuration sees them: the live settings' bindings registered with
// the platform, and what another program holds.
class HotkeyBindings {
 public:
  virtual ~HotkeyBindings() = default;
  // Registers the live settings' bindings in place of those registered now; a chord another
  // program holds is told to the user (once for each command and chord).
  virtual void Apply() = 0;
  // Lets go of every chord until the next Apply, so that a chord the program holds can be
  // typed into its own windows (the configuration's hotkey box).
  virtual void Suspend() = 0;
  // Whether another program holds the chord now; a chord the program holds itself is not.
  virtual bool HeldElsewhere(const Chord& chord) = 0;
};

}  // namespace elark
