#pragma once
#include <string>
#include <vector>

#include "core/ports/DdeClient.h"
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

// A conversation with a server that answers when 'serverUp'.
class SimpleFakeDde : public DdeClient {
 public:
  bool Open(const std::string&, const std::string&, std::chrono::milliseconds) override {
    ++opens;
    open = serverUp;
    return open;
  }
  bool IsOpen() override { return open; }
  void Poke(const std::string&, const std::string& text) override {
    if (!open) throw PlatformError("No conversation is open.");
    poked.push_back(text);
  }
  void Close() override {
    if (open) ++closes;
    open = false;
  }
  bool serverUp = false, open = false;
  int opens = 0, closes = 0;
  std::vector<std::string> poked;
};

}  // namespace elark::test
