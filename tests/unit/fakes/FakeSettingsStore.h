/*
 * Keeps settings in a map keyed by section and key, logs each successful write in order, and makes
 * reads or writes of the keys in failReads or failWrites throw a platform error with code 5; also
 * a screen whose metrics a test sets.
 */
#pragma once
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/ports/PlatformError.h"
#include "core/ports/SettingsStore.h"
#include "core/ports/Screen.h"

namespace elark::test {

// The registry as a map; records the order of writes; reads or writes of chosen keys can fail.
class FakeSettingsStore : public SettingsStore {
 public:
  using Key = std::pair<std::string, std::string>;
  std::string Read(const std::string& section, const std::string& key) override {
    // The failure check comes before the lookup, so a listed key fails even when it holds a value.
    if (failReads.count({section, key})) throw PlatformError("Access is denied.", 5);
    auto it = values.find({section, key});
    return it == values.end() ? std::string() : it->second;
  }
  void Write(const std::string& section, const std::string& key, const std::string& value) override {
    // A failed write changes neither values nor writes.
    if (failWrites.count({section, key})) throw PlatformError("Access is denied.", 5);
    values[{section, key}] = value;
    writes.push_back({section, key});
  }
  // Never fails, and gives "<absent>" for a missing key, so a test can tell a missing key from a
  // stored empty text, which Read returns alike.
  std::string Get(const std::string& section, const std::string& key) const {
    auto it = values.find({section, key});
    return it == values.end() ? std::string("<absent>") : it->second;
  }

  std::map<Key, std::string> values;
  std::vector<Key> writes;
  std::set<Key> failReads, failWrites;
};

class FakeScreen : public Screen {
 public:
  ScreenMetrics Metrics() override { return metrics; }
  ScreenMetrics metrics{15, 15, 1024, 768};
};

}  // namespace elark::test
