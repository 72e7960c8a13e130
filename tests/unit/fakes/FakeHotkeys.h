#pragma once
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

#include "core/ports/HotkeyService.h"
#include "core/ports/PlatformError.h"
#include "core/ui/Form.h"

namespace elark::test {

// Stands in for the platform's hotkeys: chords other programs hold, what is registered,
// and the user pressing a chord anywhere.
class FakeHotkeys : public HotkeyService {
 public:
  std::set<std::pair<int, int>> heldElsewhere;  // {modifiers, key} another program holds
  std::set<std::pair<int, int>> refused;        // the platform refuses these outright
  struct Entry { Form* window; Chord chord; };
  std::map<int, Entry> registered;  // by id
  int registerCalls = 0;

  Result Register(Form& window, int id, const Chord& chord) override {
    ++registerCalls;
    if (!window.Loaded()) throw std::logic_error("hotkey registered on a window that is not there");
    const std::pair<int, int> k{chord.modifiers, chord.key};
    if (refused.count(k)) throw PlatformError("The parameter is incorrect.");
    if (heldElsewhere.count(k)) return Result::Taken;
    for (const auto& [other, e] : registered)
      if (other != id && e.chord == chord) return Result::Taken;
    registered[id] = {&window, chord};
    return Result::Registered;
  }
  void Unregister(Form&, int id) override { registered.erase(id); }

  // The user presses the chord in any program: the window that registered it hears it.
  // False when no one registered it.
  bool Press(const Chord& chord) {
    for (const auto& [id, e] : registered) {
      if (e.chord == chord) {
        e.window->RaiseHotKey(id);
        return true;
      }
    }
    return false;
  }
  bool IsRegistered(const Chord& chord) const {
    for (const auto& [id, e] : registered)
      if (e.chord == chord) return true;
    return false;
  }
};

}  // namespace elark::test
