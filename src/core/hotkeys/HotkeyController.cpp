/*
 * Keeps the platform's hotkey registrations on the toolbar window in step with the chords in the
 * live settings. Start hooks the window's hotkey event and calls Apply. Apply first releases
 * changed chords, then registers the wanted ones in command order, recording each success in
 * registered_; Arrived checks registered_ before firing, and ReleaseAll empties it. Conflicts and
 * refusals are reported once per command and chord through told_. HeldElsewhere probes a chord
 * under a spare id without keeping it.
 */
#include "core/hotkeys/HotkeyController.h"

#include <algorithm>

#include "core/Failures.h"
#include "core/ports/PlatformError.h"
#include "core/services/Roles.h"
#include "core/ui/Form.h"

namespace elark {
namespace {

// Asks the platform whether a chord is free, under an id no binding uses.
constexpr int kProbeId = 0x0100;

}  // namespace

HotkeyController::HotkeyController(PortsRole& ports, MessagesRole& messages, SettingsRole& settings,
                                   std::function<void(const std::string&)> fire)
    : ports_(ports), messages_(messages), settings_(settings), fire_(std::move(fire)) {}

HotkeyController::~HotkeyController() {
  // Unhooks the window's event so that a hotkey arriving later does not call into a destroyed
  // controller.
  if (window_) window_->OnHotKey = nullptr;
}

int HotkeyController::IdOf(const std::string& name) {
  const auto& names = HotkeyNames();
  const auto it = std::find(names.begin(), names.end(), name);
  // Ids run from 1 in HotkeyNames order; an unknown name gives 0.
  return it == names.end() ? 0 : int(it - names.begin()) + 1;
}

void HotkeyController::Start(Form& window) {
  window_ = &window;
  window.OnHotKey = [this](int id) { Arrived(id); };
  for (const auto& [name, text] : settings_.Registry().UnreadableHotkeys())
    messages_.Message("The hotkey of \"" + name + "\" is stored as \"" + text + "\", which is not a key chord; \"" +
                          name + "\" has no hotkey.",
                      MsgIcon::Exclamation);
  Apply();
}

void HotkeyController::Arrived(int id) {
  const auto& names = HotkeyNames();
  // Ids outside 1 to the number of names are ignored.
  if (id < 1 || id > int(names.size())) return;
  const std::string& name = names[size_t(id - 1)];
  // A chord released a moment ago may still be on its way.
  if (registered_.count(name) && fire_) fire_(name);
}

void HotkeyController::TellOnce(const std::string& name, const Chord& chord, const std::string& text) {
  // The key is the name together with the chord's text, so a different chord for the same command
  // is told of again.
  if (!told_.insert({name, ChordText(chord)}).second) return;
  messages_.Message(text, MsgIcon::Exclamation);
}

void HotkeyController::Apply() {
  if (!window_) return;
  const std::map<std::string, Chord>& wanted = settings_.Live().Hotkeys;
  HotkeyService& port = ports_.HotkeyPort();
  // First let go of every chord that changes, so that two bindings may swap chords.
  for (auto it = registered_.begin(); it != registered_.end();) {
    const auto w = wanted.find(it->first);
    // A binding whose wanted chord is unchanged stays registered and is not touched.
    if (w != wanted.end() && w->second == it->second) {
      ++it;
      continue;
    }
    IgnoreFailureOf<PlatformError>("whatever the platform still holds, the binding is gone",
                                   [&] { port.Unregister(*window_, IdOf(it->first)); });
    // Removed from registered_ even when unregistering failed.
    it = registered_.erase(it);
  }
  // Then bind, in the order the commands are listed: of two bindings with one chord the
  // first keeps it.
  for (const std::string& name : HotkeyNames()) {
    const auto w = wanted.find(name);
    // Skipped here: commands with no wanted chord or an empty one, and those the first loop kept
    // registered.
    if (w == wanted.end() || w->second.Empty() || registered_.count(name)) continue;
    const Chord& chord = w->second;
    const std::string text = ChordText(chord);
    const auto same = std::find_if(registered_.begin(), registered_.end(),
                                   [&](const auto& r) { return r.second == chord; });
    // registered_ holds the chords kept by the first loop and those bound so far in this one.
    if (same != registered_.end()) {
      TellOnce(name, chord, text + " is the hotkey of \"" + same->first + "\" already; \"" + name +
                                "\" has no hotkey.");
      continue;
    }
    try {
      if (port.Register(*window_, IdOf(name), chord) == HotkeyService::Result::Registered) {
        registered_[name] = chord;
        told_.erase({name, text});  // taken again later: tell again
      } else {
        TellOnce(name, chord, text + " is in use by another program; \"" + name + "\" has no hotkey.");
      }
    } catch (const PlatformError& e) {
      TellOnce(name, chord, "Unable to register the hotkey " + text + " of \"" + name + "\"." + '\n' + e.what());
    }
  }
}

bool HotkeyController::HeldElsewhere(const Chord& chord) {
  if (!window_ || !UsableChord(chord)) return false;
  for (const auto& r : registered_)
    if (r.second == chord) return false;  // ours
  HotkeyService& port = ports_.HotkeyPort();
  bool taken = false;
  IgnoreFailureOf<PlatformError>("cannot tell; the binding will be tried when it is applied", [&] {
    // A successful probe registration is undone at once, so the probe never keeps the chord; any
    // failure leaves taken false.
    if (port.Register(*window_, kProbeId, chord) == HotkeyService::Result::Taken) taken = true;
    else port.Unregister(*window_, kProbeId);
  });
  if (taken) return true;
  return false;
}

void HotkeyController::ReleaseAll() {
  if (!window_) return;
  for (const auto& r : registered_) {
    IgnoreFailureOf<PlatformError>("the program lets its hotkeys go; the platform frees what it still holds at the end",
                                   [&] { ports_.HotkeyPort().Unregister(*window_, IdOf(r.first)); });
  }
  // told_ is kept, so a chord reported before is not reported again when the bindings are applied
  // anew.
  registered_.clear();
}

}  // namespace elark
