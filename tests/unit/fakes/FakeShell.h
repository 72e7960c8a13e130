/*
 * Records each program start, document open, help request and browser page as texts a test reads
 * afterwards; a non-empty failure text makes the matching call throw a PlatformError carrying it.
 * Also a random source that cycles through values a test gives.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/ports/PlatformError.h"
#include "core/ports/Shell.h"

namespace elark::test {

class FakeShell : public Shell {
 public:
  // The failure check comes first, so a failed start is not recorded and lastMinimized keeps its
  // earlier value.
  void StartProgram(const std::string& commandLine, bool minimizedNoFocus) override {
    if (!startFailure.empty()) throw PlatformError(startFailure);
    started.push_back(commandLine);
    lastMinimized = minimizedNoFocus;
  }
  void StartProgramNoFocus(const std::string& commandLine) override {
    if (!startFailure.empty()) throw PlatformError(startFailure);
    startedNoFocus.push_back(commandLine);
  }
  void OpenDocument(const std::string& target, const std::string& workingFolder) override {
    opened.push_back(target + " | " + workingFolder);
    // Unlike the other calls, a failing open is still recorded and still runs onOpenDocument
    // before it throws.
    if (onOpenDocument) onOpenDocument();
    if (!openFailure.empty()) throw PlatformError(openFailure);
  }
  void OpenHelpContents(const std::string& helpFile) override {
    if (!helpFailure.empty()) throw PlatformError(helpFailure);
    helpOpened.push_back(helpFile);
  }
  void QuitHelp(const std::string& helpFile) override { helpQuits.push_back(helpFile); }
  bool HelpViewerShowsPages() override { return viewerShowsPages; }
  void OpenInBrowser(const std::string& page) override {
    if (!browserFailure.empty()) throw PlatformError(browserFailure);
    browsed.push_back(page);
  }

  std::vector<std::string> started, startedNoFocus, helpOpened, helpQuits, browsed;
  bool viewerShowsPages = true;
  std::vector<std::string> opened;  // "target | working folder"
  std::function<void()> onOpenDocument;
  std::string startFailure, helpFailure, openFailure, browserFailure;
  bool lastMinimized = false;
};

class FakeRandom : public Random {
 public:
  void SeedFromTimeOfDay() override { ++seeds; }
  // With values {0.2, 0.7}, calls return 0.2, 0.7, 0.2 and so on; with no values, 0.0. Seeding
  // does not restart the cycle.
  double Next() override { return values.empty() ? 0.0 : values[next_++ % values.size()]; }
  std::vector<double> values;
  int seeds = 0;

 private:
  size_t next_ = 0;
};


}  // namespace elark::test
