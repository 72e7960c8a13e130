#pragma once
#include <string>
#include <vector>

#include "core/ports/PlatformError.h"
#include "core/ports/Shell.h"

namespace elark::test {

class FakeShell : public Shell {
 public:
  void StartProgram(const std::string& commandLine, bool minimizedNoFocus) override {
    if (!startFailure.empty()) throw PlatformError(startFailure);
    started.push_back(commandLine);
    lastMinimized = minimizedNoFocus;
  }
  void OpenHelpContents(const std::string& helpFile) override {
    if (!helpFailure.empty()) throw PlatformError(helpFailure);
    helpOpened.push_back(helpFile);
  }
  void QuitHelp(const std::string&) override { ++helpQuits; }

  std::vector<std::string> started, helpOpened;
  std::string startFailure, helpFailure;
  bool lastMinimized = false;
  int helpQuits = 0;
};

class FakeRandom : public Random {
 public:
  void SeedFromTimeOfDay() override { ++seeds; }
  double Next() override { return values.empty() ? 0.0 : values[next_++ % values.size()]; }
  std::vector<double> values;
  int seeds = 0;

 private:
  size_t next_ = 0;
};


}  // namespace elark::test
