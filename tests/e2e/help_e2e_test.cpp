#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Fixture.h"

namespace e2e {
namespace {

// Toolbar buttons of the help keys and those a scenario passes on the way, by their
// place in the full toolbar.
constexpr int kHelp = 3, kTip = 4, kAbout = 5, kCreate = 7, kMode = 11, kNotes = 16;

const char* const kTip1 =
    "Echolark supports MPEG, graphics and text files!  Simply prepare the file types by using the Configure "
    "Window.  Also remember to let mIRC know how to handle any file types you setup.";
const char* const kTip2 = "you may send comments regarding this mIRC add-on to echolark@example.org";
const char* const kTip3 =
    "Echolark has database search facilities.  Use the 'Search' button on the Play List Window to query the "
    "database.  Use the 'Refresh' button to return to your full play list when your search results are no longer "
    "required.";

HWND FindStaticWithStyle(HWND parent, LONG type) {
  for (HWND h : Children(parent))
    if (ClassOf(h) == "Static" && (GetWindowLongW(h, GWL_STYLE) & SS_TYPEMASK) == type) return h;
  return nullptr;
}

bool Topmost(HWND h) { return (GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

class HelpE2E : public ProgramE2E {
 protected:
  void SetUp() override {
    ProgramE2E::SetUp();
    // The program runs from a folder with a space in its name, with its help file beside it.
    appFolder = folder + "\\Echo lark";
    std::filesystem::create_directories(std::filesystem::path(W(appFolder)));
    for (const char* name : {"Elark32.exe", "Elark32.chm", "help"})
      std::filesystem::copy(std::filesystem::path(W(BuildDir() + "\\" + name)),
                            std::filesystem::path(W(appFolder + "\\" + name)),
                            std::filesystem::copy_options::recursive);
    exe = appFolder + "\\Elark32.exe";
  }
  void TearDown() override {
    for (DWORD pid : others) {
      HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
      if (h) {
        TerminateProcess(h, 1);
        WaitForSingleObject(h, 5000);
        CloseHandle(h);
      }
    }
    ProgramE2E::TearDown();
  }
  HWND WaitTip(int ms) { return WaitTop(program.Id(), "ElarkForm", std::string("Tip of the Day"), ms); }
  std::string appFolder;
  std::vector<DWORD> others;  // processes the program started
};

TEST_F(HelpE2E, TipsAboutNotesAndHelpFromAFreshStart) {
  // --- First start: the tip of the day comes up once the toolbar window is there.
  MainWindow main = StartAndWaitMain();
  ASSERT_TRUE(main.form);
  CloseWizard();  // the quick start wizard comes first
  HWND tip = WaitTip(15000);
  ASSERT_TRUE(tip) << "no tip at the first start";
  EXPECT_TRUE(FindChildByText(tip, "Did you know..."));
  EXPECT_TRUE(FindChildByText(tip, kTip1));
  EXPECT_EQ(RegRead("Options", "CurrentTip"), "2");
  // Modal, and the main window out of the top band meanwhile (the tip shows itself a
  // moment before its modal loop disables the other windows).
  EXPECT_TRUE(WaitFor([&] { return !IsWindowEnabled(main.form); }, 3000));
  EXPECT_TRUE(WaitFor([&] { return !Topmost(main.form); }, 3000));

  ASSERT_TRUE(ClickControl(FindChildByText(tip, "&Next Tip"))) << InputError();
  EXPECT_TRUE(WaitFor([&] { return FindChildByText(tip, kTip2) != nullptr; }, 5000));
  EXPECT_EQ(RegRead("Options", "CurrentTip"), "3");

  HWND box = FindChildByText(tip, "&Show Tips at Startup.");
  ASSERT_TRUE(box);
  EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
  ASSERT_TRUE(ClickControl(box)) << InputError();
  EXPECT_TRUE(WaitFor([] { return RegRead("Options", "Show Tips at Startup") == "0"; }, 5000));
  EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);

  ASSERT_TRUE(ClickControl(FindChildByText(tip, "OK"))) << InputError();
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(tip) || !IsWindowVisible(tip); }, 5000));
  EXPECT_TRUE(WaitFor([&] { return Topmost(main.form) && IsWindowEnabled(main.form); }, 5000));
  CloseNormally();

  // --- The next start shows no tip; the toolbar key still does.
  const std::string wav = folder + "\\wav";
  std::filesystem::create_directories(std::filesystem::path(W(wav)));
  WriteTone(wav + "\\hello.wav", 8);
  RegWrite("Options", "Display Wizard", "0");
  RegWrite("Data Files", "Database", folder + "\\Elark32.sdb");
  RegWrite("Data Files", "Auto-Catch", "0");
  RegWriteWavFolder(wav, "");
  main = StartAndWaitMain();
  ASSERT_TRUE(main.form);
  EXPECT_FALSE(WaitTip(5000)) << "the tip showed although it was switched off";
  EXPECT_EQ(RegRead("Options", "CurrentTip"), "3");

  ASSERT_TRUE(main.Click(kTip)) << InputError();
  tip = WaitTip(10000);
  ASSERT_TRUE(tip);
  EXPECT_TRUE(FindChildByText(tip, kTip3));
  EXPECT_EQ(RegRead("Options", "CurrentTip"), "4");
  EXPECT_EQ(SendMessageW(FindChildByText(tip, "&Show Tips at Startup."), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  ASSERT_TRUE(ClickControl(FindChildByText(tip, "OK"))) << InputError();
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(tip) || !IsWindowVisible(tip); }, 5000));

  // --- About: the texts, the greetings on a right click, OK.
  ASSERT_TRUE(main.Click(kAbout)) << InputError();
  HWND about = WaitTop(program.Id(), "ElarkForm", std::string("About Echolark"), 10000);
  ASSERT_TRUE(about);
  EXPECT_TRUE(FindChildByText(about, "Echolark"));
  EXPECT_TRUE(FindChildByText(about, "Version 3.40"));
  EXPECT_TRUE(FindChildByText(about, "Windows 64-bit"));  // the exe is built for x64
  EXPECT_TRUE(FindChildByText(about, "Sound player and organiser for mIRC"));
  EXPECT_TRUE(FindChildByText(about, "https://echolark.example.org/"));
  EXPECT_TRUE(FindChildByText(about, "Design and code: the Echolark authors\nTesting and support: the Echolark "
                                     "testers\nSee Help File for license"));
  // The description is the one of the program's version information.
  std::wstring file = W(exe);
  std::vector<char> info(GetFileVersionInfoSizeW(file.c_str(), nullptr));
  ASSERT_FALSE(info.empty());
  ASSERT_TRUE(GetFileVersionInfoW(file.c_str(), 0, DWORD(info.size()), info.data()));
  wchar_t* description = nullptr;
  UINT len = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\StringFileInfo\\040904B0\\FileDescription", (void**)&description, &len));
  EXPECT_EQ(U(description), "Sound player and organiser for mIRC");

  HWND icon = FindStaticWithStyle(about, SS_ICON);
  ASSERT_TRUE(icon) << "no icon on the about window";
  EXPECT_TRUE(IsWindowVisible(icon));
  ASSERT_TRUE(RightClick(icon)) << InputError();
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(icon); }, 5000));
  EXPECT_TRUE(FindChildByText(about, "Greetings to all our friends in the chat channels - thanks for every sound you "
                                     "played!"));
  ASSERT_TRUE(ClickControl(FindChildByText(about, "OK"))) << InputError();
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(about) || !IsWindowVisible(about); }, 5000));

  // --- Help: under Wine without an HTML engine (the test prefix has mshtml switched off) the
  // help viewer would stay empty, so the help's first page, from the help folder beside the
  // program, goes to the desktop's browser: winebrowser hands it to xdg-open, here a stand-in
  // on the PATH that writes what it was given to ELARK_BROWSER_LOG (scripts/wine-env.sh).
  const char* browserLog = std::getenv("ELARK_BROWSER_LOG");
  ASSERT_TRUE(browserLog && *browserLog) << "no stand-in browser: run the suite through scripts/test-wine.sh";
  const std::string log = std::string("Z:") + browserLog;
  const size_t logged = ReadFile(log).size();
  ASSERT_TRUE(main.Click(kHelp)) << InputError();
  std::string opened;
  EXPECT_TRUE(WaitFor([&] {
    opened = ReadFile(log).substr(logged);
    return opened.find('\n') != std::string::npos;
  }, 20000)) << "the browser was not asked to open anything";
  opened = opened.substr(0, opened.find('\n'));
  // A file: address of the page's Linux path (its space written %20).
  EXPECT_EQ(opened.rfind("file:///", 0), 0u) << opened;
  const std::string page = "/Echo%20lark/help/index.htm";
  EXPECT_TRUE(opened.size() > page.size() && opened.compare(opened.size() - page.size(), page.size(), page) == 0)
      << opened;
  EXPECT_FALSE(FindTop(program.Id(), "HH Parent")) << "the empty help viewer opened as well";
  EXPECT_FALSE(WaitMessageBox(program.Id(), 0)) << "opening the help reported a failure";

  // --- Notes: play mode on, then Notepad with the notes file beside the program.
  std::ofstream(std::filesystem::path(W(appFolder + "\\Elark32.txt"))) << "nick alice: ding.wav";
  ASSERT_TRUE(main.Click(kCreate)) << InputError();
  ExpectBox("Media files added to new database: 1.", "Echolark", "OK");
  EXPECT_FALSE(main.Enabled(kNotes));
  ASSERT_TRUE(main.Click(kMode)) << InputError();
  ASSERT_TRUE(WaitFor([&] { return main.Enabled(kNotes); }, 10000)) << "play mode did not start";
  ASSERT_TRUE(main.Click(kNotes)) << InputError();
  HWND notepad = nullptr;
  EXPECT_TRUE(WaitFor([&] { return (notepad = FindTop(0, "Notepad")) != nullptr; }, 20000)) << "no Notepad";
  if (notepad) {
    DWORD pid = 0;
    GetWindowThreadProcessId(notepad, &pid);
    others.push_back(pid);
    EXPECT_NE(pid, program.Id());
    EXPECT_TRUE(WaitFor([&] { return TextOf(notepad).rfind("Elark32", 0) == 0; }, 10000)) << TextOf(notepad);
    HWND edit = FindWindowExW(notepad, nullptr, L"Edit", nullptr);
    ASSERT_TRUE(edit);
    wchar_t text[256] = {};
    SendMessageW(edit, WM_GETTEXT, 256, LPARAM(text));
    EXPECT_EQ(U(text), "nick alice: ding.wav");  // the file beside the program, whole path with its space
  }
  CloseNormally();
}

}  // namespace
}  // namespace e2e
