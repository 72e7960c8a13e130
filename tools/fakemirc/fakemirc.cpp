// fakemirc: a stand-in for mIRC, as far as Echolark sees it.
//
//   fakemirc.exe [-class NAME | -mirc] [-ddeoff] [-ackdelay MS] [-nack] [-out FILE]
//     Runs a visible window of class "mIRC32" ("mIRC" with -mirc, or NAME) listing every
//     command line received, and a raw-DDE server for service "mIRC", topic "COMMAND"
//     (null atoms in an initiate match anything). Pokes are taken as CF_TEXT with any item.
//     -ddeoff   start with the DDE server off (initiates go unanswered)
//     -ackdelay acknowledge each poke MS milliseconds late
//     -nack     refuse every poke (negative acknowledgement)
//     -demo LOG plays, as other people in the channel would, a few sounds Echolark's demo
//               library lacks: 15 s after the first conversation starts, then every 30 s, one
//               "NOSOUND nick file" line is appended to LOG, as mIRC's NOSOUND remote does
//     -out FILE append to FILE, as raw bytes each ending in CR LF: every poked text exactly as
//               received (ANSI bytes, without the terminating NUL), and the markers
//               "*** CONNECT" and "*** TERMINATE" when a conversation starts or ends.
//
//   fakemirc.exe [-class NAME | -mirc] -ctl on|off|quit
//   fakemirc.exe [-class NAME | -mirc] -ctl nosound|getfail NICK FILE LOGPATH
//     Tells the running stand-in (found by class; "mIRC32", then "mIRC" when no class is
//     given) to turn its DDE server on, off (ending every open conversation, as mIRC does),
//     to quit, or to append "NOSOUND NICK FILE" / "GETFAIL NICK FILE" plus CR LF in the ANSI
//     code page to LOGPATH, as a mIRC remote /write does. Exit code 0 when done, 1 when no
//     stand-in runs, 2 when it refused.
//   fakemirc.exe [-class NAME | -mirc] -ctl burst COUNT FIRST EVERYMS LOGPATH
//     Tells the running stand-in to append COUNT lines "NOSOUND uN sN.wav" (N from FIRST on)
//     to LOGPATH, one every EVERYMS milliseconds, and returns at once; the lines are
//     written while the program reads the log.
//   The log is opened for each line the way mIRC opens it: others may read and write it
//   meanwhile but not rename or delete it.
#include <windows.h>
#include <dde.h>
#include <shellapi.h>

#include <cstddef>
#include <map>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr ULONG_PTR kCtlTag = 0x454C4B31;  // marks our WM_COPYDATA control requests
constexpr int kListId = 100;

struct Options {
  std::wstring windowClass = L"mIRC32";
  bool classGiven = false;
  bool ddeOn = true;
  UINT ackDelay = 0;
  bool nack = false;
  std::wstring outPath;
  std::wstring demoLog;
  std::vector<std::wstring> ctl;
};

struct PendingAck {
  HWND client;
  WORD status;
  ATOM item;
};

Options g_opt;
HWND g_list = nullptr;
ATOM g_service = 0, g_topic = 0;
std::set<HWND> g_clients;       // open conversations
std::set<HWND> g_terminating;   // we ended these and await the reply
std::map<UINT_PTR, PendingAck> g_acks;
UINT_PTR g_nextTimer = 1;
constexpr UINT_PTR kDemoTimer = 0x7FFF0001;  // far above the acknowledgement timers
size_t g_demoPlayed = 0;
bool g_demoStarted = false;

// What the demo's other people play, one after another.
struct DemoPlay {
  const char* nick;
  const char* file;
};
constexpr DemoPlay kDemoPlays[] = {{"dave", "applause.wav"}, {"carol", "tada.wav"}, {"dave", "drumroll.wav"}};

// A burst of log lines under way.
constexpr UINT_PTR kBurstTimer = 0x7FFF0000;
struct Burst {
  std::wstring log;
  int next = 0;
  int end = 0;
} g_burst;

std::string Ansi(const std::wstring& w) {
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CP_ACP, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(size_t(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, w.data(), int(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

std::wstring FromAnsi(const std::string& s) {
  if (s.empty()) return {};
  int n = MultiByteToWideChar(CP_ACP, 0, s.data(), int(s.size()), nullptr, 0);
  std::wstring w(size_t(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, s.data(), int(s.size()), w.data(), n);
  return w;
}

bool AppendLine(const std::wstring& path, const std::string& bytes, bool shareDelete = true) {
  if (path.empty()) return true;
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | (shareDelete ? FILE_SHARE_DELETE : 0);
  HANDLE f = CreateFileW(path.c_str(), FILE_APPEND_DATA, share, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  std::string line = bytes + "\r\n";
  DWORD written = 0;
  BOOL ok = WriteFile(f, line.data(), DWORD(line.size()), &written, nullptr);
  CloseHandle(f);
  return ok && written == line.size();
}

void Record(const std::string& ansiLine) {
  AppendLine(g_opt.outPath, ansiLine);
  if (g_list) {
    std::wstring w = FromAnsi(ansiLine);
    LRESULT i = SendMessageW(g_list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(w.c_str()));
    SendMessageW(g_list, LB_SETTOPINDEX, WPARAM(i), 0);
  }
}

void PostAck(HWND self, const PendingAck& a) {
  LPARAM lp = PackDDElParam(WM_DDE_ACK, a.status, a.item);
  if (!PostMessageW(a.client, WM_DDE_ACK, reinterpret_cast<WPARAM>(self), lp)) {
    FreeDDElParam(WM_DDE_ACK, lp);
    if (a.item) GlobalDeleteAtom(a.item);
  }
}

// Acknowledgements still waiting for a conversation that has ended are never sent:
// a new conversation from the same client window must not receive them.
void DropPendingAcks(HWND self, HWND client) {
  for (auto it = g_acks.begin(); it != g_acks.end();) {
    if (it->second.client == client) {
      KillTimer(self, it->first);
      if (it->second.item) GlobalDeleteAtom(it->second.item);
      it = g_acks.erase(it);
    } else {
      ++it;
    }
  }
}

void TerminateAll(HWND self) {
  for (HWND c : g_clients) {
    DropPendingAcks(self, c);
    PostMessageW(c, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(self), 0);
    g_terminating.insert(c);
    Record("*** TERMINATE");
  }
  g_clients.clear();
}

void OnInitiate(HWND self, HWND client, ATOM app, ATOM topic) {
  if (!g_opt.ddeOn || client == self) return;
  if ((app && app != g_service) || (topic && topic != g_topic)) return;
  g_clients.insert(client);
  Record("*** CONNECT");
  if (!g_opt.demoLog.empty() && !g_demoStarted) {
    g_demoStarted = true;
    SetTimer(self, kDemoTimer, 15000, nullptr);
  }
  // The client deletes the atoms of this answer.
  SendMessageW(client, WM_DDE_ACK, reinterpret_cast<WPARAM>(self),
               MAKELPARAM(GlobalAddAtomW(L"mIRC"), GlobalAddAtomW(L"COMMAND")));
}

void OnPoke(HWND self, HWND client, LPARAM lParam) {
  UINT_PTR dataHandle = 0, item = 0;
  UnpackDDElParam(WM_DDE_POKE, lParam, &dataHandle, &item);
  FreeDDElParam(WM_DDE_POKE, lParam);
  HGLOBAL data = reinterpret_cast<HGLOBAL>(dataHandle);
  PendingAck ack{client, 0, ATOM(item)};
  bool release = false;
  if (g_clients.count(client) && data) {
    SIZE_T size = GlobalSize(data);
    auto* poke = static_cast<DDEPOKE*>(GlobalLock(data));
    if (poke && size >= offsetof(DDEPOKE, Value)) {
      if (poke->cfFormat == CF_TEXT) {
        const char* text = reinterpret_cast<const char*>(poke->Value);
        size_t max = size - offsetof(DDEPOKE, Value), n = 0;
        while (n < max && text[n]) ++n;
        Record(std::string(text, n));
        ack.status = g_opt.nack ? 0 : 0x8000;
      }
      release = poke->fRelease;
    }
    if (poke) GlobalUnlock(data);
  }
  // With a positive answer and fRelease set the data is ours to free; otherwise the client's.
  if (ack.status && release) GlobalFree(data);
  if (g_opt.ackDelay) {
    UINT_PTR id = g_nextTimer++;
    g_acks[id] = ack;
    SetTimer(self, id, g_opt.ackDelay, nullptr);
  } else {
    PostAck(self, ack);
  }
}

BOOL OnControl(HWND self, const std::vector<std::wstring>& args) {
  if (args.empty()) return FALSE;
  const std::wstring& cmd = args[0];
  if (cmd == L"on") {
    g_opt.ddeOn = true;
  } else if (cmd == L"off") {
    g_opt.ddeOn = false;
    TerminateAll(self);
  } else if (cmd == L"quit") {
    PostMessageW(self, WM_CLOSE, 0, 0);
  } else if ((cmd == L"nosound" || cmd == L"getfail") && args.size() == 4) {
    std::string line = (cmd == L"nosound" ? "NOSOUND " : "GETFAIL ") + Ansi(args[1]) + " " + Ansi(args[2]);
    return AppendLine(args[3], line, false) ? TRUE : FALSE;
  } else if (cmd == L"burst" && args.size() == 5) {
    const int count = _wtoi(args[1].c_str()), first = _wtoi(args[2].c_str()), every = _wtoi(args[3].c_str());
    if (count <= 0 || g_burst.next < g_burst.end) return FALSE;
    g_burst = Burst{args[4], first, first + count};
    SetTimer(self, kBurstTimer, UINT(every > 0 ? every : 1), nullptr);
  } else {
    return FALSE;
  }
  return TRUE;
}

std::vector<std::wstring> Split(const std::wstring& s) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  for (;;) {
    size_t nl = s.find(L'\n', start);
    parts.push_back(s.substr(start, nl == std::wstring::npos ? std::wstring::npos : nl - start));
    if (nl == std::wstring::npos) break;
    start = nl + 1;
  }
  return parts;
}

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      g_list = CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                               WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, 0, 0, 0, 0,
                               hwnd, reinterpret_cast<HMENU>(kListId), GetModuleHandleW(nullptr), nullptr);
      return 0;
    case WM_SIZE:
      if (g_list) MoveWindow(g_list, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return 0;
    case WM_DDE_INITIATE:
      OnInitiate(hwnd, reinterpret_cast<HWND>(wParam), LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_DDE_POKE:
      OnPoke(hwnd, reinterpret_cast<HWND>(wParam), lParam);
      return 0;
    case WM_DDE_TERMINATE: {
      HWND client = reinterpret_cast<HWND>(wParam);
      if (g_terminating.erase(client)) return 0;  // the reply to ours
      if (g_clients.erase(client)) {
        DropPendingAcks(hwnd, client);
        PostMessageW(client, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(hwnd), 0);
        Record("*** TERMINATE");
      }
      return 0;
    }
    case WM_TIMER: {
      if (wParam == kDemoTimer) {
        if (g_demoPlayed >= std::size(kDemoPlays)) {
          KillTimer(hwnd, wParam);
          return 0;
        }
        const DemoPlay& p = kDemoPlays[g_demoPlayed++];
        const std::string line = std::string("NOSOUND ") + p.nick + " " + p.file;
        AppendLine(g_opt.demoLog, line);
        if (g_list) {
          std::wstring note = FromAnsi(std::string("<") + p.nick + "> plays " + p.file +
                                       " (not in your library: Echolark's catch log gets \"" + line + "\")");
          LRESULT i = SendMessageW(g_list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(note.c_str()));
          SendMessageW(g_list, LB_SETTOPINDEX, WPARAM(i), 0);
        }
        SetTimer(hwnd, kDemoTimer, 30000, nullptr);
        return 0;
      }
      if (wParam == kBurstTimer) {
        if (g_burst.next < g_burst.end) {
          const std::string n = std::to_string(g_burst.next);
          // A line that cannot be written now (the log is being renamed) is tried again.
          if (AppendLine(g_burst.log, "NOSOUND u" + n + " s" + n + ".wav", false)) ++g_burst.next;
        }
        if (g_burst.next >= g_burst.end) KillTimer(hwnd, kBurstTimer);
        return 0;
      }
      KillTimer(hwnd, wParam);
      auto it = g_acks.find(wParam);
      if (it != g_acks.end()) {
        if (g_clients.count(it->second.client)) PostAck(hwnd, it->second);
        else if (it->second.item) GlobalDeleteAtom(it->second.item);
        g_acks.erase(it);
      }
      return 0;
    }
    case WM_COPYDATA: {
      auto* cds = reinterpret_cast<COPYDATASTRUCT*>(lParam);
      if (!cds || cds->dwData != kCtlTag) return FALSE;
      std::wstring text(static_cast<const wchar_t*>(cds->lpData), cds->cbData / sizeof(wchar_t));
      return OnControl(hwnd, Split(text));
    }
    case WM_DESTROY:
      TerminateAll(hwnd);
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

int RunControl() {
  std::vector<std::wstring> classes;
  if (g_opt.classGiven) classes = {g_opt.windowClass};
  else classes = {L"mIRC32", L"mIRC"};
  HWND target = nullptr;
  for (const auto& c : classes) {
    if ((target = FindWindowW(c.c_str(), nullptr))) break;
  }
  if (!target) return 1;
  std::wstring payload;
  for (size_t i = 0; i < g_opt.ctl.size(); ++i) payload += (i ? L"\n" : L"") + g_opt.ctl[i];
  COPYDATASTRUCT cds{kCtlTag, DWORD(payload.size() * sizeof(wchar_t)), payload.data()};
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_ABORTIFHUNG, 10000,
                           &result))
    return 2;
  return result ? 0 : 2;
}

}  // namespace

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  for (int i = 1; i < argc; ++i) {
    std::wstring a = argv[i];
    if (a == L"-class" && i + 1 < argc) { g_opt.windowClass = argv[++i]; g_opt.classGiven = true; }
    else if (a == L"-mirc") { g_opt.windowClass = L"mIRC"; g_opt.classGiven = true; }
    else if (a == L"-ddeoff") g_opt.ddeOn = false;
    else if (a == L"-ackdelay" && i + 1 < argc) g_opt.ackDelay = UINT(_wtoi(argv[++i]));
    else if (a == L"-nack") g_opt.nack = true;
    else if (a == L"-out" && i + 1 < argc) g_opt.outPath = argv[++i];
    else if (a == L"-demo" && i + 1 < argc) g_opt.demoLog = argv[++i];
    else if (a == L"-ctl") { for (++i; i < argc; ++i) g_opt.ctl.push_back(argv[i]); }
  }
  if (argv) LocalFree(argv);
  if (!g_opt.ctl.empty()) return RunControl();

  g_service = GlobalAddAtomW(L"mIRC");
  g_topic = GlobalAddAtomW(L"COMMAND");
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WndProc;
  wc.hInstance = inst;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = g_opt.windowClass.c_str();
  if (!RegisterClassExW(&wc)) return 3;
  const wchar_t* title = g_opt.demoLog.empty() ? L"fakemirc" : L"Stand-in mIRC: the command lines Echolark sends";
  // The demo's window stands below Echolark's toolbar window, which opens at the top left.
  const bool demo = !g_opt.demoLog.empty();
  HWND hwnd = CreateWindowExW(0, wc.lpszClassName, title, WS_OVERLAPPEDWINDOW, demo ? 20 : CW_USEDEFAULT,
                              demo ? 260 : CW_USEDEFAULT, demo ? 720 : 480, 320, nullptr, nullptr, inst, nullptr);
  if (!hwnd) return 3;
  ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  GlobalDeleteAtom(g_service);
  GlobalDeleteAtom(g_topic);
  return 0;
}
