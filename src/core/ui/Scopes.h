#pragma once
// Two scopes every form uses the same way (docs/ARCHITECTURE.md, "Windows and their events"):
// the events the program raises itself while it sets controls, and the busy pointer. Both end
// with their scope, also when an error leaves it.
#include "core/ports/Dialogs.h"

namespace elark {

// Setting a control from the program raises the same events as the user's input
// (CheckBox::SetValue raises Click, TextBox::SetText raises Change). A form keeps one flag,
// "the program is setting controls", which its handlers read to leave such events alone;
// EventsHeld raises it for a scope and gives it back as it was (so scopes nest).
class EventsHeld {
 public:
  explicit EventsHeld(bool& held) : held_(held), was_(held) { held_ = true; }
  ~EventsHeld() { held_ = was_; }
  EventsHeld(const EventsHeld&) = delete;
  EventsHeld& operator=(const EventsHeld&) = delete;

 private:
  bool& held_;
  bool was_;
};

// Counts something as under way for as long as the scope lasts (a nested loop, an operation
// that lets events run); the count tells others it is.
class CountedScope {
 public:
  explicit CountedScope(int& count) : count_(count) { ++count_; }
  ~CountedScope() { --count_; }
  CountedScope(const CountedScope&) = delete;
  CountedScope& operator=(const CountedScope&) = delete;

 private:
  int& count_;
};

// The platform's busy pointer for as long as the scope lasts; scopes on one dialogs object
// nest (the pointer goes back to normal when the outermost ends).
class BusyPointer {
 public:
  explicit BusyPointer(Dialogs& dialogs) : dialogs_(dialogs) { dialogs_.BeginBusy(); }
  ~BusyPointer() { dialogs_.EndBusy(); }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;

 private:
  Dialogs& dialogs_;
};

}  // namespace elark
