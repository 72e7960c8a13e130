#include "win32/Win32Dde.h"

#include <dde.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "core/ports/PlatformError.h"
#include "win32/Win32Text.h"
#include "win32/Win32WindowSystem.h"

namespace elark {
namespace {

constexpr wchar_t kWindowClass[] = L"ElarkDdeClientWindow";
// Closing waits this long at most for the server's reply; mIRC answers at once.
constexpr DWORD kCloseWaitMs = 5000;
// The wait for an acknowledgement wakes this often to see whether the server is still there.
constexpr DWORD kWaitSliceMs = 50;

using win32::Widen;

// The ANSI code page is what DDE servers reading CF_TEXT expect; characters it
// lacks become the code page's default character.
std::string Ansi(const std::string& utf8) {
  std::wstring w = Widen(utf8);
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CP_ACP, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(size_t(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, w.data(), int(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

[[noreturn]] void ThrowLastError(const char* what) {
  DWORD code = GetLastError();
  throw PlatformError(std::string(what) + " " + win32::ErrorDescription(code), long(code));
}

}  // namespace

Win32DdeClient::~Win32DdeClient() {
  try {
    Close();
  } catch (...) {
  }
  if (hwnd_) DestroyWindow(hwnd_);
}

void Win32DdeClient::EnsureWindow() {
  if (hwnd_) return;
  HINSTANCE inst = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  if (!GetClassInfoExW(inst, kWindowClass, &wc)) {
    wc = WNDCLASSEXW{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &Win32DdeClient::WndProc;
    wc.hInstance = inst;
    wc.lpszClassName = kWindowClass;
    if (!RegisterClassExW(&wc)) ThrowLastError("Unable to register the DDE window class.");
  }
  hwnd_ = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, inst, this);
  if (!hwnd_) ThrowLastError("Unable to create the DDE window.");
}

LRESULT CALLBACK Win32DdeClient::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  auto* self = reinterpret_cast<Win32DdeClient*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self && msg >= WM_DDE_FIRST && msg <= WM_DDE_LAST) return self->Handle(msg, wParam, lParam);
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT Win32DdeClient::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND from = reinterpret_cast<HWND>(wParam);
  switch (msg) {
    case WM_DDE_ACK:
      if (initiating_) {
        // Answer to our initiate: the atoms are ours to delete.
        ATOM app = LOWORD(lParam), topic = HIWORD(lParam);
        if (app) GlobalDeleteAtom(app);
        if (topic) GlobalDeleteAtom(topic);
        if (!server_) {
          server_ = from;
        } else if (from != server_) {
          // One conversation only: end any second server's at once.
          PostMessageW(from, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(hwnd_), 0);
        }
        return 0;
      }
      {
        UINT_PTR status = 0, item = 0;
        UnpackDDElParam(WM_DDE_ACK, lParam, &status, &item);
        FreeDDElParam(WM_DDE_ACK, lParam);
        if (item) GlobalDeleteAtom(ATOM(item));
        if (from != server_ || outstanding_.empty()) return 0;
        // Acknowledgements come in the order of the pokes.
        GlobalFree(outstanding_.front());  // fRelease is never set: the data stays ours
        outstanding_.pop_front();
        ackArrived_ = true;
        ackStatus_ = WORD(status);
      }
      return 0;
    case WM_DDE_TERMINATE:
      if (from == server_ && server_) {
        if (!closing_) PostMessageW(server_, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(hwnd_), 0);
        terminateReceived_ = true;
        Forget();
      }
      return 0;
    case WM_DDE_DATA: {
      // Never asked for; free what a confused server sends so nothing leaks.
      UINT_PTR data = 0, item = 0;
      UnpackDDElParam(msg, lParam, &data, &item);
      FreeDDElParam(msg, lParam);
      if (data) GlobalFree(reinterpret_cast<HGLOBAL>(data));
      if (item) GlobalDeleteAtom(ATOM(item));
      return 0;
    }
    default:
      return 0;
  }
}

void Win32DdeClient::Forget() {
  open_ = false;
  server_ = nullptr;
  for (HGLOBAL data : outstanding_) GlobalFree(data);
  outstanding_.clear();
}

void Win32DdeClient::Abandon() {
  if (IsWindow(server_)) PostMessageW(server_, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(hwnd_), 0);
  Forget();
  // Whatever is still queued for this window, or posted to it later, is
  // dropped with it; the next conversation gets a window of its own.
  if (hwnd_) DestroyWindow(hwnd_);
  hwnd_ = nullptr;
}

void Win32DdeClient::PumpOwnMessages() {
  if (!hwnd_) return;
  MSG m;
  while (PeekMessageW(&m, hwnd_, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
}

template <class Done>
bool Win32DdeClient::WaitFor(Done done, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  for (;;) {
    PumpOwnMessages();
    if (done()) return true;
    DWORD elapsed = GetTickCount() - start;
    if (elapsed >= timeoutMs) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, std::min(timeoutMs - elapsed, kWaitSliceMs),
                              QS_POSTMESSAGE | QS_SENDMESSAGE);
  }
}

bool Win32DdeClient::Open(const std::string& service, const std::string& topic,
                          std::chrono::milliseconds timeout) {
  Close();
  EnsureWindow();
  timeoutMs_ = DWORD(std::max<long long>(1, timeout.count()));
  // An empty name is a wildcard: any service or topic answers.
  ATOM app = service.empty() ? 0 : GlobalAddAtomW(Widen(service).c_str());
  if (!service.empty() && !app) ThrowLastError("Unable to name the DDE service.");
  ATOM top = topic.empty() ? 0 : GlobalAddAtomW(Widen(topic).c_str());
  if (!topic.empty() && !top) {
    DWORD code = GetLastError();
    if (app) GlobalDeleteAtom(app);
    SetLastError(code);
    ThrowLastError("Unable to name the DDE topic.");
  }
  server_ = nullptr;
  terminateReceived_ = false;
  closing_ = false;
  initiating_ = true;
  DWORD_PTR result = 0;
  // Servers answer from inside this broadcast; a hung window cannot hold it up.
  SendMessageTimeoutW(HWND_BROADCAST, WM_DDE_INITIATE, reinterpret_cast<WPARAM>(hwnd_),
                      MAKELPARAM(app, top), SMTO_ABORTIFHUNG | SMTO_NORMAL, timeoutMs_, &result);
  initiating_ = false;
  if (app) GlobalDeleteAtom(app);
  if (top) GlobalDeleteAtom(top);
  open_ = server_ != nullptr;
  return open_;
}

bool Win32DdeClient::IsOpen() {
  PumpOwnMessages();
  if (open_ && !IsWindow(server_)) Forget();  // the server went without a word
  return open_;
}

void Win32DdeClient::Poke(const std::string& item, const std::string& text) {
  if (!IsOpen()) throw PlatformError("No DDE conversation is open.");
  const std::string ansi = Ansi(text);
  const size_t size = offsetof(DDEPOKE, Value) + ansi.size() + 1;
  HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size);
  if (!data) ThrowLastError("Unable to prepare the DDE data.");
  auto* poke = static_cast<DDEPOKE*>(GlobalLock(data));
  if (!poke) {
    DWORD code = GetLastError();
    GlobalFree(data);
    SetLastError(code);
    ThrowLastError("Unable to prepare the DDE data.");
  }
  std::memset(poke, 0, size);
  poke->fRelease = 0;
  poke->cfFormat = CF_TEXT;
  std::memcpy(poke->Value, ansi.c_str(), ansi.size() + 1);
  GlobalUnlock(data);

  ATOM itemAtom = item.empty() ? 0 : GlobalAddAtomW(Widen(item).c_str());
  LPARAM lParam = PackDDElParam(WM_DDE_POKE, reinterpret_cast<UINT_PTR>(data), itemAtom);
  ackArrived_ = false;
  outstanding_.push_back(data);
  if (!PostMessageW(server_, WM_DDE_POKE, reinterpret_cast<WPARAM>(hwnd_), lParam)) {
    DWORD code = GetLastError();
    outstanding_.pop_back();
    FreeDDElParam(WM_DDE_POKE, lParam);
    GlobalFree(data);
    if (itemAtom) GlobalDeleteAtom(itemAtom);
    SetLastError(code);
    ThrowLastError("Unable to send to the DDE server.");
  }

  bool answered = WaitFor([&] { return ackArrived_ || !open_ || !IsWindow(server_); }, timeoutMs_);
  if (ackArrived_) {
    if (ackStatus_ & 0x8000) return;  // fAck
    if (ackStatus_ & 0x4000) throw PlatformError("The DDE server is busy and did not take the data.");
    throw PlatformError("The DDE server refused the data.");
  }
  if (answered) {
    Forget();
    throw PlatformError("The DDE server ended the conversation.");
  }
  // No answer in time: a late acknowledgement could not be told apart from
  // the answer to the next poke, so this conversation is over. The link shows
  // as down until it is opened again.
  Abandon();
  throw PlatformError("Timeout occurred while waiting for the DDE server to acknowledge the data.");
}

void Win32DdeClient::Close() {
  if (!open_) return;
  closing_ = true;
  if (IsWindow(server_) &&
      PostMessageW(server_, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(hwnd_), 0)) {
    WaitFor([&] { return terminateReceived_ || !IsWindow(server_); },
            std::min(timeoutMs_, kCloseWaitMs));
  }
  closing_ = false;
  Forget();
}

bool Win32MircWindowFinder::TopLevelWindowExists(const std::string& className) {
  return FindWindowW(Widen(className).c_str(), nullptr) != nullptr;
}

std::string Win32MircWindowFinder::TopLevelWindowProgram(const std::string& className) {
  return win32::ProgramOfWindowClass(className);
}

}  // namespace elark
