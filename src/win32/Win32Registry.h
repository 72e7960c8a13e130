/*
 * Declares the store that keeps settings as strings in the current user's registry. Each section
 * is its own key, built by SectionPath from the parent path given at construction.
 */
#pragma once
#include <string>

#include "core/ports/SettingsStore.h"

namespace elark::win32 {

// Settings as string values under HKEY_CURRENT_USER\<parent>\Elark32\<section>.
class Win32Registry : public SettingsStore {
 public:
  explicit Win32Registry(std::string parentPath = "Software\\Echolark");
  std::string Read(const std::string& section, const std::string& key) override;
  void Write(const std::string& section, const std::string& key, const std::string& value) override;
  std::string SectionPath(const std::string& section) const;

 private:
  std::string parent_;
};

}  // namespace elark::win32
