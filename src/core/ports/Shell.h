#pragma once
#include <string>

namespace elark {

// Starting other programs, documents and the help viewer.
class Shell {
 public:
  virtual ~Shell() = default;
  // Starts a program by its command line without waiting for it; minimized without
  // taking the focus, or in its normal window. Throws PlatformError on failure.
  virtual void StartProgram(const std::string& commandLine, bool minimizedNoFocus) = 0;
  // Starts a program in its normal window without taking the focus from ours.
  virtual void StartProgramNoFocus(const std::string& commandLine) = 0;
  // Opens a document or an address with its default action, no parameters, in a normal
  // window owned by the main window, starting in workingFolder. Throws PlatformError
  // when the platform refuses.
  virtual void OpenDocument(const std::string& target, const std::string& workingFolder) = 0;
  // Opens a help file's contents in the platform's help viewer, owned by the main
  // window. Throws PlatformError when the request cannot be made.
  virtual void OpenHelpContents(const std::string& helpFile) = 0;
  // Tells the help viewer to quit (it closes when no other program uses it).
  virtual void QuitHelp(const std::string& helpFile) = 0;
  // Whether the help viewer can show a help file's pages here: under Wine without an HTML
  // engine it opens an empty window.
  virtual bool HelpViewerShowsPages() = 0;
  // Opens a page on disk in the desktop's web browser, not waited for. Throws PlatformError
  // when the page is missing or the browser cannot be asked.
  virtual void OpenInBrowser(const std::string& page) = 0;
};

// Random numbers in [0, 1).
class Random {
 public:
  virtual ~Random() = default;
  virtual void SeedFromTimeOfDay() = 0;
  virtual double Next() = 0;
};

}  // namespace elark
