#pragma once
#include <string>

namespace elark {

// Text values by section and key below the application key "Elark32".
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // "" when the section or the key does not exist; never fails for that.
  virtual std::string Read(const std::string& section, const std::string& key) = 0;
  // Creates the key, section and value as needed; throws PlatformError on failure.
  virtual void Write(const std::string& section, const std::string& key, const std::string& value) = 0;
};

}  // namespace elark
