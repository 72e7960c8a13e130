// Latency benchmark: how long a user waits for the real Elark32.exe under Wine, on a library
// of N sounds, each figure beside a baseline measured in the same run.
//
// Run it with scripts/bench-latency.sh [sizes...] (default 1000 100000 1000000), which builds
// what it needs, makes (or reuses) one world per size under /tmp/elark-latency-worlds/N (a
// folder wav\ of N small WAV files, the database the program's own "Create Database" makes
// of it), starts a fresh Wine prefix inside a Wine virtual desktop, runs this program in it
// for each size, and prints one table. By hand, inside such a desktop:
//
//   elark_bench_latency.exe setup WORLD CREATE CATCHFOLDER
//     Stores the settings of a configured user (the program's own settings code): the WAV
//     type played by mIRC from WORLD\wav\, the database WORLD\Elark32.sdb, auto-catch off, the
//     catch log in CATCHFOLDER, no wizard, no tips. With CREATE 1 it then makes the database
//     with the program's own creation (basDatabase::CreateDatabase), an older one deleted
//     first. Exit code 0 when the database holds every file of the folder.
//   elark_bench_latency.exe run N WORLD OUTFOLDER STARTS MAINTAINS
//     Times the baselines (the folder walk, a blank window program's start, DDE pokes, keys
//     in a bare owner-data list view of N items), starts the stand-in mIRC (writing what it
//     receives to OUTFOLDER) and works the program with real input (SendInput), as tests/e2e does: STARTS starts (each timed, each followed
//     by the first "Toggle Play Mode"), then, in the last session, "Play Random Sound" (the
//     first of the session apart), the chooser, type-ahead in its list (the letters of a name
//     near the end, and its first letter alone, each against one Down key), MAINTAINS
//     openings of "Maintain Database..." and the program's peak memory (read after play mode
//     started, after the plays, before the maintenance and at the end). Writes
//     OUTFOLDER\results.txt (one line a row; see WriteResults) and a log, OUTFOLDER\log.txt.
//
// Every wait has a limit; a row that runs out is written as a timeout, and the run goes on
// where it can. Each time runs from the input (or the process start) to the state the user
// waits for, polled every millisecond; the pointer is put on a button before its click is
// timed. Between type-ahead repetitions the list is left alone for a second and a half, so
// that the list view starts a new search (it joins letters typed within a second).
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Driver.h"
#include "Input.h"
#include "HeadlessPorts.h"
#include "core/database/basDatabase.h"
#include "win32/Win32Text.h"
#include "win32/Win32WindowSystem.h"

using namespace e2e;

namespace {

using Clock = std::chrono::steady_clock;

// Places of the buttons in the full toolbar.
enum Button { kConnect = 2, kMaintain = 8, kMode = 11, kPlay = 13, kSelect = 15 };

FILE* g_log = nullptr;

void Log(const char* format, ...) {
  char line[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  std::printf("%s\n", line);
  std::fflush(stdout);
  if (g_log) {
    std::fprintf(g_log, "%s\n", line);
    std::fflush(g_log);
  }
}

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Polls done every millisecond until it holds (the time since start, in ms) or limitMs
// have passed since start (nothing).
std::optional<double> Until(Clock::time_point start, const std::function<bool()>& done, int limitMs) {
  for (;;) {
    if (done()) return MsSince(start);
    if (MsSince(start) > limitMs) return std::nullopt;
    Sleep(1);
  }
}

// The times of one row, and how many of its tries ran out of time.
struct Row {
  std::vector<double> samples;
  int timeouts = 0;
  int limitMs = 0;
};
std::map<std::string, Row> g_rows;

void Record(const std::string& key, std::optional<double> ms, int limitMs) {
  Row& row = g_rows[key];
  row.limitMs = std::max(row.limitMs, limitMs);
  if (ms) {
    row.samples.push_back(*ms);
    Log("  %s: %.1f ms", key.c_str(), *ms);
  } else {
    ++row.timeouts;
    Log("  %s: no answer within %d ms", key.c_str(), limitMs);
  }
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One line a row: "row KEY SAMPLES MEDIAN_MS TIMEOUTS LIMIT_MS" (MEDIAN_MS -1 without a
// sample), and "value KEY NUMBER" for figures that are not times.
void WriteResults(const std::string& path, const std::map<std::string, double>& values) {
  std::ofstream out{std::filesystem::path(W(path))};
  for (const auto& [key, row] : g_rows)
    out << "row " << key << ' ' << row.samples.size() << ' ' << (row.samples.empty() ? -1.0 : Median(row.samples)) << ' '
        << row.timeouts << ' ' << row.limitMs << '\n';
  for (const auto& [key, value] : values) out << "value " << key << ' ' << value << '\n';
}

// Whether the window's thread answers a message within a second.
bool Answers(HWND w) {
  DWORD_PTR r = 0;
  return SendMessageTimeoutW(w, WM_NULL, 0, 0, SMTO_NORMAL, 1000, &r) != 0;
}

bool IsListView(HWND list) { return ClassOf(list) == "SysListView32"; }

// A list's count and selection, or -1 (-2) when it does not answer within two seconds. The
// selection of a list view is asked with LVM_GETNEXTITEM, which Wine's list view answers by
// looking at each item from the first: at a million items and a selection near the end that
// holds the program's thread for a long time, so the waits below poll SelectedIs instead.
int CountOf(HWND list) {
  DWORD_PTR r = 0;
  if (!SendMessageTimeoutW(list, IsListView(list) ? LVM_GETITEMCOUNT : LB_GETCOUNT, 0, 0, SMTO_NORMAL, 2000, &r))
    return -1;
  return int(r);
}
int SelectionOf(HWND list) {
  DWORD_PTR r = 0;
  const bool view = IsListView(list);
  if (!SendMessageTimeoutW(list, view ? LVM_GETNEXTITEM : LB_GETCURSEL, view ? WPARAM(-1) : 0,
                           view ? LVNI_SELECTED : 0, SMTO_NORMAL, 2000, &r))
    return -2;
  return int(r);
}

// Whether the entry is selected (LVM_GETITEMSTATE, LB_GETCURSEL): an answer that costs the
// list the same at any size.
bool SelectedIs(HWND list, int index) {
  DWORD_PTR r = 0;
  if (!IsListView(list))
    return SendMessageTimeoutW(list, LB_GETCURSEL, 0, 0, SMTO_NORMAL, 2000, &r) && int(r) == index;
  return SendMessageTimeoutW(list, LVM_GETITEMSTATE, WPARAM(index), LVIS_SELECTED, SMTO_NORMAL, 2000, &r) &&
         (r & LVIS_SELECTED);
}

// The toolbar window, when the process shows it.
std::optional<MainWindow> FindMain(DWORD pid) {
  for (HWND h : TopWindows(pid)) {
    if (ClassOf(h) != "ElarkForm") continue;
    if (HWND tb = FindWindowExW(h, nullptr, TOOLBARCLASSNAMEW, nullptr)) return MainWindow{h, tb};
  }
  return std::nullopt;
}

// A top-level window of the process with this caption, shown or not.
HWND FindAnyTop(DWORD pid, const std::string& caption) {
  for (HWND h : TopWindows(pid, false))
    if (ClassOf(h) == "ElarkForm" && TextOf(h) == caption) return h;
  return nullptr;
}

// A message box of the process, when one is shown.
HWND ShownBox(DWORD pid) {
  for (HWND h : TopWindows(pid))
    if (ClassOf(h) == "#32770") return h;
  return nullptr;
}

// Brings the toolbar window forward and puts the pointer on a button, once it is enabled,
// so that only the click itself is timed. Nothing when the button cannot be reached.
std::optional<POINT> AimAt(const MainWindow& m, int command) {
  if (!Until(Clock::now(), [&] { return m.Enabled(command); }, 60000)) {
    Log("toolbar button %d stays disabled", command);
    return std::nullopt;
  }
  if (!BringForward(m.toolbar)) {
    Log("the toolbar window cannot be brought forward: %s", InputError().c_str());
    return std::nullopt;
  }
  const std::optional<RECT> r = ToolbarButtonRect(m.toolbar, command);
  if (!r) return std::nullopt;
  POINT p{(r->left + r->right) / 2, (r->top + r->bottom) / 2};
  ClientToScreen(m.toolbar, &p);
  if (WindowFromPoint(p) != m.toolbar || !MoveTo(p)) {
    Log("toolbar button %d cannot be reached: %s", command, InputError().c_str());
    return std::nullopt;
  }
  return p;
}

// Clicks a toolbar button and returns when the click was sent (the time it was sent from).
std::optional<Clock::time_point> TimedClick(const MainWindow& m, int command) {
  const std::optional<POINT> p = AimAt(m, command);
  if (!p) return std::nullopt;
  const Clock::time_point start = Clock::now();
  if (!ClickAt(*p)) {
    Log("click on button %d failed: %s", command, InputError().c_str());
    return std::nullopt;
  }
  return start;
}

long long FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA d{};
  if (!GetFileAttributesExW(W(path).c_str(), GetFileExInfoStandard, &d)) return -1;
  return (static_cast<long long>(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
}

// What the stand-in wrote so far, read again only when its file grew.
struct StandInFile {
  std::string path;
  long long size = -2;
  std::string text;
  const std::string& Text() {
    const long long now = FileSize(path);
    if (now != size) {
      std::ifstream in(std::filesystem::path(W(path)), std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      text = s.str();
      size = now;
    }
    return text;
  }
  int Count(const std::string& lineStart) {
    const std::string& t = Text();
    int n = 0;
    for (size_t at = 0; (at = t.find("\r\n" + lineStart, at)) != std::string::npos; at += 2) ++n;
    if (t.rfind(lineStart, 0) == 0) ++n;
    return n;
  }
};

// The names of the *.wav files of a folder, by FindFirstFileW and FindNextFileW as the
// program lists a folder; the count of them.
long long WalkFolder(const std::string& folder) {
  WIN32_FIND_DATAW d;
  HANDLE h = FindFirstFileW(W(folder + "\\*.wav").c_str(), &d);
  if (h == INVALID_HANDLE_VALUE) return 0;
  long long n = 0;
  do {
    if (!(d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++n;
  } while (FindNextFileW(h, &d));
  FindClose(h);
  return n;
}

// ---- a bare owner-data list view: the baseline of a key in the chooser's list ----

// A window of this process, on a thread of its own, holding one owner-data list view of n
// items and nothing else: what the system's list view costs a key at that size.
class BareList {
 public:
  explicit BareList(int n) : n_(n), thread_([this] { Loop(); }) {
    Until(Clock::now(), [&] { return list_.load() != nullptr || failed_.load(); }, 30000);
  }
  ~BareList() {
    if (window_) PostMessageW(window_, WM_CLOSE, 0, 0);
    thread_.join();
  }
  HWND List() const { return list_.load(); }

 private:
  static LRESULT CALLBACK Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == LVN_GETDISPINFOW) {
      LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(lp)->item;
      if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 16)
        swprintf(item.pszText, size_t(item.cchTextMax), L"entry %07d.wav", item.iItem);
      return 0;
    }
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(w, msg, wp, lp);
  }
  void Loop() {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = L"ElarkBenchBareList";
    RegisterClassExW(&wc);
    window_ = CreateWindowExW(0, wc.lpszClassName, L"Bare list", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 400, 500,
                              nullptr, nullptr, wc.hInstance, nullptr);
    HWND list = window_ ? CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA |
                                              LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER,
                                          10, 10, 360, 430, window_, nullptr, wc.hInstance, nullptr)
                        : nullptr;
    if (!list) {
      failed_ = true;
      return;
    }
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    column.cx = 330;
    SendMessageW(list, LVM_INSERTCOLUMNW, 0, LPARAM(&column));
    SendMessageW(list, LVM_SETITEMCOUNT, WPARAM(n_), 0);
    list_ = list;
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
  }

  int n_;
  HWND window_ = nullptr;
  std::atomic<HWND> list_{nullptr};
  std::atomic<bool> failed_{false};
  std::thread thread_;
};

// ---- setup: settings and database with the program's own code ----

int Setup(const std::string& world, bool create, const std::string& catchFolder) {
  using namespace elark;
  std::filesystem::create_directories(std::filesystem::path(W(catchFolder)));
  headless::Ports ports([](const std::string& text) { Log("the program says: %s", text.c_str()); });
  Services services(ports.ForServices());
  basRegistry& registry = services.Registry();
  registry.LoadSettings(services.Live());  // a first start writes every default
  Settings& s = services.Live();
  s.Database = world + "\\Elark32.sdb";
  s.AutoCatch = 0;
  s.LogFile = catchFolder + "\\Elark32.cat";
  s.MediaTypes = {{"WAV", world + "\\wav\\", ""}};
  s.SelectedMediaType = 0;
  // ELARK_LATENCY_LIVE=0: the live library off, to see what its start-up reading of the
  // folder costs the waits that fall in it.
  if (const char* live = std::getenv("ELARK_LATENCY_LIVE"); live && std::string(live) == "0") s.LiveLibrary = 0;
  registry.SaveSettings(s, true);
  registry.WriteSetting("Options", "Display Wizard", "0");
  registry.WriteSetting("Options", "Show Tips at Startup", "0");
  if (!create) return 0;

  std::filesystem::remove(std::filesystem::path(W(s.Database)));
  const long long expected = WalkFolder(world + "\\wav");
  const Clock::time_point start = Clock::now();
  basDatabase(services, services, services, services, services).CreateDatabase();
  Log("created the database of %lld files in %.1f s", expected, MsSince(start) / 1000);
  const std::string wanted = "Media files added to new database: " + std::to_string(expected) + ".";
  for (const std::string& m : ports.dialogs.messages)
    if (m == wanted) return 0;
  Log("the database does not hold the %lld files of the folder", expected);
  return 1;
}

// ---- run: the program worked from outside ----

class Bench {
 public:
  Bench(int n, std::string world, std::string out, int starts, int maintains)
      : n_(n), world_(std::move(world)), out_(std::move(out)), starts_(starts), maintains_(maintains) {}

  int Run() {
    Walk();
    BlankWindowStarts();
    if (!StartStandIn()) return Finish(1);
    DdeBaselines();
    BareListKeys();
    for (int i = 0; i < starts_; ++i) {
      const bool last = i + 1 == starts_;
      Log("start %d of %d", i + 1, starts_);
      if (!StartProgram()) return Finish(1);
      ToggleFirstTime();
      if (!last) CloseProgram();
    }
    Memory("play");
    PlayRandom();
    Memory("plays");
    OpenChooser();
    TypeAhead();
    Memory("chooser");
    Maintain();
    Memory("peak");
    CloseProgram();
    return Finish(0);
  }

 private:
  int Finish(int code) {
    if (code != 0) Log("windows on the display:%s", DescribeTopWindows().c_str());
    program_.Kill();
    if (mirc_.Running()) {
      Process ctl = Process::Start(BuildDir() + "\\tools\\fakemirc\\fakemirc.exe", "-mirc -ctl quit");
      ctl.WaitExit(10000);
    }
    mirc_.Kill();
    WriteResults(out_ + "\\results.txt", values_);
    return code;
  }

  // Baseline of "Maintain Database...": the folder walk alone.
  void Walk() {
    // What the platform itself holds to list the folder (Wine reads a whole folder into
    // memory at its first FindFirstFileW): this process's private memory before and after
    // (under Wine the "peak" pagefile figure is the private memory now).
    const double before = OwnPeakPagefileMb();
    for (int i = 0; i < 3; ++i) {
      const Clock::time_point start = Clock::now();
      const long long count = WalkFolder(world_ + "\\wav");
      Record("walk", MsSince(start), 0);
      if (count != n_) Log("the folder holds %lld files, not %d", count, n_);
    }
    values_["walk_pf_mb"] = OwnPeakPagefileMb() - before;
    Log("  the walk left %.1f MB more private memory in this process", values_["walk_pf_mb"]);
  }

  static double OwnPeakPagefileMb() {
    PROCESS_MEMORY_COUNTERS c{};
    c.cb = sizeof c;
    return GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof c) ? double(c.PeakPagefileUsage) / (1024.0 * 1024.0)
                                                                    : 0.0;
  }

  // Baseline of the start: a window program that only shows its window.
  void BlankWindowStarts() {
    for (int i = 0; i < 3; ++i) {
      const Clock::time_point start = Clock::now();
      Process blank = Process::Start(BuildDir() + "\\elark_bench_blank_window.exe");
      HWND w = nullptr;
      Record("start_blank", Until(start, [&] {
               for (HWND h : TopWindows(blank.Id()))
                 if (ClassOf(h) == "ElarkBenchBlankWindow") w = h;
               return w && Answers(w);
             }, 60000), 60000);
      blank.Kill();
    }
  }

  // Baseline of a key in the chooser's list: Up and Down at the end of a bare owner-data
  // list view of as many items.
  void BareListKeys() {
    constexpr int kLimit = 20000;
    BareList bare(n_);
    HWND list = bare.List();
    if (!list || n_ < 3 || !FocusOn(list) || !Key(VK_END) ||
        !Until(Clock::now(), [&] { return SelectedIs(list, n_ - 1); }, 30000)) {
      Log("the bare list view is not ready: %s", InputError().c_str());
      return;
    }
    for (int i = 0; i < 5; ++i) {
      Clock::time_point start = Clock::now();
      if (!Key(VK_UP)) return;
      Record("bare_key", Until(start, [&] { return SelectedIs(list, n_ - 2); }, kLimit), kLimit);
      start = Clock::now();
      if (!Key(VK_DOWN)) return;
      Record("bare_key", Until(start, [&] { return SelectedIs(list, n_ - 1); }, kLimit), kLimit);
    }
  }

  bool StartStandIn() {
    mircOut_.path = out_ + "\\standin.txt";
    mirc_ = Process::Start(BuildDir() + "\\tools\\fakemirc\\fakemirc.exe", "-mirc -out \"" + mircOut_.path + "\"");
    if (!WaitTop(mirc_.Id(), "mIRC", std::nullopt, 20000)) {
      Log("the stand-in mIRC did not show its window");
      return false;
    }
    return true;
  }

  // Baselines of "Play Random Sound": a poke on an open conversation, and a conversation
  // opened, poked and ended, each until its line is in the stand-in's file.
  void DdeBaselines() {
    constexpr int kLimit = 20000;
    elark::Win32DdeClient dde;
    int serial = 0;
    auto arrived = [&](const std::string& line) { return mircOut_.Text().find(line + "\r\n") != std::string::npos; };
    if (!dde.Open("mIRC", "COMMAND", std::chrono::milliseconds(5000))) {
      Log("the stand-in does not answer a DDE initiate");
    } else {
      for (int i = 0; i < 10; ++i) {
        const std::string line = "/echo latency bench " + std::to_string(++serial);
        const Clock::time_point start = Clock::now();
        dde.Poke("", line);
        Record("poke_open", Until(start, [&] { return arrived(line); }, kLimit), kLimit);
      }
      dde.Close();
    }
    for (int i = 0; i < 10; ++i) {
      const std::string line = "/echo latency bench " + std::to_string(++serial);
      const Clock::time_point start = Clock::now();
      if (!dde.Open("mIRC", "COMMAND", std::chrono::milliseconds(5000))) {
        Record("poke_connect", std::nullopt, kLimit);
        continue;
      }
      dde.Poke("", line);
      dde.Close();
      Record("poke_connect", Until(start, [&] { return arrived(line); }, kLimit), kLimit);
    }
  }

  // From the process start to the toolbar window shown and answering (the splash included).
  bool StartProgram() {
    constexpr int kLimit = 180000;
    const Clock::time_point start = Clock::now();
    program_ = Process::Start(BuildDir() + "\\Elark32.exe");
    const std::optional<double> took = Until(start, [&] {
      main_ = FindMain(program_.Id());
      return main_ && IsWindowVisible(main_->form) && Answers(main_->form);
    }, kLimit);
    Record("start", took, kLimit);
    if (!took) return false;
    if (!Until(Clock::now(), [&] { return main_->Pressed(kConnect); }, 30000))
      Log("the program did not connect to the stand-in");
    return true;
  }

  // The first "Toggle Play Mode": until the chooser's list holds every sound and the program
  // answers.
  void ToggleFirstTime() {
    constexpr int kLimit = 600000;
    HWND chooser = FindAnyTop(program_.Id(), "Select Sound to Play");
    HWND list = chooser ? FindList(chooser) : nullptr;
    if (!list) Log("the chooser is not loaded: timing play mode's start alone");
    const std::optional<Clock::time_point> start = TimedClick(*main_, kMode);
    if (!start) return Record("toggle", std::nullopt, kLimit);
    Record("toggle", Until(*start, [&] {
             if (list ? CountOf(list) != n_ : !main_->Enabled(kPlay)) return false;
             return Answers(main_->form);
           }, kLimit), kLimit);
    if (HWND box = ShownBox(program_.Id())) Log("a message box is shown: %s", TextOf(box).c_str());
  }

  // "Play Random Sound": until its line is in the stand-in's file. The first play of a
  // session apart (it may find what the later ones find ready), then five at once, while the
  // live library may still be reading the folders at start on a thread of its own, then ten
  // once the program has settled.
  void PlayRandom() {
    constexpr int kLimit = 30000;
    for (int i = 0; i < 16; ++i) {
      if (i == 6 && !Settled()) Log("the program did not settle within two minutes");
      const char* key = i == 0 ? "play_first" : i < 6 ? "play_start" : "play";
      const int before = mircOut_.Count("/sound ");
      const std::optional<Clock::time_point> start = TimedClick(*main_, kPlay);
      if (!start) return Record(key, std::nullopt, kLimit);
      Record(key, Until(*start, [&] { return mircOut_.Count("/sound ") > before; }, kLimit), kLimit);
    }
  }

  // Waits until the program has used under 2 % of a processor for a whole second and the
  // machine was three-quarters idle meanwhile (its start's background work done: Wine lists
  // a folder partly in its server, which the program's own times do not show), at most two
  // minutes; false when it never did.
  bool Settled() {
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, program_.Id());
    if (!h) return false;
    auto ms = [](const FILETIME& t) { return double((ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e4; };
    auto cpuMs = [&] {
      FILETIME created, exited, kernel, user;
      if (!GetProcessTimes(h, &created, &exited, &kernel, &user)) return -1.0;
      return ms(kernel) + ms(user);
    };
    // System times: idle, and all (kernel includes idle).
    auto systemMs = [&](double& idle) {
      FILETIME i, k, u;
      if (!GetSystemTimes(&i, &k, &u)) return -1.0;
      idle = ms(i);
      return ms(k) + ms(u);
    };
    const Clock::time_point start = Clock::now();
    double before = cpuMs(), idleBefore = 0, allBefore = systemMs(idleBefore);
    bool settled = false;
    while (!settled && MsSince(start) < 120000) {
      Sleep(1000);
      double idle = 0;
      const double now = cpuMs(), all = systemMs(idle);
      const bool machineIdle = all > allBefore && (idle - idleBefore) / (all - allBefore) > 0.75;
      settled = now >= 0 && now - before < 20 && machineIdle;
      before = now;
      idleBefore = idle;
      allBefore = all;
    }
    CloseHandle(h);
    Log("  settled after %.1f s", MsSince(start) / 1000);
    return settled;
  }

  // Opens the chooser by its button, untimed when timed is false.
  HWND ShowChooser(bool timed) {
    constexpr int kLimit = 60000;
    HWND chooser = FindAnyTop(program_.Id(), "Select Sound to Play");
    const std::optional<Clock::time_point> start = TimedClick(*main_, kSelect);
    if (!start || !chooser) {
      if (timed) Record("chooser", std::nullopt, kLimit);
      return nullptr;
    }
    const std::optional<double> took =
        Until(*start, [&] { return IsWindowVisible(chooser) && Answers(chooser); }, kLimit);
    if (timed) Record("chooser", took, kLimit);
    return took ? chooser : nullptr;
  }

  bool HideChooser(HWND chooser) {
    if (!BringForward(chooser) || !Key(VK_ESCAPE)) {
      Log("the chooser cannot be closed: %s", InputError().c_str());
      return false;
    }
    return Until(Clock::now(), [&] { return !IsWindowVisible(chooser); }, 30000).has_value();
  }

  void OpenChooser() {
    for (int i = 0; i < 5; ++i) {
      HWND chooser = ShowChooser(true);
      if (!chooser || !HideChooser(chooser)) return;
    }
  }

  // The first entry up to last whose text begins with prefix, as a type-ahead search finds
  // it: the entries that do lie together, up to last (which does).
  static int FirstBeginningWith(HWND list, const std::string& prefix, int last) {
    int first = last;
    for (int lo = 0, hi = last; lo <= hi;) {
      const int mid = lo + (hi - lo) / 2;
      if (ListText(list, mid).rfind(prefix, 0) == 0) {
        first = mid;
        hi = mid - 1;
      } else {
        lo = mid + 1;
      }
    }
    return first;
  }

  // Type-ahead to a name near the end of the sorted list, against one step down.
  void TypeAhead() {
    constexpr int kLimit = 20000;
    HWND chooser = ShowChooser(false);
    HWND list = chooser ? FindList(chooser) : nullptr;
    if (!list || CountOf(list) != n_ || !FocusOn(list)) {
      Log("the chooser's list is not ready for type-ahead: %s", InputError().c_str());
      Record("typeahead", std::nullopt, kLimit);
      return;
    }
    // The letters of a name near the end up to its first space (the first word of its name).
    const int target = std::max(0, n_ - 3);
    std::string prefix = ListText(list, target);
    prefix = prefix.substr(0, prefix.find(' '));
    if (prefix.size() > 4 && prefix.substr(prefix.size() - 4) == ".wav") prefix.resize(prefix.size() - 4);
    const int expected = FirstBeginningWith(list, prefix, target);
    Log("type-ahead: \"%s\" goes to entry %d of %d", prefix.c_str(), expected, n_);
    for (int i = 0; i < 5; ++i) {
      if (!Key(VK_HOME) || !Until(Clock::now(), [&] { return SelectedIs(list, 0); }, 30000)) {
        Log("Home did not choose the first entry");
        break;
      }
      Sleep(1500);  // the list view joins only letters typed within a second into one search
      Clock::time_point start = Clock::now();
      if (!Type(prefix)) break;
      const std::optional<double> found = Until(start, [&] { return SelectedIs(list, expected); }, kLimit);
      Record("typeahead", found, kLimit);
      const int from = SelectionOf(list);
      if (!found) {
        Log("    the list chose entry %d \"%s\"", from, ListText(list, from).c_str());
        values_["typeahead_stopped_at"] = from;
      }
      if (from < 0 || from + 1 >= n_) break;
      start = Clock::now();
      if (!Key(VK_DOWN)) break;
      Record("key_down", Until(start, [&] { return SelectedIs(list, from + 1); }, kLimit), kLimit);
    }
    // What one LVM_GETNEXTITEM for the selection costs the list (the program asks it at each
    // change of the selection), the selection near the end, against LVM_GETITEMSTATE.
    if (IsListView(list) && Key(VK_END) && Until(Clock::now(), [&] { return SelectedIs(list, n_ - 1); }, 30000)) {
      for (int i = 0; i < 5; ++i) {
        Clock::time_point start = Clock::now();
        const int at = SelectionOf(list);
        Record("getnext_selected", MsSince(start), 0);
        if (at != n_ - 1) Log("    LVM_GETNEXTITEM said %d, not %d", at, n_ - 1);
        start = Clock::now();
        SelectedIs(list, n_ - 1);
        Record("getitemstate", MsSince(start), 0);
      }
    }
    // One letter alone: the first entry of the last letter's names, as far down.
    const std::string letter = prefix.substr(0, 1);
    const int first = FirstBeginningWith(list, letter, expected);
    Log("type-ahead: \"%s\" goes to entry %d", letter.c_str(), first);
    for (int i = 0; i < 5; ++i) {
      if (!Key(VK_HOME) || !Until(Clock::now(), [&] { return SelectedIs(list, 0); }, 30000)) break;
      Sleep(1500);
      const Clock::time_point start = Clock::now();
      if (!Type(letter)) break;
      Record("typeahead_letter", Until(start, [&] { return SelectedIs(list, first); }, kLimit), kLimit);
    }
    HideChooser(chooser);
  }

  // "Maintain Database...": with mIRC running the program first asks the user to leave the
  // channels (a box with OK); timed are the click until that box shows, and its OK (Enter)
  // until the maintain window shows the database's list whole and answers. Then its close
  // (which writes the database again) until the toolbar window is back.
  void Maintain() {
    constexpr int kLimit = 600000;
    auto usable = [&](HWND& window) {
      window = FindTop(program_.Id(), "ElarkForm", std::string("Maintain Database"));
      if (!window || !IsWindowVisible(window)) return false;
      bool whole = false;
      for (HWND c : Children(window))
        if (IsWindowVisible(c) && (ClassOf(c) == "ListBox" || ClassOf(c) == "SysListView32") && CountOf(c) == n_)
          whole = true;
      return whole && Answers(window);
    };
    for (int i = 0; i < maintains_; ++i) {
      HWND window = nullptr;
      HWND box = nullptr;
      std::optional<Clock::time_point> start = TimedClick(*main_, kMaintain);
      if (!start) return Record("maintain", std::nullopt, kLimit);
      std::optional<double> took =
          Until(*start, [&] { return ((box = ShownBox(program_.Id())) && Answers(box)) || usable(window); }, kLimit);
      if (box) {
        std::string said = TextOf(box) + ":";
        for (HWND c : Children(box)) said += " [" + TextOf(c) + "]";
        Log("    the program says %s", said.c_str());
        Record("maintain_box", took, kLimit);
        if (!BringForward(box)) return Record("maintain", std::nullopt, kLimit);
        start = Clock::now();
        if (!Key(VK_RETURN)) return Record("maintain", std::nullopt, kLimit);
        took = Until(*start, [&] {
          if (HWND another = ShownBox(program_.Id()); another && another != box) {
            Log("    and asks again: %s", TextOf(another).c_str());
            return true;
          }
          return usable(window);
        }, kLimit);
        if (!window) took.reset();
      }
      Record("maintain", took, kLimit);
      if (!took || !BringForward(window)) return;
      const Clock::time_point closing = Clock::now();
      if (!Key(VK_F4, kAlt)) return;
      const std::optional<double> back = Until(closing, [&] {
        return IsWindowVisible(main_->form) && !IsWindowVisible(window) && Answers(main_->form);
      }, kLimit);
      Record("maintain_close", back, kLimit);
      if (!back) return;
    }
  }

  // The program's peak working set and peak pagefile use so far, as "PHASE_ws_mb" and
  // "PHASE_pf_mb".
  void Memory(const std::string& phase) {
    HANDLE h = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, program_.Id());
    PROCESS_MEMORY_COUNTERS c{};
    c.cb = sizeof c;
    if (h && GetProcessMemoryInfo(h, &c, sizeof c)) {
      const double ws = double(c.PeakWorkingSetSize) / (1024.0 * 1024.0);
      const double pf = double(c.PeakPagefileUsage) / (1024.0 * 1024.0);
      values_[phase + "_ws_mb"] = ws;
      values_[phase + "_pf_mb"] = pf;
      Log("  peak memory %s: working set %.1f MB, pagefile %.1f MB", phase.c_str(), ws, pf);
    } else {
      Log("cannot read the program's memory counters (error %lu)", GetLastError());
    }
    if (h) CloseHandle(h);
  }

  void CloseProgram() {
    if (!main_ || !CloseByKeyboard(main_->form)) Log("the program cannot be closed: %s", InputError().c_str());
    if (!program_.WaitExit(120000)) {
      Log("the program did not end within two minutes of its window's close");
      program_.Kill();
    }
  }

  int n_;
  std::string world_, out_;
  int starts_, maintains_;
  Process mirc_, program_;
  StandInFile mircOut_;
  std::optional<MainWindow> main_;
  std::map<std::string, double> values_;
};

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "setup" && argc == 5) {
    g_log = _wfopen(W(std::string(argv[4]) + "\\setup-log.txt").c_str(), L"a");
    return Setup(argv[2], std::string(argv[3]) == "1", argv[4]);
  }
  if (mode == "run" && argc == 7) {
    const std::string out = argv[4];
    std::filesystem::create_directories(std::filesystem::path(W(out)));
    g_log = _wfopen(W(out + "\\log.txt").c_str(), L"a");
    return Bench(std::atoi(argv[2]), argv[3], out, std::max(1, std::atoi(argv[5])), std::atoi(argv[6])).Run();
  }
  std::fprintf(stderr,
               "usage: elark_bench_latency setup WORLD CREATE CATCHFOLDER\n"
               "       elark_bench_latency run N WORLD OUTFOLDER STARTS MAINTAINS\n");
  return 2;
}
