/*
 * Gives every Form its own FormWindow and keeps the program's top-level windows in order: windows_
 * finds a form's renderer, and order_ keeps forms in the order their windows were made. Destroyed
 * renderers move to retired_ rather than being freed here. It also keeps a hidden owner window for
 * windows kept out of the task bar. SystemBoxPlacement watches for dialogs the system makes and
 * moves them off the uncovered window. Errors escaping events end up in ReportEventError, which
 * shows one box at a time.
 */
#include "win32/Win32WindowSystem.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/AppInfo.h"
#include "core/Trace.h"
#include "core/ui/Form.h"
#include "win32/Win32FormWindow.h"
#include "win32/Win32Text.h"

namespace elark::win32 {

namespace {
// Window class of the hidden owner; it uses DefWindowProcW, so it handles no messages of its own.
const wchar_t kOwnerClass[] = L"ElarkHiddenOwner";
}  // namespace

// Common controls are initialised before any form creates a toolbar or tab control; formClass_ is
// kept so ReleaseOwned can tell form windows apart by class atom.
Win32WindowSystem::Win32WindowSystem(HINSTANCE instance) : instance_(instance) {
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_BAR_CLASSES | ICC_TAB_CLASSES | ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
  formClass_ = FormWindow::RegisterClass(instance_);
  WNDCLASSEXW oc{};
  oc.cbSize = sizeof(oc);
  oc.lpfnWndProc = DefWindowProcW;
  oc.hInstance = instance_;
  oc.lpszClassName = kOwnerClass;
  RegisterClassExW(&oc);
  hiddenOwner_ = CreateWindowExW(0, kOwnerClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance_, nullptr);
}

Win32WindowSystem::~Win32WindowSystem() {
  // Iterates over a copy, so the loop does not depend on order_ staying unchanged while forms
  // detach; renderers are freed only after every form has let go of its view.
  for (Form* f : std::vector<Form*>(order_)) f->AttachView(nullptr);
  windows_.clear();
  retired_.clear();
  if (hiddenOwner_) DestroyWindow(hiddenOwner_);
  if (instanceMutex_) CloseHandle(instanceMutex_);
}

// The form is entered in windows_ and order_ before Create, so WindowOf can already find it while
// its window is being made; if Create throws, both entries are undone and the form is never
// attached.
void Win32WindowSystem::CreateWindowFor(Form& form) {
  auto w = std::make_unique<FormWindow>(*this, form);
  FormWindow* raw = w.get();
  windows_[&form] = std::move(w);
  order_.push_back(&form);
  try {
    raw->Create();
  } catch (...) {
    order_.pop_back();
    windows_.erase(&form);
    throw;
  }
  form.AttachView(raw);
}

// Walks forms in creation order and returns the first one kept uncovered whose window is visible
// and not minimised.
HWND Win32WindowSystem::UncoveredWindow(HWND except) const {
  for (Form* f : order_) {
    if (!f->KeptUncovered()) continue;
    HWND h = WindowOf(*f);
    if (h && h != except && IsWindowVisible(h) && !IsIconic(h)) return h;
  }
  return nullptr;
}

void Win32WindowSystem::ReleaseOwned(HWND window) {
  struct Walk {
    HWND window;
    HWND hiddenOwner;
    ATOM formClass;
  } walk{window, hiddenOwner_, formClass_};
  // EnumThreadWindows visits only this thread's top-level windows; each one owned by window and of
  // the form class gets a new owner.
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND h, LPARAM lp) -> BOOL {
        const Walk& w = *reinterpret_cast<const Walk*>(lp);
        if (h == w.window || GetWindow(h, GW_OWNER) != w.window || GetClassWord(h, GCW_ATOM) != w.formClass) return TRUE;
        // As it was made: a window kept out of the task bar belongs to the hidden owner.
        const bool taskbar = (GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_APPWINDOW) != 0;
        SetWindowLongPtrW(h, GWLP_HWNDPARENT, LONG_PTR(taskbar ? nullptr : w.hiddenOwner));
        return TRUE;
      },
      LPARAM(&walk));
}

// The form is detached and removed from order_ even when it has no window; a found renderer is
// destroyed and then kept in retired_ rather than freed.
void Win32WindowSystem::DestroyWindowFor(Form& form) {
  form.AttachView(nullptr);
  order_.erase(std::remove(order_.begin(), order_.end(), &form), order_.end());
  auto it = windows_.find(&form);
  if (it == windows_.end()) return;
  it->second->Destroy();
  retired_.push_back(std::move(it->second));
  windows_.erase(it);
}

std::vector<Form*> Win32WindowSystem::LoadedForms() const { return order_; }

HWND Win32WindowSystem::WindowOf(const Form& form) const {
  auto it = windows_.find(&form);
  return it == windows_.end() ? nullptr : it->second->Hwnd();
}

HWND Win32WindowSystem::WindowOf(const Control& control) const {
  auto it = windows_.find(&control.ParentForm());
  return it == windows_.end() ? nullptr : it->second->ChildOf(control);
}

namespace {
// Scopes nest as a chain through outer_; the hook always reads the innermost one.
Win32WindowSystem::SystemBoxPlacement* g_boxPlacement = nullptr;  // the innermost one alive
}  // namespace

// Only the outermost scope installs the thread's CBT hook, and only it has hook_ to remove; inner
// scopes reuse it through g_boxPlacement.
Win32WindowSystem::SystemBoxPlacement::SystemBoxPlacement(Win32WindowSystem& ws) : ws_(ws), outer_(g_boxPlacement) {
  g_boxPlacement = this;
  if (!outer_) hook_ = SetWindowsHookExW(WH_CBT, Hook, nullptr, GetCurrentThreadId());
}

Win32WindowSystem::SystemBoxPlacement::~SystemBoxPlacement() {
  if (hook_) UnhookWindowsHookEx(hook_);
  g_boxPlacement = outer_;
}

// placed_ makes each dialog move at most once while the scope lives, since HCBT_ACTIVATE comes
// again each time the box is activated; windows of our own forms and any class other than "#32770"
// are left alone.
LRESULT CALLBACK Win32WindowSystem::SystemBoxPlacement::Hook(int code, WPARAM wp, LPARAM lp) {
  SystemBoxPlacement* self = g_boxPlacement;
  HWND box = HWND(wp);
  wchar_t cls[16] = {};
  // A dialog the system made (the box, the file dialog) is activated for the first time:
  // it has its size and the place the system chose.
  if (code == HCBT_ACTIVATE && self && !self->ws_.FormOf(box) && GetClassNameW(box, cls, 16) &&
      std::wstring(cls) == L"#32770" &&
      std::find(self->placed_.begin(), self->placed_.end(), box) == self->placed_.end()) {
    self->placed_.push_back(box);
    RECT r, uncovered{};
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    // uncovered stays empty when no uncovered window shows.
    if (HWND keep = self->ws_.UncoveredWindow()) GetWindowRect(keep, &uncovered);
    if (GetWindowRect(box, &r) && GetMonitorInfoW(MonitorFromWindow(box, MONITOR_DEFAULTTONEAREST), &mi)) {
      const POINT at = KeptInside(r, mi.rcWork, uncovered);
      // SetWindowPos is skipped when KeptInside returns the box's current corner.
      if (at.x != r.left || at.y != r.top)
        SetWindowPos(box, nullptr, at.x, at.y, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
  // The next hook is always called, so activation goes on as usual whether the box moved or not.
  return CallNextHookEx(nullptr, code, wp, lp);
}

void Win32WindowSystem::SetTopmost(Form& form, bool onTop, const PixelRect& rect) {
  HWND h = WindowOf(form);
  if (!h) return;
  // The system places a window just below the windows it owns, and (Wine) a window placed below
  // another joins the top band only when the window below it is in the band as well: the
  // windows this one owns are let go while it goes into the band, then raised above it again,
  // which puts them into the band with it.
  std::vector<HWND> owned;
  // owned starts as {h} so the callback can read the owner from its front; that first entry is
  // removed after the walk.
  if (onTop) {
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM lp) -> BOOL {
          auto& list = *reinterpret_cast<std::vector<HWND>*>(lp);
          if (GetWindow(w, GW_OWNER) == list.front()) list.push_back(w);
          return TRUE;
        },
        LPARAM(&(owned = {h})));
    owned.erase(owned.begin());
  }
  for (HWND w : owned) SetWindowLongPtrW(w, GWLP_HWNDPARENT, LONG_PTR(hiddenOwner_));
  SetWindowPos(h, onTop ? HWND_TOPMOST : HWND_NOTOPMOST, rect.left, rect.top, rect.width, rect.height,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  for (HWND w : owned) {
    SetWindowLongPtrW(w, GWLP_HWNDPARENT, LONG_PTR(h));
    // Only the owned windows that are visible are raised; hidden ones get their owner back and
    // nothing more.
    if (IsWindowVisible(w)) SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  form.SetTopMost(onTop);
  // A hidden form is shown here after the placement, which SWP_SHOWWINDOW has already done for its
  // window.
  if (!form.Visible()) form.Show();
}

bool Win32WindowSystem::TopLevelWindowExists(const std::string& className) {
  return FindWindowW(Widen(className).c_str(), nullptr) != nullptr;
}

std::string ProgramOfWindowClass(const std::string& className) {
  const HWND window = FindWindowW(Widen(className).c_str(), nullptr);
  if (!window) return "";
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (!pid) return "";
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!process) return "";
  std::wstring buf(MAX_PATH, L'\0');
  std::string program;
  // Starting from MAX_PATH, the buffer grows fourfold after each ERROR_INSUFFICIENT_BUFFER: 260,
  // 1040, 4160, then 16640 characters on the fourth and last try; any other failure leaves program
  // empty.
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD size = DWORD(buf.size());
    if (QueryFullProcessImageNameW(process, 0, buf.data(), &size)) {
      buf.resize(size);
      program = Narrow(buf);
      break;
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
    buf.resize(buf.size() * 4);
  }
  CloseHandle(process);
  return program;
}

std::string Win32WindowSystem::TopLevelWindowProgram(const std::string& className) {
  return ProgramOfWindowClass(className);
}

// A second call after a successful claim returns true at once; the "Local\\" prefix puts the name
// in the session's namespace.
bool Win32WindowSystem::ClaimSingleInstance(const std::string& name) {
  if (instanceMutex_) return true;
  HANDLE m = CreateMutexW(nullptr, FALSE, Widen("Local\\" + name + ".SingleInstance").c_str());
  if (!m) return true;  // cannot tell: let the program run rather than refuse it
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(m);
    return false;
  }
  instanceMutex_ = m;  // held until the program ends
  return true;
}

// A negative delay is clamped to zero.
void Win32WindowSystem::Sleep(int milliseconds) { ::Sleep(DWORD(std::max(0, milliseconds))); }

void Win32WindowSystem::SetBusyPointer(bool busy) {
  busy_ = busy;
  SetCursor(LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
}

ScreenMetrics Win32WindowSystem::Metrics() {
  ScreenMetrics m;
  HDC dc = GetDC(nullptr);
  // Clamping dpi to at least 1 keeps the twips division below from dividing by zero.
  m.dpiX = std::max(1, GetDeviceCaps(dc, LOGPIXELSX));
  m.dpiY = std::max(1, GetDeviceCaps(dc, LOGPIXELSY));
  ReleaseDC(nullptr, dc);
  // Integer division: 96 dpi gives 15 twips per pixel, 120 gives 12, 144 gives 10.
  m.twipsPerPixelX = 1440 / m.dpiX;
  m.twipsPerPixelY = 1440 / m.dpiY;
  m.widthPixels = GetSystemMetrics(SM_CXSCREEN);
  m.heightPixels = GetSystemMetrics(SM_CYSCREEN);
  return m;
}

// --- errors escaping event handlers

void Win32WindowSystem::SetEventErrorHandler(std::function<void(const std::string&)> handler) {
  errorHandler_ = std::move(handler);
}

// Being noexcept, nothing may escape, so even the trace write is guarded.
void Win32WindowSystem::ReportEventError(const std::string& description) noexcept {
  try {
    trace::Write("error", "caught at the event boundary: " + description);
  } catch (...) {
  }
  // A report's message box serves our windows' events while it is up. An error among
  // them waits until the box is closed instead of stacking boxes on a failing timer.
  if (reportingError_) {
    // Only the first error while a box is up is kept; later ones until it closes are dropped.
    if (!pendingError_) pendingError_ = description;
    return;
  }
  reportingError_ = true;
  std::optional<std::string> next = description;
  // Each pass shows one description and then takes whatever error arrived while it was shown,
  // until a pass ends with none pending.
  while (next) {
    pendingError_.reset();
    ShowEventError(*next);
    next = std::move(pendingError_);
    pendingError_.reset();
  }
  reportingError_ = false;
}

// The installed handler gets the description first; the stop box appears only when there is no
// handler or the handler throws.
void Win32WindowSystem::ShowEventError(const std::string& description) {
  if (errorHandler_) {
    try {
      errorHandler_(description);
      return;
    } catch (...) {
      // The handler failed too: the description still reaches the user below.
    }
  }
  HWND owner = DialogOwner();
  UINT flags = MB_OK | MB_ICONSTOP | MB_SETFOREGROUND;
  // Without an owner of ours, the box is task-modal and topmost so it is not lost behind other
  // windows.
  if (!owner) flags |= MB_TASKMODAL | MB_TOPMOST;
  // The modal scope disables our other windows while the box is up, and the placement moves the
  // box off the uncovered window when it first activates.
  ModalScope scope(*this, nullptr, owner, GetActiveWindow());
  SystemBoxPlacement placement(*this);
  MessageBoxW(owner, Widen(description).c_str(), Widen(kAppTitle).c_str(), flags);
}

}  // namespace elark::win32
