#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "core/services/Hotkeys.h"
#include "core/services/Roles.h"

namespace elark {

class Form;

// System-wide hotkeys: the live settings' chords registered with the platform on the
// toolbar window while the program runs, and each chord that arrives handed on by the name
// of its command. Another program may hold a chord: the user is told once, and the other
// bindings work.
class HotkeyController : public HotkeyBindings {
 public:
  // fire: runs the command of a binding's name through the command table's gates.
  HotkeyController(PortsRole& ports, MessagesRole& messages, SettingsRole& settings,
                   std::function<void(const std::string& name)> fire);
  ~HotkeyController() override;

  // At start, once the toolbar window is there: tells of stored values that are no chords,
  // then registers the bindings on the window.
  void Start(Form& window);
  // Releases every chord (the end of the program).
  void ReleaseAll();
  void Suspend() override { ReleaseAll(); }

  // HotkeyBindings
  void Apply() override;
  bool HeldElsewhere(const Chord& chord) override;

  // The chords registered now, by binding name.
  const std::map<std::string, Chord>& Registered() const { return registered_; }
  // The id a binding's chord is registered under (1 for the first name of HotkeyNames).
  static int IdOf(const std::string& name);

 private:
  void Arrived(int id);
  // Tells the user once for each command and chord.
  void TellOnce(const std::string& name, const Chord& chord, const std::string& text);

  PortsRole& ports_;
  MessagesRole& messages_;
  SettingsRole& settings_;
  std::function<void(const std::string&)> fire_;
  Form* window_ = nullptr;
  std::map<std::string, Chord> registered_;
  std::set<std::pair<std::string, std::string>> told_;
};

}  // namespace elark
