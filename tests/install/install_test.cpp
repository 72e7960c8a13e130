// The installer as a Windows user meets it, run in a fresh Wine prefix made for it by
// scripts/test-install.sh: a silent install for the current user, the Start-menu shortcut and
// the uninstall entry, the installed program with its toolbar window and its help, a database
// it makes in its own folder, an install over the installed release, the uninstaller waiting
// while the program runs, and a silent uninstall that keeps the user's settings and data.
// What the user does in the windows (buttons, message boxes, closing the program) is done with
// real clicks through the input queue, which a disabled or covered window does not take.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "Fixture.h"
#include "Input.h"
#include "core/VersionInfo.h"

namespace e2e {
namespace {

constexpr int kHelp = 3, kCreate = 7, kMode = 11, kPlay = 13;  // toolbar buttons by their place in the full toolbar
const char* const kProgramFiles[] = {"Elark32.exe", "Elark32.chm", "README.txt", "LICENSE.txt",
                                     "THIRD-PARTY-NOTICES.txt", "Uninstall.exe"};
const wchar_t* const kEntry = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Echolark";
const char* const kRunning =
    "Echolark is running.\r\n\r\nClose Echolark (its toolbar window), then click Retry to remove it, or click Cancel "
    "to stop.";
const char* const kWelcome =
    "Welcome to Echolark!\n\nThe Quick Start Wizard will now be shown and will only appear the first time you "
    "start this application.  If you are a new user, it is extremely important that you complete the wizard.";

std::string Env(const wchar_t* name) {
  wchar_t buf[MAX_PATH * 2];
  DWORD n = GetEnvironmentVariableW(name, buf, MAX_PATH * 2);
  return n > 0 && n < MAX_PATH * 2 ? U(buf) : "";
}

std::string KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::string out;
  if (SHGetKnownFolderPath(id, 0, nullptr, &path) == S_OK) out = U(path);
  CoTaskMemFree(path);
  return out;
}

std::string InstallDir() { return KnownFolder(FOLDERID_LocalAppData) + "\\Programs\\Echolark"; }
std::string Shortcut() { return KnownFolder(FOLDERID_Programs) + "\\Echolark.lnk"; }

bool Same(const std::string& a, const std::string& b) { return lstrcmpiW(W(a).c_str(), W(b).c_str()) == 0; }

bool KeyExists(HKEY root, const wchar_t* path) {
  HKEY h;
  if (RegOpenKeyExW(root, path, 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  RegCloseKey(h);
  return true;
}

std::string EntryText(const char* name) {
  wchar_t buf[1024] = {};
  DWORD size = sizeof buf;
  if (RegGetValueW(HKEY_CURRENT_USER, kEntry, W(name).c_str(), RRF_RT_REG_SZ, nullptr, buf, &size) != ERROR_SUCCESS)
    return "(none)";
  return U(buf);
}

DWORD EntryNumber(const char* name) {
  DWORD value = 0, size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, kEntry, W(name).c_str(), RRF_RT_REG_DWORD, nullptr, &value, &size) !=
      ERROR_SUCCESS)
    return DWORD(-1);
  return value;
}

// A string of a program file's version information (U.S. English, Unicode).
std::string VersionField(const std::string& file, const char* field) {
  std::wstring path = W(file);
  std::vector<char> info(GetFileVersionInfoSizeW(path.c_str(), nullptr));
  if (info.empty() || !GetFileVersionInfoW(path.c_str(), 0, DWORD(info.size()), info.data())) return "(none)";
  wchar_t* text = nullptr;
  UINT len = 0;
  std::wstring query = L"\\StringFileInfo\\040904B0\\" + W(field);
  if (!VerQueryValueW(info.data(), query.c_str(), reinterpret_cast<void**>(&text), &len) || !text) return "(none)";
  return U(text);
}

// The program file a shell link starts.
std::string ShortcutTarget(const std::string& link) {
  std::string target;
  IShellLinkW* shell = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&shell))))
    return "(no shell link object)";
  IPersistFile* file = nullptr;
  if (SUCCEEDED(shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    if (SUCCEEDED(file->Load(W(link).c_str(), STGM_READ))) {
      wchar_t path[MAX_PATH] = {};
      if (SUCCEEDED(shell->GetPath(path, MAX_PATH, nullptr, 0))) target = U(path);
    }
    file->Release();
  }
  shell->Release();
  return target;
}

// Waits, as a user waits to see it, until a window can take a click (shown, enabled and not
// covered), then clicks it; false, with the reason in InputError(), when it never could.
bool ClickWhenReady(HWND window) {
  WaitFor([&] { return WhyUnclickable(window).empty(); }, 10000);
  return Click(window);
}

// The button of a message box with this caption ('&' may be left out), or null.
HWND BoxButton(const MessageBoxInfo& box, const std::string& caption) {
  auto plain = [](std::string s) {
    s.erase(std::remove(s.begin(), s.end(), '&'), s.end());
    return s;
  };
  for (int id : {IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO}) {
    HWND b = GetDlgItem(box.h, id);
    if (b && IsWindowVisible(b) && plain(TextOf(b)) == plain(caption)) return b;
  }
  return nullptr;
}


uintmax_t Size(const std::string& path) {
  std::error_code ec;
  auto n = std::filesystem::file_size(std::filesystem::path(W(path)), ec);
  return ec ? 0 : n;
}

class Setup : public ProgramE2E {
 protected:
  static void SetUpTestSuite() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // This suite installs into the user's programs folder and removes what it installed: it
    // runs only where nothing of Echolark was before it (scripts/test-install.sh makes such
    // a prefix), never beside a user's own installation or settings.
    fresh_ = !Exists(InstallDir()) && !KeyExists(HKEY_CURRENT_USER, kEntry) &&
             !KeyExists(HKEY_CURRENT_USER, L"Software\\Echolark");
  }
  void SetUp() override {
    ASSERT_TRUE(fresh_) << "not a fresh Wine prefix: Echolark's folder, settings or uninstall entry were there";
    ASSERT_FALSE(SetupExe().empty()) << "ELARK_SETUP names no installer";
    ProgramE2E::SetUp();  // the settings as at a first start
    dir = InstallDir();
    exe = dir + "\\Elark32.exe";
  }
  void TearDown() override {
    program.Kill();
    // Whatever a failed step left installed goes; the settings and the database are the
    // scenario's own and go too (ProgramE2E).
    if (Exists(dir + "\\Uninstall.exe")) Uninstall();
    ProgramE2E::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(W(dir)), ec);
  }
  static std::string SetupExe() { return Env(L"ELARK_SETUP"); }

  void InstallSilently() {
    Process setup = Process::Start(SetupExe(), "/S");
    ASSERT_TRUE(setup.WaitExit(120000)) << "the silent install did not end";
    ASSERT_EQ(setup.ExitCode(), 0u);
  }
  // The uninstaller copies itself away and returns at once; the copy removes the program.
  void Uninstall() {
    Process un = Process::Start(dir + "\\Uninstall.exe", "/S");
    un.WaitExit(30000);
    WaitFor([&] { return !KeyExists(HKEY_CURRENT_USER, kEntry) && !Exists(dir + "\\Uninstall.exe"); }, 60000);
  }
  // Runs the uninstaller in place (_?=), so that its exit code is its own.
  Process UninstallInPlace(const std::string& args) {
    return Process::Start(dir + "\\Uninstall.exe", args + (args.empty() ? "" : " ") + "_?=" + dir);
  }

  // What a user does, by clicks through the input queue.

  // Clicks a message box's button; the box must go away.
  void Press(const MessageBoxInfo& box, const std::string& caption) {
    HWND button = BoxButton(box, caption);
    ASSERT_TRUE(button) << "the box \"" << box.text << "\" has no button " << caption;
    ASSERT_TRUE(ClickWhenReady(button)) << InputError();
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(box.h); }, 5000)) << "the box stayed after a click on " << caption;
  }
  // Waits for the program's message box with this text and answers it.
  void ExpectProgramBox(const std::string& text, const std::string& press) {
    auto box = WaitMessageBox(program.Id(), 20000);
    ASSERT_TRUE(box) << "no message box for: " << text;
    EXPECT_EQ(box->text, text);
    EXPECT_EQ(box->title, "Echolark");
    ASSERT_NO_FATAL_FAILURE(Press(*box, press));
  }
  // A first start: OK to the welcome, Finish at the wizard's first step (it stores the
  // defaults and creates nothing), then OK to the tip of the day.
  void AnswerFirstStart() {
    ASSERT_NO_FATAL_FAILURE(ExpectProgramBox(kWelcome, "OK"));
    HWND wizard = WaitTop(program.Id(), "ElarkForm", std::string("Quick Start Wizard (step 1 of 4)"), 15000);
    ASSERT_TRUE(wizard) << "no quick start wizard";
    HWND finish = FindChildByText(wizard, "&Finish");
    ASSERT_TRUE(finish);
    ASSERT_TRUE(ClickWhenReady(finish)) << InputError();
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(wizard) || !IsWindowVisible(wizard); }, 5000));
    HWND tip = WaitTop(program.Id(), "ElarkForm", std::string("Tip of the Day"), 15000);
    ASSERT_TRUE(tip) << "no tip of the day";
    HWND ok = FindChildByText(tip, "OK");
    ASSERT_TRUE(ok);
    ASSERT_TRUE(ClickWhenReady(ok)) << InputError();
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(tip) || !IsWindowVisible(tip); }, 5000));
  }
  // Clicks a toolbar button of the program's window.
  void ClickTool(const MainWindow& main, int command) {
    WaitFor([&] { return WhyUnclickable(main.toolbar).empty(); }, 10000);
    ASSERT_TRUE(ClickToolbarButton(main.toolbar, command)) << InputError();
  }
  // Closes a window the user is in with Alt+F4 (its caption is drawn by no window manager
  // under Xvfb, so there is no close button to click); it must go away.
  void CloseWithAltF4(HWND window) {
    ASSERT_TRUE(WaitFor([&] { return ActiveWindow() == window; }, 5000))
        << "the window to close is not the active one; that is " << ClassOf(ActiveWindow()) << " \""
        << TextOf(ActiveWindow()) << "\"";
    ASSERT_TRUE(Key(VK_F4, kAlt)) << InputError();
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(window) || !IsWindowVisible(window); }, 10000))
        << "Alt+F4 did not close " << ClassOf(window) << " \"" << TextOf(window) << "\"";
  }
  // Brings the program's toolbar window forward, when it is not the active window, with a
  // click on the toolbar where no button is: the gap that separates the first two groups of
  // buttons (the window shows nothing but its toolbar).
  void BringForward(const MainWindow& main) {
    if (ActiveWindow() == main.form) return;
    std::optional<RECT> before, after;
    for (int command = 1; command < 40 && !after; ++command) {
      auto r = ToolbarButtonRect(main.toolbar, command);
      if (!r) continue;
      if (before && r->left - before->right >= 4) after = r;
      else before = r;
    }
    ASSERT_TRUE(before && after) << "no gap between the toolbar's buttons";
    POINT gap{(before->right + after->left) / 2, (after->top + after->bottom) / 2};
    ClientToScreen(main.toolbar, &gap);
    ASSERT_EQ(WindowFromPoint(gap), main.toolbar) << "the toolbar is covered";
    ASSERT_TRUE(ClickAt(gap)) << InputError();
    ASSERT_TRUE(WaitFor([&] { return ActiveWindow() == main.form; }, 5000)) << "a click did not bring it forward";
  }
  // Waits for the folder picker (its caption is the caller's: "Select ...").
  HWND WaitPicker() {
    HWND found = nullptr;
    WaitFor([&] {
      for (HWND h : TopWindows(program.Id()))
        if (ClassOf(h) == "ElarkForm" && TextOf(h).rfind("Select ", 0) == 0 && FindChildByText(h, "Dri&ves:"))
          return (found = h) != nullptr;
      return false;
    }, 15000);
    return found;
  }
  // Closes the program's toolbar window; the program ends.
  void CloseProgram() {
    auto main = WaitMainWindow(program.Id(), 5000);
    ASSERT_TRUE(main);
    ASSERT_NO_FATAL_FAILURE(BringForward(*main));
    ASSERT_NO_FATAL_FAILURE(CloseWithAltF4(main->form));
    ASSERT_TRUE(program.WaitExit(15000)) << "the program did not end after its window closed";
  }

  std::string dir;
  static inline bool fresh_ = false;
};

TEST_F(Setup, InstallsRunsAndUninstallsKeepingTheUsersData) {
  InstallSilently();
  for (const char* name : kProgramFiles) EXPECT_TRUE(Exists(dir + "\\" + name)) << name << " not installed";
  EXPECT_TRUE(Exists(dir + "\\help\\index.htm")) << "the help's pages not installed";
  const std::string version = VersionField(exe, "ProductVersion");
  EXPECT_EQ(version, ELARK_VERSION_TEXT) << "the installed program is not of this build's version";

  // The Start-menu shortcut starts the installed program.
  ASSERT_TRUE(Exists(Shortcut())) << Shortcut();
  EXPECT_TRUE(Same(ShortcutTarget(Shortcut()), exe)) << ShortcutTarget(Shortcut());

  // The uninstall entry, for this user only.
  EXPECT_EQ(EntryText("DisplayName"), "Echolark");
  EXPECT_EQ(EntryText("DisplayVersion"), version);
  EXPECT_EQ(EntryNumber("VersionMajor"), DWORD(ELARK_VERSION_MAJOR));
  EXPECT_EQ(EntryNumber("VersionMinor"), DWORD(ELARK_VERSION_MINOR));
  EXPECT_EQ(EntryText("Publisher"), "the Echolark authors");
  EXPECT_TRUE(Same(EntryText("DisplayIcon"), exe + ",0")) << EntryText("DisplayIcon");
  EXPECT_TRUE(Same(EntryText("InstallLocation"), dir)) << EntryText("InstallLocation");
  EXPECT_TRUE(Same(EntryText("UninstallString"), "\"" + dir + "\\Uninstall.exe\"")) << EntryText("UninstallString");
  EXPECT_TRUE(Same(EntryText("QuietUninstallString"), "\"" + dir + "\\Uninstall.exe\" /S"));
  uintmax_t bytes = 0;
  for (const char* name : kProgramFiles) bytes += Size(dir + "\\" + name);
  for (const auto& page : std::filesystem::directory_iterator(std::filesystem::path(W(dir + "\\help"))))
    bytes += page.file_size();
  EXPECT_EQ(EntryNumber("EstimatedSize"), DWORD((bytes + 1023) / 1024)) << "size in KB of " << bytes << " bytes";
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kEntry)) << "an entry for all users";

  // The installed program's first start: its toolbar window, the wizard and the tip; then its help.
  MainWindow main = StartAndWaitMain();
  ASSERT_TRUE(main.form);
  ASSERT_NO_FATAL_FAILURE(AnswerFirstStart());
  // Wine here has no HTML engine: the help's first page goes to the desktop's browser, a
  // stand-in that writes what it was given to ELARK_BROWSER_LOG (scripts/wine-env.sh).
  const std::string browserLog = "Z:" + Env(L"ELARK_BROWSER_LOG");
  ASSERT_NE(browserLog, "Z:") << "no stand-in browser: run this through scripts/test-install.sh";
  const size_t logged = ReadFile(browserLog).size();
  ASSERT_NO_FATAL_FAILURE(ClickTool(main, kHelp));
  std::string opened;
  EXPECT_TRUE(WaitFor([&] { return (opened = ReadFile(browserLog).substr(logged)).find('\n') != std::string::npos; },
                      20000)) << "the browser was not asked to open the help";
  EXPECT_NE(opened.find("/Programs/Echolark/help/index.htm\n"), std::string::npos) << opened;
  EXPECT_FALSE(WaitMessageBox(program.Id(), 0)) << "opening the help reported a failure";
  ASSERT_NO_FATAL_FAILURE(CloseProgram());
  // The database's default place is beside the installed program.
  EXPECT_EQ(RegRead("Data Files", "Database"), dir + "\\Elark32.sdb");

  // The program makes its database there: the folder is the user's to write.
  const std::string wav = folder + "\\wav";
  std::filesystem::create_directories(std::filesystem::path(W(wav)));
  WriteTone(wav + "\\hello.wav", 8);
  RegWrite("Options", "Show Tips at Startup", "0");
  RegWrite("Data Files", "Auto-Catch", "0");
  RegWrite("Media Files", "NumFiles", "1");
  RegWrite("Media Files", "0Type", "WAV");
  RegWrite("Media Files", "0Folder", wav + "\\");
  RegWrite("Media Files", "0Player", "");
  main = StartAndWaitMain();
  ASSERT_TRUE(main.form);
  ASSERT_NO_FATAL_FAILURE(ClickTool(main, kCreate));
  ASSERT_NO_FATAL_FAILURE(ExpectProgramBox("Media files added to new database: 1.", "OK"));
  ASSERT_NO_FATAL_FAILURE(CloseProgram());
  const std::string database = dir + "\\Elark32.sdb";
  ASSERT_TRUE(Exists(database));
  const std::string records = ReadFile(database);
  ASSERT_FALSE(records.empty());

  // Installing over the installed release keeps the settings and the database.
  InstallSilently();
  EXPECT_TRUE(ReadFile(database) == records) << "the database went or changed";
  EXPECT_EQ(RegRead("Media Files", "0Folder"), wav + "\\");
  EXPECT_EQ(RegRead("Options", "Display Wizard"), "0");
  EXPECT_EQ(EntryText("DisplayVersion"), version);

  // The silent uninstall removes the program's files, shortcut and entry, and nothing else.
  Uninstall();
  for (const char* name : kProgramFiles) EXPECT_FALSE(Exists(dir + "\\" + name)) << name << " left behind";
  EXPECT_FALSE(Exists(dir + "\\help")) << "the help's pages left behind";
  EXPECT_FALSE(Exists(Shortcut()));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kEntry));
  EXPECT_TRUE(ReadFile(database) == records) << "the user's database went or changed";
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, L"Software\\Echolark\\Elark32"));
  EXPECT_EQ(RegRead("Data Files", "Database"), database);
  EXPECT_EQ(RegRead("Media Files", "0Folder"), wav + "\\");
}

// A new user's first hour, from the installer to a sound in the channel, with nothing set up
// by hand: mIRC (the stand-in, installed as mIRC installs itself) runs with its DDE server on;
// the sounds are in a folder beside another; the wizard is walked with the mouse, its folder
// chosen with a single click and OK.
TEST_F(Setup, ANewUserGetsFromTheInstallerToASoundInTheChannel) {
  InstallSilently();

  // mIRC as it installs itself, running; it writes each command line it gets to a file.
  const std::string mircDir = "C:\\Program Files\\mIRC";
  std::filesystem::create_directories(std::filesystem::path(W(mircDir)));
  ASSERT_TRUE(CopyFileW(W(FakeMircExe()).c_str(), W(mircDir + "\\mirc.exe").c_str(), FALSE));
  StandInLines channel;
  channel.outFile = folder + "\\channel.txt";
  mirc = Process::Start(mircDir + "\\mirc.exe", "-mirc -out \"" + channel.outFile + "\"");
  ASSERT_TRUE(WaitTop(mirc.Id(), "mIRC", std::nullopt, 10000)) << "the stand-in mIRC did not start";

  // The user's sounds, in a folder that has a sibling: the picker must take the one clicked.
  const std::string music = "C:\\elark-first-hour\\Music";
  const std::vector<std::string> sounds = {"applause.wav", "hello.wav", "tada.wav"};
  std::filesystem::create_directories(std::filesystem::path(W(music + "\\Other")));
  std::filesystem::create_directories(std::filesystem::path(W(music + "\\Sounds")));
  for (const std::string& name : sounds) WriteTone(music + "\\Sounds\\" + name, 800);

  // Started from the installed folder, as the Start menu starts it.
  MainWindow main = StartAndWaitMain();
  ASSERT_TRUE(main.form);
  ASSERT_NO_FATAL_FAILURE(ExpectProgramBox(kWelcome, "OK"));
  HWND wizard = WaitTop(program.Id(), "ElarkForm", std::string("Quick Start Wizard (step 1 of 4)"), 15000);
  ASSERT_TRUE(wizard) << "no quick start wizard";
  HWND next = FindChildByText(wizard, "&Next >"), finish = FindChildByText(wizard, "&Finish");
  ASSERT_TRUE(next && finish);
  auto atStep = [&](int step) {
    return WaitFor([&] { return TextOf(wizard) == "Quick Start Wizard (step " + std::to_string(step) + " of 4)"; },
                   10000);
  };

  // Step 1: the picker opens where the running mIRC is; OK takes it.
  ASSERT_TRUE(ClickWhenReady(next)) << InputError();
  HWND picker = WaitPicker();
  ASSERT_TRUE(picker);
  HWND folders = FindChildByClass(picker, "ListBox");
  ASSERT_TRUE(folders);
  EXPECT_EQ(Trimmed(ListText(folders, ListIndexOf(folders))), "mIRC") << "the picker did not open at mIRC's folder";
  ASSERT_TRUE(ClickWhenReady(FindChildByText(picker, "OK"))) << InputError();
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(picker) || !IsWindowVisible(picker); }, 5000));
  ASSERT_TRUE(atStep(2));

  // Step 2: WAV files only; the folder is opened by double-clicks down to Music, then
  // "Sounds" is chosen with one click and OK.
  HWND mid = FindChildByText(wizard, "I would like to play and organise .MID files.");
  ASSERT_TRUE(mid);
  ASSERT_TRUE(ClickWhenReady(mid)) << InputError();
  ASSERT_TRUE(WaitFor([&] { return SendMessageW(mid, BM_GETCHECK, 0, 0) == BST_UNCHECKED; }, 5000));
  ASSERT_TRUE(ClickWhenReady(next)) << InputError();
  picker = WaitPicker();
  ASSERT_TRUE(picker);
  EXPECT_EQ(TextOf(picker), "Select .WAV File Folder");
  folders = FindChildByClass(picker, "ListBox");
  for (const char* open : {"C:\\", "elark-first-hour", "Music"}) {
    const int at = FolderEntryIndex(folders, open);
    ASSERT_GE(at, 0) << "no folder " << open;
    ASSERT_TRUE(ClickListEntry(folders, at, true)) << InputError();
    ASSERT_TRUE(WaitFor([&] { return Trimmed(ListText(folders, ListIndexOf(folders))) == open; }, 5000))
        << "a double click did not open " << open;
  }
  const int soundsAt = FolderEntryIndex(folders, "Sounds");
  ASSERT_GE(soundsAt, 0);
  ASSERT_TRUE(ClickListEntry(folders, soundsAt)) << InputError();
  ASSERT_TRUE(WaitFor([&] { return ListIndexOf(folders) == soundsAt; }, 5000));
  ASSERT_TRUE(ClickWhenReady(FindChildByText(picker, "OK"))) << InputError();
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(picker) || !IsWindowVisible(picker); }, 5000));
  ASSERT_TRUE(atStep(3));

  // Step 3 tries the link to the running mIRC, whose DDE server is on.
  EXPECT_TRUE(WaitFor([&] {
    HWND said = FindChildByText(wizard, "The link to mIRC works.");
    return said && IsWindowVisible(said);
  }, 10000)) << "the wizard did not say that the link works";

  // Leaving it, the remote lines are offered; this user copies them.
  ASSERT_TRUE(ClickWhenReady(next)) << InputError();
  auto offer = WaitMessageBox(program.Id(), 15000);
  ASSERT_TRUE(offer) << "the remote lines were not offered";
  EXPECT_NE(offer->text.find("Copy the above lines to the Clipboard?"), std::string::npos) << offer->text;
  ASSERT_NO_FATAL_FAILURE(Press(*offer, "Yes"));
  auto copied = WaitMessageBox(program.Id(), 15000);
  ASSERT_TRUE(copied);
  EXPECT_EQ(copied->text.substr(0, 37), "Remote Lines copied to the Clipboard.");
  ASSERT_NO_FATAL_FAILURE(Press(*copied, "OK"));
  ASSERT_TRUE(atStep(4));

  // Finish: the database holds every file of the folder clicked.
  ASSERT_TRUE(ClickWhenReady(finish)) << InputError();
  ASSERT_NO_FATAL_FAILURE(ExpectProgramBox("Media files added to new database: 3.", "OK"));
  HWND tip = WaitTop(program.Id(), "ElarkForm", std::string("Tip of the Day"), 15000);
  ASSERT_TRUE(tip) << "no tip of the day";
  ASSERT_TRUE(ClickWhenReady(FindChildByText(tip, "OK"))) << InputError();
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(tip) || !IsWindowVisible(tip); }, 5000));
  EXPECT_EQ(RegRead("Data Files", "Executable"), mircDir + "\\mirc.exe");
  EXPECT_EQ(RegRead("Media Files", "0Folder"), music + "\\Sounds\\");

  // Play mode, then a random sound: its line reaches the channel.
  ASSERT_NO_FATAL_FAILURE(ClickTool(main, kMode));
  ASSERT_TRUE(WaitFor([&] { return main.Enabled(kPlay); }, 10000)) << "play mode did not start";
  ASSERT_NO_FATAL_FAILURE(ClickTool(main, kPlay));
  const auto lines = channel.Next(2, 20000);
  ASSERT_EQ(lines.size(), 2u) << "the play did not reach mIRC";
  EXPECT_EQ(lines[0], "/splay stop");
  EXPECT_EQ(lines[1].rfind("/sound ", 0), 0u) << lines[1];
  const bool known = std::any_of(sounds.begin(), sounds.end(), [&](const std::string& name) {
    return lines[1].find(" " + name + " ") != std::string::npos;
  });
  EXPECT_TRUE(known) << "not one of the user's sounds: " << lines[1];

  ASSERT_NO_FATAL_FAILURE(CloseProgram());
  std::error_code ec;
  std::filesystem::remove_all(std::filesystem::path(W("C:\\elark-first-hour")), ec);
}

TEST_F(Setup, UninstallWaitsWhileTheProgramRuns) {
  InstallSilently();
  MainWindow main = StartAndWaitMain();
  ASSERT_TRUE(main.form);
  ASSERT_NO_FATAL_FAILURE(AnswerFirstStart());

  // Silent: it cannot ask, so it stops, says so by its exit code and removes nothing.
  Process silent = UninstallInPlace("/S");
  ASSERT_TRUE(silent.WaitExit(60000));
  EXPECT_NE(silent.ExitCode(), 0u);
  for (const char* name : kProgramFiles) EXPECT_TRUE(Exists(dir + "\\" + name)) << name << " removed";
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kEntry));

  // Shown: it says why and waits; Retry while the program still runs asks again.
  Process shown = UninstallInPlace("");
  auto box = WaitMessageBox(shown.Id(), 30000);
  ASSERT_TRUE(box) << "no message from the uninstaller";
  EXPECT_EQ(box->text, kRunning);
  ASSERT_NO_FATAL_FAILURE(Press(*box, "Retry"));
  box = WaitMessageBox(shown.Id(), 30000);
  ASSERT_TRUE(box) << "Retry went on although the program runs";
  EXPECT_EQ(box->text, kRunning);
  ASSERT_NO_FATAL_FAILURE(Press(*box, "Cancel"));
  ASSERT_TRUE(shown.WaitExit(30000));
  EXPECT_NE(shown.ExitCode(), 0u);
  EXPECT_TRUE(Exists(exe));

  // Once the user has closed the program, the uninstall goes through.
  ASSERT_NO_FATAL_FAILURE(CloseProgram());
  Process after = UninstallInPlace("/S");
  ASSERT_TRUE(after.WaitExit(60000));
  EXPECT_EQ(after.ExitCode(), 0u);
  EXPECT_FALSE(Exists(exe));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kEntry));
  // Run in place, the uninstaller cannot remove itself.
  std::filesystem::remove(std::filesystem::path(W(dir + "\\Uninstall.exe")));
}

}  // namespace
}  // namespace e2e
