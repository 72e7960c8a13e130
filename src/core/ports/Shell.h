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
  // Opens a help file's contents page in the platform's help viewer, owned by the
  // given window handle (opaque). Throws PlatformError when the request fails.
  virtual void OpenHelpContents(const std::string& helpFile) = 0;
  // Tells the help viewer to quit (it closes when no other program uses it).
  virtual void QuitHelp(const std::string& helpFile) = 0;
};

// Random numbers in [0, 1).
class Random {
 public:
  virtual ~Random() = default;
  virtual void SeedFromTimeOfDay() = 0;
  virtual double Next() = 0;
};

}  // namespace elark
