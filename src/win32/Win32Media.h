#pragma once
#include <windows.h>
// After windows.h, which leaves the multimedia part out of a lean build.
#include <mmsystem.h>

#include <functional>
#include <map>
#include <memory>

#include "core/ports/MediaDevice.h"
#include "core/ports/Regional.h"

namespace elark::win32 {

class Win32MediaDevice;

// Media devices of the platform's media control interface (MCI). Completion notices
// arrive at a hidden message-only window on the thread that made the system, so they
// are served by the program's event loop like any other event, inside its event boundary.
class Win32MediaSystem : public MediaSystem {
 public:
  // Runs one event of the program, catching what escapes it (Win32WindowSystem::RunEvent).
  using EventBoundary = std::function<void(const std::function<void()>& event)>;
  Win32MediaSystem();
  // Completion notices reach core through boundary; without one, an error escaping a
  // notice's handler is traced and dropped, never thrown through the system's window procedure.
  void SetEventBoundary(EventBoundary boundary) { boundary_ = std::move(boundary); }
  ~Win32MediaSystem() override;
  Win32MediaSystem(const Win32MediaSystem&) = delete;
  Win32MediaSystem& operator=(const Win32MediaSystem&) = delete;

  std::unique_ptr<MediaDevice> NewDevice() override;

 private:
  friend class Win32MediaDevice;
  static LRESULT CALLBACK NotifyProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
  // Takes the queued notices of a device just closed out of the queue.
  void DropNotices(MCIDEVICEID id);
  // Hands one completion notice to its device inside the event boundary.
  void Deliver(MCIDEVICEID id, WPARAM flag) noexcept;
  HWND notify_ = nullptr;
  std::map<MCIDEVICEID, Win32MediaDevice*> open_;  // devices by id while open
  EventBoundary boundary_;
};

// The user's number separators from the regional settings.
class Win32Regional : public Regional {
 public:
  std::string ThousandsSeparator() override;
  std::string DecimalSeparator() override;
};

}  // namespace elark::win32
