#pragma once
#include <windows.h>

#include <functional>
#include <random>

#include "core/ports/Shell.h"

namespace elark::win32 {

class Win32Shell : public Shell {
 public:
  // The window that owns what the shell opens (the main window once it exists).
  void SetOwnerWindow(std::function<HWND()> owner) { owner_ = std::move(owner); }

  void StartProgram(const std::string& commandLine, bool minimizedNoFocus) override;
  void StartProgramNoFocus(const std::string& commandLine) override;
  void OpenDocument(const std::string& target, const std::string& workingFolder) override;
  // The HTML Help viewer of the system (hhctrl.ocx), loaded on first use.
  void OpenHelpContents(const std::string& helpFile) override;
  void QuitHelp(const std::string& helpFile) override;
  // On Windows, yes. Under Wine only when its HTML engine (mshtml with Wine's Gecko) is there.
  bool HelpViewerShowsPages() override;
  // Under Wine through winebrowser, which hands the page to the Linux desktop's browser
  // (xdg-open first); on Windows the page's default action.
  void OpenInBrowser(const std::string& page) override;

  // Whether this program runs under Wine (ntdll exports wine_get_version).
  static bool UnderWine();

 private:
  using HtmlHelpFn = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);
  HWND Owner() const { return owner_ ? owner_() : nullptr; }
  static void Start(const std::string& commandLine, WORD show);

  std::function<HWND()> owner_;
  HMODULE hhctrl_ = nullptr;
  HtmlHelpFn htmlHelp_ = nullptr;
};

class Win32Random : public Random {
 public:
  void SeedFromTimeOfDay() override;
  double Next() override;

 private:
  std::mt19937 gen_{0};
};

}  // namespace elark::win32
