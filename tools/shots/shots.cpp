// elark_shots OUTDIR LIBRARY: with the demo set up in LIBRARY (tools/demosetup), starts the
// stand-in mIRC and Echolark, brings each main window up as a user would and writes it, as
// it stands on the screen, to OUTDIR\<name>.bmp. Prints each picture it took; exits 1 when
// a window did not come.
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

#include "Driver.h"
#include "Input.h"

using namespace e2e;

namespace {

std::string g_out;
int g_failures = 0;

// Counts a click or key that could not reach its window, and says why.
void Check(bool reached) {
  if (reached) return;
  std::printf("input went nowhere: %s\n", InputError().c_str());
  ++g_failures;
}

enum Button { kConfig = 1, kMaintain = 8, kMode = 11, kSelect = 15, kCategories = 23, kComments = 24, kShow = 26 };

// Copies the window's rectangle from the screen into a 24-bit BMP file.
void Shoot(HWND w, const std::string& name) {
  if (!w) {
    std::printf("no window for %s\n", name.c_str());
    ++g_failures;
    return;
  }
  // The pointer goes to the screen's corner, so that no tool tip it raised lies over the window.
  MoveTo({GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1});
  RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
  Sleep(700);
  RECT r;
  GetWindowRect(w, &r);
  const int cx = r.right - r.left, cy = r.bottom - r.top;
  if (!SaveScreen(g_out + "\\" + name + ".bmp", &r)) {
    std::printf("could not write %s\n", name.c_str());
    ++g_failures;
    return;
  }
  std::printf("%s: %dx%d\n", name.c_str(), cx, cy);
}

// A shown window of the process whose caption begins with this text; null when none
// comes in time.
HWND WaitCaptionStart(DWORD pid, const std::string& start, int ms) {
  HWND found = nullptr;
  WaitFor([&] {
    for (HWND w : TopWindows(pid))
      if (TextOf(w).rfind(start, 0) == 0) found = w;
    return found != nullptr;
  }, ms);
  return found;
}

// Puts a window below the toolbar window, where nothing covers it.
void Place(HWND w, int x, int y) {
  if (w) SetWindowPos(w, HWND_TOP, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

// A shown child of the window with this text: a page's own button, not a hidden page's.
HWND VisibleChild(HWND parent, const std::string& text) {
  if (!parent) return nullptr;
  for (HWND c : Children(parent))
    if (IsWindowVisible(c) && TextOf(c) == text) return c;
  return nullptr;
}

// Waits for a window whose caption begins with caption, shoots it and closes it with its
// button of closeText.
void ShootAndClose(DWORD pid, const std::string& caption, const std::string& name, const std::string& closeText, int x,
                   int y) {
  HWND w = WaitCaptionStart(pid, caption, 10000);
  Place(w, x, y);
  Shoot(w, name);
  if (HWND close = VisibleChild(w, closeText)) Check(ClickControl(close));
  WaitFor([&] { return !IsWindow(w) || !IsWindowVisible(w); }, 5000);
}

// The same for a window that a button of another window opens.
void ShootOpened(DWORD pid, HWND from, const std::string& button, const std::string& caption, const std::string& name,
                 const std::string& closeText, int x, int y) {
  HWND b = VisibleChild(from, button);
  if (!b) {
    std::printf("no button %s for %s\n", button.c_str(), name.c_str());
    ++g_failures;
    return;
  }
  Check(ClickControl(b));
  ShootAndClose(pid, caption, name, closeText, x, y);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: elark_shots OUTDIR LIBRARY\n");
    return 2;
  }
  g_out = argv[1];
  const std::string library = argv[2];
  std::filesystem::create_directories(std::filesystem::path(W(g_out)));

  Process mirc = Process::Start(BuildDir() + "\\tools\\fakemirc\\fakemirc.exe",
                                "-mirc -demo \"" + library + "\\Elark32.cat\"");
  HWND mircWindow = WaitTop(mirc.Id(), "mIRC", std::nullopt, 10000);
  // A few hotkeys, as a user would set them, for the picture of their page.
  RegWrite("Hotkeys", "PLAY", "Ctrl+Alt+P");
  RegWrite("Hotkeys", "SELECT", "Ctrl+Alt+L");
  RegWrite("Hotkeys", "MODE", "Ctrl+Alt+M");
  RegWrite("Hotkeys", "Category1", "Ctrl+Alt+1");
  Process program = Process::Start(BuildDir() + "\\Elark32.exe");
  // The splash window shows for three seconds before the toolbar window.
  HWND splash = WaitTop(program.Id(), "ElarkForm", std::string("Echolark"), 15000);
  Shoot(splash, "splash");
  auto main = WaitMainWindow(program.Id(), 30000);
  if (!main || !mircWindow) {
    std::printf("the program or the stand-in did not start\n");
    program.Kill();
    mirc.Kill();
    return 1;
  }
  Place(mircWindow, 20, 420);  // below the windows the pictures show
  WaitFor([&] { return main->Pressed(2); }, 10000);

  // Play mode, with a sound played into the stand-in.
  Check(main->Click(kMode));
  WaitFor([&] { return main->Enabled(13); }, 10000);
  Check(main->Click(13));
  Sleep(1500);
  Shoot(main->form, "toolbar");
  Shoot(mircWindow, "standin");

  // The sound chooser.
  Check(main->Click(kSelect));
  HWND chooser = WaitTop(program.Id(), "ElarkForm", std::string("Select Sound to Play"), 10000);
  Place(chooser, 20, 110);
  Shoot(chooser, "chooser");
  // The record editor of the first sound, from the chooser's Details.
  if (HWND list = chooser ? FindList(chooser) : nullptr) {
    // A click on the first entry chooses it.
    Check(ClickListEntry(list, 0));
    if (HWND details = FindChildByText(chooser, "De&tails...")) Check(ClickControl(details));
    HWND editor = WaitCaptionStart(program.Id(), "Database Editor", 10000);
    Place(editor, 320, 110);
    Shoot(editor, "editor");
    ShootOpened(program.Id(), editor, "...", "Select Category", "category", "Cancel", 320, 110);
    if (HWND close = editor ? FindChildByText(editor, "Close") : nullptr) Check(ClickControl(close));
    WaitFor([&] { return !IsWindow(editor) || !IsWindowVisible(editor); }, 5000);
  }
  ShootOpened(program.Id(), chooser, "&Search", "Database Search", "search", "Close", 320, 110);
  Check(main->Click(kSelect));
  WaitFor([&] { return !IsWindowVisible(chooser); }, 5000);

  // The choice of categories to play, and of the comments to show.
  Check(main->Click(kCategories));
  ShootAndClose(program.Id(), "Select Categories", "select-categories", "Cancel", 20, 110);
  Check(main->Click(kComments));
  ShootAndClose(program.Id(), "Select Play or Catch Comments?", "comments", "Close", 20, 110);

  // The catch list, once the stand-in's other user has played a sound the library lacks.
  if (main->Present(kShow)) {
    Sleep(22000);
    Check(main->Click(kShow));
    HWND catchList = WaitCaptionStart(program.Id(), "Catch List", 10000);
    Place(catchList, 20, 110);
    Shoot(catchList, "catchlist");
    Check(main->Click(kShow));
    Sleep(500);
  }

  // The configuration window, each of its pages.
  Check(main->Click(kConfig));
  HWND config = WaitTop(program.Id(), "ElarkForm", std::string("Configure"), 10000);
  Place(config, 20, 110);
  Shoot(config, "config-data-files");
  if (HWND tabs = config ? FindChildByClass(config, "SysTabControl32") : nullptr) {
    for (const char* page : {"config-media-files", "config-options", "config-display", "config-hotkeys"}) {
      Check(BringForward(config) && Key(VK_TAB, kCtrl));  // the next page
      Sleep(500);
      Place(config, 20, 110);  // above the stand-in, whatever came up meanwhile
      Shoot(config, page);
    }
  }
  if (HWND cancel = config ? FindChildByText(config, "Cancel") : nullptr) Check(ClickControl(cancel));
  WaitFor([&] { return !IsWindow(config) || !IsWindowVisible(config); }, 5000);

  // The tip of the day and the about window.
  for (auto [button, caption, name] : {std::tuple{4, "Tip of the Day", "tip"}, std::tuple{5, "About Echolark", "about"}}) {
    Check(main->Click(button));
    ShootAndClose(program.Id(), caption, name, "OK", 20, 110);
  }

  // The maintain window (the toolbar window hides while it is open).
  if (main->Present(kMaintain)) {
    Check(main->Click(kMaintain));
    // It first asks the user to leave the channels.
    if (auto box = WaitMessageBox(program.Id(), 10000)) Check(Answer(*box, "OK"));
    HWND maintain = WaitCaptionStart(program.Id(), "Maintain Database", 15000);
    Place(maintain, 20, 20);
    if (!maintain)
      if (auto box = WaitMessageBox(program.Id(), 1000)) std::printf("a message instead: \"%s\"\n", box->text.c_str());
    Shoot(maintain, "maintain");
  }

  program.Kill();

  // The wizard, as a first start shows it: its welcome, then its first two steps.
  RegWrite("Options", "Display Wizard", "1");
  Process again = Process::Start(BuildDir() + "\\Elark32.exe");
  if (auto box = WaitMessageBox(again.Id(), 20000)) Check(Answer(*box, "OK"));
  HWND wizard = WaitCaptionStart(again.Id(), "Quick Start Wizard", 10000);
  Place(wizard, 20, 20);
  Shoot(wizard, "wizard-1");
  if (HWND next = VisibleChild(wizard, "&Next >")) {
    Check(ClickControl(next));
    Sleep(500);
    Shoot(wizard, "wizard-2");
  }
  again.Kill();
  RegWrite("Options", "Display Wizard", "0");
  mirc.Kill();
  return g_failures ? 1 : 0;
}
