#pragma once
#include <random>

#include "core/ports/Shell.h"

namespace elark::win32 {

class Win32Shell : public Shell {
 public:
  void StartProgram(const std::string& commandLine, bool minimizedNoFocus) override;
  void OpenHelpContents(const std::string& helpFile) override;
  void QuitHelp(const std::string& helpFile) override;
};

class Win32Random : public Random {
 public:
  void SeedFromTimeOfDay() override;
  double Next() override;

 private:
  std::mt19937 gen_{0};
};

}  // namespace elark::win32
