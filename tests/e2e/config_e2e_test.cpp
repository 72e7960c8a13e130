#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "Fixture.h"

namespace e2e {
namespace {

// --- working the program's windows from outside

// The visible children of a window with this class, in the order the system lists them.
std::vector<HWND> ChildrenOfClass(HWND parent, const std::string& cls) {
  struct Ctx { std::string cls; std::vector<HWND> out; } ctx{cls, {}};
  EnumChildWindows(
      parent,
      [](HWND h, LPARAM lp) -> BOOL {
        auto* c = reinterpret_cast<Ctx*>(lp);
        if (ClassOf(h) == c->cls && IsWindowVisible(h)) c->out.push_back(h);
        return TRUE;
      },
      LPARAM(&ctx));
  return ctx.out;
}

// The text a control shows, asked of the control itself: a text box or combo box keeps
// its text apart from the window's caption that GetWindowText reads from outside.
std::string Shown(HWND h) {
  DWORD_PTR n = 0;
  if (!SendMessageTimeoutW(h, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 5000, &n)) return "<no answer>";
  std::wstring w(size_t(n) + 1, L'\0');
  DWORD_PTR got = 0;
  SendMessageTimeoutW(h, WM_GETTEXT, WPARAM(n + 1), LPARAM(w.data()), SMTO_NORMAL, 5000, &got);
  w.resize(size_t(got));
  return U(w);
}

// The visible child of this class that shows text.
HWND VisibleChild(HWND parent, const std::string& cls, const std::string& text) {
  for (HWND h : ChildrenOfClass(parent, cls))
    if (ShowsAs(Shown(h), text)) return h;
  return nullptr;
}

// Clicks a button with the mouse.
[[nodiscard]] bool Press(HWND button) { return button ? ClickControl(button) : Refuse("no such button"); }

std::vector<std::string> ComboItems(HWND combo) {
  std::vector<std::string> items;
  const int n = int(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    wchar_t buf[512] = {};
    SendMessageW(combo, CB_GETLBTEXT, i, LPARAM(buf));
    items.push_back(U(buf));
  }
  return items;
}

std::string Joined(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& i : items) out += "[" + i + "]";
  return out;
}

std::string ClipboardText() {
  std::string out;
  if (!OpenClipboard(nullptr)) return "<clipboard busy>";
  if (HANDLE h = GetClipboardData(CF_TEXT)) {
    out = static_cast<const char*>(GlobalLock(h));
    GlobalUnlock(h);
  }
  CloseClipboard();
  return out;
}

// The folder picker's two lists.
struct Picker {
  HWND form = nullptr;
  HWND drives = nullptr;
  HWND folders = nullptr;
  std::string Drive() const {
    wchar_t buf[64] = {};
    const int i = int(SendMessageW(drives, CB_GETCURSEL, 0, 0));
    if (i >= 0) SendMessageW(drives, CB_GETLBTEXT, i, LPARAM(buf));
    return U(buf);
  }
  // The open folder's entry.
  std::string Current() const {
    const int i = int(SendMessageW(folders, LB_GETCURSEL, 0, 0));
    const auto items = ListItems(folders);
    return i >= 0 && i < int(items.size()) ? Trimmed(items[size_t(i)]) : "";
  }
  // Opens one entry of the folder list from the keyboard: arrows to it, then Enter.
  bool Open(const std::string& name) {
    const int want = FolderEntryIndex(folders, name);
    if (want < 0) return Refuse("the folder list has no entry " + name);
    if (!FocusOn(folders)) return false;
    const int now = int(SendMessageW(folders, LB_GETCURSEL, 0, 0));
    for (int step = 0; step < (want > now ? want - now : now - want); ++step)
      if (!Key(want > now ? VK_DOWN : VK_UP)) return false;
    if (!WaitFor([&] { return int(SendMessageW(folders, LB_GETCURSEL, 0, 0)) == want; }, 5000))
      return Refuse("the arrows did not reach " + name);
    if (!Key(VK_RETURN)) return false;
    if (!WaitFor([&] { return lstrcmpiW(W(Current()).c_str(), W(name).c_str()) == 0; }, 5000))
      return Refuse("Enter did not open " + name);
    return true;
  }
  // Opens a folder from the root of the drive shown.
  bool OpenPath(const std::string& path) {
    if (!Open(path.substr(0, 3))) return false;
    for (size_t start = 3; start < path.size();) {
      size_t end = path.find('\\', start);
      if (end == std::string::npos) end = path.size();
      if (!Open(path.substr(start, end - start))) return false;
      start = end + 1;
    }
    return true;
  }
  [[nodiscard]] bool PressOK() const { return Press(FindChildByText(form, "OK")); }
};

class ConfigE2E : public ProgramE2E {
 protected:
  Picker WaitPicker(const std::string& caption) {
    Picker p;
    p.form = WaitTop(program.Id(), "ElarkForm", caption, 15000);
    EXPECT_TRUE(p.form) << "no folder picker \"" << caption << "\"";
    if (!p.form) return p;
    auto combos = ChildrenOfClass(p.form, "ComboBox");
    auto lists = ChildrenOfClass(p.form, "ListBox");
    EXPECT_EQ(combos.size(), 1u);
    EXPECT_EQ(lists.size(), 1u);
    if (!combos.empty()) p.drives = combos[0];
    if (!lists.empty()) p.folders = lists[0];
    EXPECT_TRUE(FindChildByText(p.form, "Dri&ves:"));
    return p;
  }
  // The picker opens at the Windows folder; OK at once gives it.
  static std::string WindowsFolder() {
    wchar_t buf[MAX_PATH] = {};
    GetWindowsDirectoryW(buf, MAX_PATH);
    return U(buf);
  }
  void WaitGone(HWND h) {
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(h) || !IsWindowVisible(h); }, 5000));
  }
};

TEST_F(ConfigE2E, FirstStartWalksTheWizardAndCreatesTheDatabase) {
  // The sounds the wizard's folders point at, and no database from an earlier run.
  const std::string sounds = "C:\\elark-e2e-wizard\\sounds";
  const std::filesystem::path soundsPath(W(sounds));
  std::filesystem::remove_all(soundsPath.parent_path());
  std::filesystem::create_directories(soundsPath);
  for (const char* name : {"bell.wav", "gong.WAV", "tune.mid"}) std::ofstream(soundsPath / name) << "sound";
  const std::filesystem::path database(W(BuildDir() + "\\Elark32.sdb"));
  std::filesystem::remove(database);
  // mIRC runs, with its DDE server off: the wizard finds its folder and tests the link.
  mirc = Process::Start(FakeMircExe(), "-mirc -ddeoff -out \"" + folder + "\\mirc-received.txt\"");
  ASSERT_TRUE(WaitTop(mirc.Id(), "mIRC", std::nullopt, 10000));
  const std::string mircFolder = BuildDir() + "\\tools\\fakemirc\\";

  program = Process::Start(Exe());
  ASSERT_TRUE(WaitMainWindow(program.Id(), 20000));
  // The welcome first, before any step.
  auto welcome = WaitMessageBox(program.Id(), 15000);
  ASSERT_TRUE(welcome);
  EXPECT_EQ(welcome->text.substr(0, 22), "Welcome to Echolark!\n\n");
  EXPECT_FALSE(FindTop(program.Id(), "ElarkForm", std::string("Quick Start Wizard (step 1 of 4)")));
  ASSERT_TRUE(Answer(*welcome, "OK")) << InputError();

  HWND wizard = WaitTop(program.Id(), "ElarkForm", std::string("Quick Start Wizard (step 1 of 4)"), 15000);
  ASSERT_TRUE(wizard);
  HWND back = FindChildByText(wizard, "< &Back"), next = FindChildByText(wizard, "&Next >");
  HWND finish = FindChildByText(wizard, "&Finish");
  ASSERT_TRUE(back && next && finish);
  EXPECT_FALSE(IsWindowEnabled(back));
  EXPECT_TRUE(VisibleChild(wizard, "Static", "Click 'Next' and select the location of the mIRC executable."));
  EXPECT_TRUE(VisibleChild(wizard, "Static",
                           "mIRC was found in " + mircFolder + ".  Click 'Next', then 'OK' to use this folder."));

  // Step 1: the executable's folder; the picker opens at the running mIRC's, highlighted.
  ASSERT_TRUE(Press(next)) << InputError();
  Picker exePicker = WaitPicker("Select mIRC Location");
  ASSERT_TRUE(exePicker.form);
  EXPECT_EQ(exePicker.Drive(), std::string(1, char(towlower(mircFolder[0]))) + ":");
  EXPECT_EQ(exePicker.Current(), "fakemirc");
  ASSERT_TRUE(exePicker.PressOK()) << InputError();
  WaitGone(exePicker.form);
  ASSERT_TRUE(WaitFor([&] { return TextOf(wizard) == "Quick Start Wizard (step 2 of 4)"; }, 5000));
  HWND createDatabase = FindChildByText(wizard, "Create the database.");
  ASSERT_TRUE(createDatabase);
  EXPECT_EQ(SendMessageW(createDatabase, BM_GETCHECK, 0, 0), BST_CHECKED);

  // Step 2: both types, two pickers, then mIRC is looked for where the executable now points.
  ASSERT_TRUE(Press(next)) << InputError();
  for (const char* type : {"WAV", "MID"}) {
    Picker p = WaitPicker(std::string("Select .") + type + " File Folder");
    ASSERT_TRUE(p.form);
    ASSERT_TRUE(p.OpenPath(sounds)) << type << " " << Joined(ListItems(p.folders)) << " at " << p.Current();
    ASSERT_TRUE(p.PressOK()) << InputError();
    WaitGone(p.form);
  }
  // Neither mirc.exe nor mIRC32.exe is in the stand-in's folder.
  ExpectBox("The file " + mircFolder + "mirc.exe does not exist", "mIRC Auto-Start", "OK");
  ASSERT_TRUE(WaitFor([&] { return TextOf(wizard) == "Quick Start Wizard (step 3 of 4)"; }, 5000));

  // Step 3 has tested the link: mIRC runs, its DDE server is off. Once it is on, "Test Link".
  EXPECT_TRUE(WaitFor([&] {
    return VisibleChild(wizard, "Static",
                        "mIRC runs, but its DDE server does not answer.  Type this line in the mIRC Status "
                        "window, then click 'Test Link':\n/ddeserver on mIRC") != nullptr;
  }, 5000));
  FakeMircCtl("on");
  ASSERT_TRUE(Press(VisibleChild(wizard, "Button", "&Test Link"))) << InputError();
  EXPECT_TRUE(WaitFor([&] { return VisibleChild(wizard, "Static", "The link to mIRC works.") != nullptr; }, 5000));

  // Step 3: the remote lines, onto the clipboard.
  ASSERT_TRUE(Press(next)) << InputError();
  const std::string log = BuildDir() + "\\Elark32.cat";
  const std::string line1 = "on 1:NOSOUND:/write \"" + log + "\" NOSOUND $nick $filename";
  const std::string line2 = "on 1:GETFAIL:*:/write \"" + log + "\" GETFAIL $nick $filename";
  ExpectBox("The following mIRC Remote Lines are needed by the Auto-Catch facility:\n" + line1 + "\n" + line2 +
                "\n\nCopy the above lines to the Clipboard?",
            "Echolark", "Yes");
  auto copied = WaitMessageBox(program.Id(), 10000);
  ASSERT_TRUE(copied);
  EXPECT_EQ(copied->text.substr(0, 37), "Remote Lines copied to the Clipboard.");
  EXPECT_EQ(ClipboardText(), line1 + "\r\n" + line2);
  ASSERT_TRUE(Answer(*copied, "OK")) << InputError();
  ASSERT_TRUE(WaitFor([&] { return TextOf(wizard) == "Quick Start Wizard (step 4 of 4)"; }, 5000));
  EXPECT_TRUE(WaitFor([&] { return !IsWindowEnabled(next); }, 5000)) << "Next stayed enabled at the last step";
  EXPECT_TRUE(IsWindowEnabled(back));

  // Finish: the configuration is stored and the database made from the chosen folders.
  ASSERT_TRUE(Press(finish)) << InputError();
  ExpectBox("Media files added to new database: 3.", "Echolark", "OK");
  WaitGone(wizard);
  CloseTipOfTheDay();  // the tip of a first start comes after the wizard
  EXPECT_EQ(RegRead("Options", "Display Wizard"), "0");
  EXPECT_EQ(RegRead("Data Files", "Executable"), mircFolder + "mirc.exe");
  EXPECT_EQ(RegRead("Media Files", "NumFiles"), "2");
  EXPECT_EQ(RegRead("Media Files", "0Type"), "WAV");
  EXPECT_EQ(RegRead("Media Files", "0Player"), "WaveAudio:MCI");
  EXPECT_EQ(RegRead("Media Files", "1Type"), "MID");
  EXPECT_EQ(RegRead("Media Files", "1Player"), "Sequencer:MCI");
  EXPECT_EQ(lstrcmpiW(W(RegRead("Media Files", "1Folder")).c_str(), W(sounds + "\\").c_str()), 0)
      << RegRead("Media Files", "1Folder");
  EXPECT_TRUE(std::filesystem::exists(database));

  CloseNormally();
  std::filesystem::remove(database);
  std::filesystem::remove_all(soundsPath.parent_path());
}

TEST_F(ConfigE2E, ConfigurationWindowDelayMediaTypesAndThePicker) {
  MainWindow main = StartConfigured();
  ASSERT_TRUE(main.form);
  EXPECT_TRUE(main.Enabled(1));

  auto openConfigure = [&] {
    EXPECT_TRUE(main.Click(1)) << InputError();  // "CONFIG"
    HWND f = WaitTop(program.Id(), "ElarkForm", std::string("Configure"), 10000);
    EXPECT_TRUE(f) << "no configuration window";
    return f;
  };
  HWND configure = openConfigure();
  ASSERT_TRUE(configure);
  auto tabs = ChildrenOfClass(configure, "SysTabControl32");
  ASSERT_EQ(tabs.size(), 1u);
  HWND tab = tabs[0];
  // The window opens with the keyboard on its tab strip, the first of its controls; Tab goes
  // on to the first box of the page, the one of mIRC's program, and Shift+Tab back.
  ASSERT_TRUE(WaitFor([&] { return ActiveWindow() == configure && KeyboardFocus() == tab; }, 5000))
      << "the keyboard is on " << (KeyboardFocus() ? ClassOf(KeyboardFocus()) + " " + TextOf(KeyboardFocus()) : "nothing");
  HWND firstBox = nullptr;
  RECT firstRect{};
  for (HWND c : Children(configure)) {
    RECT r;
    if (ClassOf(c) != "Edit" || !IsWindowVisible(c) || !GetWindowRect(c, &r)) continue;
    if (!firstBox || r.top < firstRect.top) firstBox = c, firstRect = r;
  }
  ASSERT_TRUE(firstBox);
  ASSERT_TRUE(Key(VK_TAB)) << InputError();
  EXPECT_TRUE(WaitFor([&] { return KeyboardFocus() == firstBox; }, 5000))
      << "Tab went to " << (KeyboardFocus() ? ClassOf(KeyboardFocus()) + " " + TextOf(KeyboardFocus()) : "nothing");
  ASSERT_TRUE(Key(VK_TAB, kShift)) << InputError();
  EXPECT_TRUE(WaitFor([&] { return KeyboardFocus() == tab; }, 5000));
  auto showTab = [&](int want) {
    // Ctrl+Tab turns to the next page, from the last to the first.
    ASSERT_TRUE(BringForward(configure)) << InputError();
    for (int turns = 0; int(SendMessageW(tab, TCM_GETCURSEL, 0, 0)) != want; ++turns) {
      ASSERT_LT(turns, 10) << "Ctrl+Tab never reached page " << want;
      const int now = int(SendMessageW(tab, TCM_GETCURSEL, 0, 0));
      ASSERT_TRUE(Key(VK_TAB, kCtrl)) << InputError();
      ASSERT_TRUE(WaitFor([&] { return int(SendMessageW(tab, TCM_GETCURSEL, 0, 0)) != now; }, 5000));
    }
  };

  // The delay: 9 becomes 15 when the box is left; OK stores it.
  showTab(2);
  HWND delay = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (delay = VisibleChild(configure, "Edit", "90")) != nullptr; }, 5000));
  HWND playCommand = VisibleChild(configure, "Edit", "/sound");
  ASSERT_TRUE(playCommand);
  EXPECT_FALSE(IsWindowEnabled(delay));  // until timed play is ticked
  ASSERT_TRUE(Press(VisibleChild(configure, "Button", "Automatically play random sounds."))) << InputError();
  ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(delay) != FALSE; }, 5000));
  ASSERT_TRUE(ReplaceText(delay, "9a")) << InputError();  // the letter is refused
  ASSERT_TRUE(WaitFor([&] { return Shown(delay) == "9"; }, 5000)) << Shown(delay);
  ASSERT_TRUE(FocusOn(playCommand)) << InputError();
  ASSERT_TRUE(WaitFor([&] { return Shown(delay) == "15"; }, 5000)) << Shown(delay);
  ASSERT_TRUE(Press(FindChildByText(configure, "OK"))) << InputError();
  WaitGone(configure);
  EXPECT_TRUE(WaitFor([] { return RegRead("Options", "TimedDelay") == "15"; }, 5000));

  // Another value, then Cancel: the store and the box keep what was stored.
  configure = openConfigure();
  ASSERT_TRUE(configure);
  ASSERT_EQ(int(SendMessageW(tab, TCM_GETCURSEL, 0, 0)), 2);  // it kept its page
  ASSERT_TRUE(ReplaceText(delay, "300")) << InputError();
  ASSERT_TRUE(WaitFor([&] { return Shown(delay) == "300"; }, 5000));
  ASSERT_TRUE(Press(FindChildByText(configure, "Cancel"))) << InputError();
  WaitGone(configure);
  EXPECT_EQ(RegRead("Options", "TimedDelay"), "15");
  configure = openConfigure();
  ASSERT_TRUE(configure);
  EXPECT_EQ(Shown(delay), "15");

  // Media types: "mpeg" gives MPE; ".wav" is refused.
  showTab(1);
  HWND add = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (add = VisibleChild(configure, "Button", "+")) != nullptr; }, 5000));
  auto addType = [&](const std::string& answer) {
    ASSERT_TRUE(Press(add)) << InputError();
    HWND box = WaitTop(program.Id(), "ElarkForm", std::string("Add Media Type"), 10000);
    ASSERT_TRUE(box);
    ASSERT_TRUE(FindChildByText(box, "Enter the new media file extension:"));
    auto edits = ChildrenOfClass(box, "Edit");
    ASSERT_EQ(edits.size(), 1u);
    ASSERT_TRUE(ReplaceText(edits[0], answer)) << InputError();
    ASSERT_TRUE(WaitFor([&] { return Shown(edits[0]) == answer; }, 5000)) << Shown(edits[0]);
    ASSERT_TRUE(Press(FindChildByText(box, "OK"))) << InputError();
    WaitGone(box);
  };
  addType("mpeg");
  auto combos = ChildrenOfClass(configure, "ComboBox");
  ASSERT_EQ(combos.size(), 3u);  // type, folder, player
  ASSERT_TRUE(WaitFor([&] { return ComboItems(combos[0]) == std::vector<std::string>{"MPE"}; }, 5000));
  EXPECT_EQ(Shown(combos[0]), "MPE");
  EXPECT_EQ(Shown(combos[1]), "C:\\mIRC\\sounds\\");
  addType(".wav");
  ExpectBox("The media type should not contain the '.' character.", "Echolark", "OK");
  EXPECT_EQ(ComboItems(combos[0]), std::vector<std::string>{"MPE"});

  // The type's folder from the picker: OK at once gives the Windows folder.
  HWND folderButton = nullptr;
  for (HWND b : ChildrenOfClass(configure, "Button")) {
    RECT rb, rc;
    GetWindowRect(b, &rb);
    GetWindowRect(combos[1], &rc);
    if (TextOf(b) == "?" && rb.top == rc.top) folderButton = b;
  }
  ASSERT_TRUE(folderButton);
  ASSERT_TRUE(Press(folderButton)) << InputError();
  Picker picker = WaitPicker("Select .MPE File Folder");
  ASSERT_TRUE(picker.form);
  EXPECT_EQ(picker.Drive(), "c:");
  ASSERT_TRUE(picker.PressOK()) << InputError();
  WaitGone(picker.form);
  ASSERT_TRUE(WaitFor([&] { return Shown(combos[1]) == WindowsFolder() + "\\"; }, 5000)) << Shown(combos[1]);

  // One click highlights a folder without opening it; OK takes the highlighted one.
  ASSERT_TRUE(Press(folderButton)) << InputError();
  picker = WaitPicker("Select .MPE File Folder");
  ASSERT_TRUE(picker.form);
  const auto entries = ListItems(picker.folders);
  ASSERT_GT(entries.size(), 2u) << Joined(entries);  // the root, the Windows folder, its folders
  const std::string clicked = Trimmed(entries[2]);
  ASSERT_TRUE(ClickListEntry(picker.folders, 2)) << InputError();
  ASSERT_TRUE(WaitFor([&] { return picker.Current() == clicked; }, 5000)) << picker.Current();
  EXPECT_EQ(ListItems(picker.folders), entries);  // highlighted only: the list did not open it
  ASSERT_TRUE(picker.PressOK()) << InputError();
  WaitGone(picker.form);
  const std::string highlighted = WindowsFolder() + "\\" + clicked + "\\";
  ASSERT_TRUE(WaitFor([&] { return Shown(combos[1]) == highlighted; }, 5000)) << Shown(combos[1]);

  // A drive that maps to nothing: the message, and both lists stay where they were.
  wchar_t letter = 0;
  const DWORD used = GetLogicalDrives();
  for (wchar_t c = L'Q'; c <= L'Y' && !letter; ++c)
    if (!(used & (1u << (c - L'A')))) letter = c;
  ASSERT_TRUE(letter);
  const std::wstring device = std::wstring(1, letter) + L":";
  ASSERT_TRUE(DefineDosDeviceW(DDD_RAW_TARGET_PATH, device.c_str(), L"\\??\\Z:\\elark-no-such-folder"));
  ASSERT_TRUE(Press(folderButton)) << InputError();
  picker = WaitPicker("Select .MPE File Folder");
  ASSERT_TRUE(picker.form);
  ASSERT_TRUE(picker.OpenPath(WindowsFolder() + "\\system32"));
  const auto before = ListItems(picker.folders);
  const auto drives = ComboItems(picker.drives);
  const std::string bad = std::string(1, char(towlower(letter))) + ":";
  const auto at = std::find(drives.begin(), drives.end(), bad);
  ASSERT_NE(at, drives.end()) << "the drive list does not offer " << bad;
  // "Dri&ves:" gives the drive list the keyboard; the drive's letter chooses it.
  ASSERT_TRUE(BringForward(picker.form)) << InputError();
  ASSERT_TRUE(AltKey('V')) << InputError();
  ASSERT_TRUE(WaitFor([&] { return KeyboardFocus() == picker.drives; }, 5000)) << "Alt+V did not reach the drives";
  ASSERT_TRUE(Key(int(towupper(letter)))) << InputError();
  ExpectBox("Unable to access the selected drive.", "Echolark", "OK");
  EXPECT_EQ(picker.Drive(), "c:");
  EXPECT_EQ(ListItems(picker.folders), before);
  EXPECT_EQ(picker.Current(), "system32");
  ASSERT_TRUE(Press(FindChildByText(picker.form, "Cancel"))) << InputError();
  WaitGone(picker.form);
  DefineDosDeviceW(DDD_RAW_TARGET_PATH | DDD_REMOVE_DEFINITION | DDD_EXACT_MATCH_ON_REMOVE, device.c_str(),
                   L"\\??\\Z:\\elark-no-such-folder");
  EXPECT_EQ(Shown(combos[1]), highlighted);  // a cancelled pick changes nothing

  // OK stores the type; the close box asks.
  ASSERT_TRUE(Press(FindChildByText(configure, "OK"))) << InputError();
  WaitGone(configure);
  // The values are written one after another: each is waited for.
  EXPECT_TRUE(WaitFor([] { return RegRead("Media Files", "NumFiles") == "1"; }, 5000));
  EXPECT_TRUE(WaitFor([] { return RegRead("Media Files", "0Type") == "MPE"; }, 5000)) << RegRead("Media Files", "0Type");
  EXPECT_TRUE(WaitFor([&] { return RegRead("Media Files", "0Folder") == highlighted; }, 5000))
      << RegRead("Media Files", "0Folder");
  configure = openConfigure();
  ASSERT_TRUE(configure);
  ASSERT_TRUE(CloseByKeyboard(configure)) << InputError();
  ExpectBox("Save any changed settings?", "Echolark", "Cancel");
  EXPECT_TRUE(IsWindowVisible(configure));
  ASSERT_TRUE(CloseByKeyboard(configure)) << InputError();
  ExpectBox("Save any changed settings?", "Echolark", "No");
  WaitGone(configure);

  CloseNormally();
}

}  // namespace
}  // namespace e2e
