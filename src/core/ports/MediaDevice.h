#pragma once
#include <functional>
#include <memory>
#include <string>

namespace elark {

// How a play that was started with a completion notice ended.
enum class MediaNotify {
  Successful,  // it played to its end
  Superseded,  // another command took its place
  Aborted,     // it was stopped or the device closed
  Failure,     // the device reported an error
};

// One device of the platform's media control interface (MCI), open on at most one file
// at a time. Times are milliseconds. Failures throw PlatformError with the platform's
// own description of the error.
class MediaDevice {
 public:
  virtual ~MediaDevice() = default;
  // Opens the file (closing whatever was open). With an empty deviceType the platform
  // picks the device from the file's extension; otherwise it is the device's name
  // (for example "WaveAudio").
  virtual void Open(const std::string& path, const std::string& deviceType = {}) = 0;
  virtual bool IsOpen() const = 0;
  virtual long long Length() = 0;
  virtual long long Position() = 0;
  // Starts playing from the current position and returns at once. When the play ends,
  // done (if given) is called once on the window thread, between other events.
  virtual void Play(std::function<void(MediaNotify)> done = {}) = 0;
  virtual void Stop() = 0;
  // Nothing happens when nothing is open.
  virtual void Close() = 0;
};

// Makes media devices; each window that plays or measures sounds holds its own.
class MediaSystem {
 public:
  virtual ~MediaSystem() = default;
  virtual std::unique_ptr<MediaDevice> NewDevice() = 0;
};

}  // namespace elark
