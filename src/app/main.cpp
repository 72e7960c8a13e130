// Echolark: builds the real platform adapters and the program, then serves events
// until the main window closes.
#include <windows.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "core/Trace.h"
#include "core/shell/Application.h"
#include "win32/Win32Dde.h"
#include "win32/Win32Dialogs.h"
#include "win32/Win32FileSystem.h"
#include "win32/Win32FolderWatch.h"
#include "win32/Win32Hotkeys.h"
#include "win32/Win32Media.h"
#include "win32/Win32Registry.h"
#include "win32/Win32Shell.h"
#include "win32/Win32Text.h"
#include "win32/Win32Trace.h"
#include "win32/Win32WindowSystem.h"

namespace {

std::string ProgramFolder() {
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), DWORD(buf.size()));
    if (n < buf.size()) {
      buf.resize(n);
      break;
    }
    buf.resize(buf.size() * 2);
  }
  return elark::win32::Narrow(std::filesystem::path(buf).parent_path().wstring());
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  using namespace elark;
  // The trace, when asked for ("/trace" or ELARK_TRACE=1), goes to the debugger's output.
  win32::Win32Trace traceSink;
  if (win32::TraceRequested(GetCommandLineW())) {
    trace::SetSink(&traceSink);
    trace::Write("start", "trace on");
  }
  win32::Win32WindowSystem windows(instance);
  win32::Win32Dialogs dialogs(windows);
  win32::Win32Registry store;
  Win32DdeClient dde;
  win32::Win32FileSystem files;
  win32::Win32Shell shell;
  win32::Win32Random random;
  win32::Win32MediaSystem media;
  // The end of a play reaches core inside the one event boundary, as every window event does.
  media.SetEventBoundary([&windows](const std::function<void()>& event) { windows.RunEvent(event); });
  win32::Win32Regional regional;
  win32::Win32Hotkeys hotkeys(windows);
  win32::Win32FolderWatch folderWatch;

  auto app = std::make_unique<Application>(
      Platform{store, dialogs, windows, dde, files, shell, random, ProgramFolder(), &media, &regional, &hotkeys,
               &folderWatch});
  // What the shell opens (the help viewer, the web browser) belongs to the main window.
  shell.SetOwnerWindow([&windows, &app]() -> HWND {
    Form* main = app ? app->services().MainWindow() : nullptr;
    return main ? windows.WindowOf(*main) : nullptr;
  });
  if (!app->Main()) {
    trace::SetSink(nullptr);
    return 1;
  }
  const int code = windows.RunMessageLoop();
  trace::Write("end", "exit code " + std::to_string(code));
  trace::SetSink(nullptr);
  return code;
}
