#pragma once

namespace elark {

// A subsystem that takes part when play mode is switched on or off.
class PlayModeParticipant {
 public:
  virtual ~PlayModeParticipant() = default;
  // Play mode is being switched on and the database is open; false keeps it off (the
  // participant has told the user why).
  virtual bool PlayModeStarting() { return true; }
  // Play mode is on and its buttons are enabled.
  virtual void PlayModeStarted() {}
  // Play mode is off again.
  virtual void PlayModeEnded() {}
};

}  // namespace elark
