#pragma once
// The program's own ports on Windows, without a user: for a tool that makes what the program
// makes (the demo's library, a benchmark's database) with the program's own code. Every
// message the program would show is handed to a printer instead and given the answer that
// goes on.
#include <windows.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/services/Services.h"
#include "win32/Win32Dde.h"
#include "win32/Win32FileSystem.h"
#include "win32/Win32Media.h"
#include "win32/Win32Registry.h"
#include "win32/Win32Shell.h"
#include "win32/Win32Text.h"
#include "win32/Win32WindowSystem.h"

namespace elark::headless {

// Prints what the program says and gives the answer that goes on with the work.
class PrintedDialogs : public Dialogs {
 public:
  explicit PrintedDialogs(std::function<void(const std::string&)> print) : print_(std::move(print)) {}
  MsgAnswer Message(const MessageRequest& r) override {
    print_(r.text);
    messages.push_back(r.text);
    switch (r.buttons) {
      case MsgButtons::YesNo:
      case MsgButtons::YesNoCancel: return MsgAnswer::Yes;
      case MsgButtons::RetryCancel: return MsgAnswer::Cancel;
      default: return MsgAnswer::OK;
    }
  }
  std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  void Beep() override {}
  void SetBusyPointer(bool) override {}
  std::optional<std::string> OpenFile(const OpenFileRequest&) override { return std::nullopt; }
  void SetClipboardText(const std::string&) override {}
  std::vector<std::string> messages;

 private:
  std::function<void(const std::string&)> print_;
};

// The folder of the running program.
inline std::string ProgramFolder() {
  wchar_t buf[MAX_PATH * 4];
  DWORD n = GetModuleFileNameW(nullptr, buf, DWORD(std::size(buf)));
  return win32::Narrow(std::filesystem::path(std::wstring(buf, n)).parent_path().wstring());
}

// The ports as the program has them, but the dialogs, which print.
struct Ports {
  explicit Ports(std::function<void(const std::string&)> print)
      : windows(GetModuleHandleW(nullptr)), dialogs(std::move(print)) {}
  Platform ForServices() {
    return Platform{store, dialogs, windows, dde, files, shell, random, ProgramFolder(), &media, &regional};
  }

  win32::Win32WindowSystem windows;
  PrintedDialogs dialogs;
  win32::Win32Registry store;
  Win32DdeClient dde;
  win32::Win32FileSystem files;
  win32::Win32Shell shell;
  win32::Win32Random random;
  win32::Win32MediaSystem media;
  win32::Win32Regional regional;
};

}  // namespace elark::headless
