/*
 * Wraps media control interface (MCI) devices as MediaDevice objects and reads the user's number
 * separators. Each device opens a file with mciSendCommandW and lists itself in the system's open_
 * map under its device id. Play asks for a completion notice posted to the system's message-only
 * window. NotifyProc finds the system through the window's user data, and Deliver looks the device
 * up by id, so a notice for a device already closed reaches nobody. Close takes the device out of
 * the map, closes it, then purges its queued notices.
 */
#include "win32/Win32Media.h"

#include <vector>

#include "core/Trace.h"
#include "core/ports/PlatformError.h"
#include "win32/Win32Text.h"

namespace elark::win32 {

namespace {

const wchar_t kNotifyClass[] = L"ElarkMediaNotify";

// Uses the platform's text for the code, falling back to the bare number when there is none or it
// is empty; both carry the code.
[[noreturn]] void ThrowMci(MCIERROR error) {
  wchar_t text[256] = {};
  if (!mciGetErrorStringW(error, text, 256) || !text[0]) throw PlatformError("MCI error " + std::to_string(error), long(error));
  throw PlatformError(Narrow(text), long(error));
}

void Check(MCIERROR error) {
  if (error) ThrowMci(error);
}

MediaNotify NotifyOf(WPARAM flag) {
  switch (flag) {
    case MCI_NOTIFY_SUCCESSFUL: return MediaNotify::Successful;
    case MCI_NOTIFY_SUPERSEDED: return MediaNotify::Superseded;
    case MCI_NOTIFY_ABORTED: return MediaNotify::Aborted;
    default: return MediaNotify::Failure;
  }
}

}  // namespace

class Win32MediaDevice : public MediaDevice {
 public:
  explicit Win32MediaDevice(Win32MediaSystem& system) : system_(system) {}
  ~Win32MediaDevice() override {
    // The pending callback is released without being called.
    done_ = nullptr;
    Close();
  }

  void Open(const std::string& path, const std::string& deviceType) override {
    // Reopening closes any earlier device first, so one object holds at most one MCI id.
    Close();
    const std::wstring file = Widen(path);
    const std::wstring type = Widen(deviceType);
    MCI_OPEN_PARMSW open{};
    open.lpstrElementName = file.c_str();
    DWORD flags = MCI_OPEN_ELEMENT | MCI_WAIT;
    if (!type.empty()) {
      open.lpstrDeviceType = type.c_str();
      flags |= MCI_OPEN_TYPE;
    }
    Check(mciSendCommandW(0, MCI_OPEN, flags, DWORD_PTR(&open)));
    id_ = open.wDeviceID;
    // Listed only after a successful open; if the time format cannot be set, Close unlists and
    // closes the device before the error is thrown, so an open device always reports milliseconds.
    system_.open_[id_] = this;
    MCI_SET_PARMS set{};
    set.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
    const MCIERROR e = mciSendCommandW(id_, MCI_SET, MCI_SET_TIME_FORMAT | MCI_WAIT, DWORD_PTR(&set));
    if (e) {
      Close();
      ThrowMci(e);
    }
  }

  bool IsOpen() const override { return id_ != 0; }

  long long Length() override { return Status(MCI_STATUS_LENGTH); }
  long long Position() override { return Status(MCI_STATUS_POSITION); }

  void Play(std::function<void(MediaNotify)> done) override {
    RequireOpen();
    // A later Play replaces a callback not yet called.
    done_ = std::move(done);
    MCI_PLAY_PARMS play{};
    play.dwCallback = DWORD_PTR(system_.notify_);
    // Without MCI_WAIT the call returns at once; the end of play comes later as MM_MCINOTIFY at
    // notify_.
    Check(mciSendCommandW(id_, MCI_PLAY, MCI_NOTIFY, DWORD_PTR(&play)));
  }

  void Stop() override {
    RequireOpen();
    MCI_GENERIC_PARMS stop{};
    Check(mciSendCommandW(id_, MCI_STOP, MCI_WAIT, DWORD_PTR(&stop)));
  }

  void Close() override {
    // Closing twice, or a device never opened, does nothing; the close result is ignored.
    if (!id_) return;
    const MCIDEVICEID id = id_;
    id_ = 0;
    system_.open_.erase(id);
    MCI_GENERIC_PARMS close{};
    mciSendCommandW(id, MCI_CLOSE, MCI_WAIT, DWORD_PTR(&close));
    system_.DropNotices(id);
  }

  // A completion notice for this device.
  void Notified(WPARAM flag) {
    if (!done_) return;
    // Taken out before the call, so the callback fires at most once per Play and may start a new
    // Play without its new callback being wiped.
    auto done = std::move(done_);
    done_ = nullptr;
    done(NotifyOf(flag));
  }

 private:
  void RequireOpen() const {
    if (!id_) throw PlatformError("The media device is not open.");
  }
  long long Status(DWORD item) {
    RequireOpen();
    MCI_STATUS_PARMS status{};
    status.dwItem = item;
    Check(mciSendCommandW(id_, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, DWORD_PTR(&status)));
    // Milliseconds, as set in Open.
    return (long long)status.dwReturn;
  }

  Win32MediaSystem& system_;
  MCIDEVICEID id_ = 0;
  std::function<void(MediaNotify)> done_;
};

Win32MediaSystem::Win32MediaSystem() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = NotifyProc;
  wc.hInstance = instance;
  wc.lpszClassName = kNotifyClass;
  RegisterClassExW(&wc);
  notify_ = CreateWindowExW(0, kNotifyClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
  // The user data links the window to this system for NotifyProc; if creation failed, notify_
  // stays null and DropNotices does nothing.
  if (notify_) SetWindowLongPtrW(notify_, GWLP_USERDATA, LONG_PTR(this));
}

Win32MediaSystem::~Win32MediaSystem() {
  if (notify_) DestroyWindow(notify_);
}

std::unique_ptr<MediaDevice> Win32MediaSystem::NewDevice() { return std::make_unique<Win32MediaDevice>(*this); }

void Win32MediaSystem::DropNotices(MCIDEVICEID id) {
  // The next device opened may get this number: a notice the closed one left in the queue
  // would then be taken for the end of the new one's play. Other devices' notices go back.
  if (!notify_) return;
  std::vector<MSG> others;
  MSG msg;
  // Every queued notice for this window is removed, and only other ids are kept and reposted
  // behind anything queued since; for a queue holding ids 3, 5, 3, dropping 3 reposts just 5.
  while (PeekMessageW(&msg, notify_, MM_MCINOTIFY, MM_MCINOTIFY, PM_REMOVE))
    if (MCIDEVICEID(msg.lParam) != id) others.push_back(msg);
  for (const MSG& m : others) PostMessageW(notify_, m.message, m.wParam, m.lParam);
}

void Win32MediaSystem::Deliver(MCIDEVICEID id, WPARAM flag) noexcept {
  auto event = [this, id, flag] {
    // A device closed meanwhile is no longer listed and hears nothing.
    auto it = open_.find(id);
    if (it != open_.end()) it->second->Notified(flag);
  };
  // Nothing may escape through the window procedure, so every error is traced here.
  try {
    if (boundary_) {
      boundary_(event);
    } else {
      event();
    }
  } catch (const std::exception& e) {
    trace::Lazy("error", [&] { return std::string("dropped at the end of a play: ") + e.what(); });
  } catch (...) {
    trace::Write("error", "dropped at the end of a play: an unexpected error");
  }
}

LRESULT CALLBACK Win32MediaSystem::NotifyProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == MM_MCINOTIFY) {
    auto* self = reinterpret_cast<Win32MediaSystem*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    // lParam carries the device id and wParam the MCI_NOTIFY_* flag.
    if (self) self->Deliver(MCIDEVICEID(lp), wp);
    return 0;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

namespace {
std::string LocaleText(LCTYPE what, const char* fallback) {
  wchar_t buf[16] = {};
  // Text that fails to fit 16 wide characters, or any other failure, gives the fallback.
  if (!GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, what, buf, 16)) return fallback;
  return Narrow(buf);
}
}  // namespace

std::string Win32Regional::ThousandsSeparator() { return LocaleText(LOCALE_STHOUSAND, ","); }
std::string Win32Regional::DecimalSeparator() { return LocaleText(LOCALE_SDECIMAL, "."); }

}  // namespace elark::win32
