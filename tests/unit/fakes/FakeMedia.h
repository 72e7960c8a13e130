#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ports/MediaDevice.h"
#include "core/ports/PlatformError.h"
#include "core/ports/Regional.h"

namespace elark::test {

// Media files the test has described: a length in milliseconds per path (case
// ignored, as on Windows); any other path fails to open as a missing file would.
class FakeMediaSystem : public MediaSystem {
 public:
  std::map<std::string, long long> lengths;  // keys upper-cased
  std::vector<std::string> log;              // "open <path> [type]", "close", "play", "stop"

  long long position = 0;                    // what every open device reports as its position

  void SetLength(const std::string& path, long long ms) { lengths[Key(path)] = ms; }
  int OpenNow() const { return openCount_; }
  // Ends the last play that asked for a completion notice, as the platform would.
  void FinishPlay(MediaNotify how = MediaNotify::Successful) {
    auto done = std::move(lastDone_);
    lastDone_ = nullptr;
    if (done) done(how);
  }

  std::unique_ptr<MediaDevice> NewDevice() override { return std::make_unique<Device>(*this); }

  static std::string Key(std::string s) {
    for (char& c : s)
      if (c >= 'a' && c <= 'z') c = char(c - 32);
    return s;
  }

 private:
  class Device : public MediaDevice {
   public:
    explicit Device(FakeMediaSystem& sys) : sys_(sys) {}
    ~Device() override { Close(); }
    void Open(const std::string& path, const std::string& deviceType) override {
      Close();
      sys_.log.push_back("open " + path + (deviceType.empty() ? "" : " [" + deviceType + "]"));
      auto it = sys_.lengths.find(Key(path));
      if (it == sys_.lengths.end()) throw PlatformError("The specified file cannot be played on the specified MCI device.");
      length_ = it->second;
      open_ = true;
      ++sys_.openCount_;
    }
    bool IsOpen() const override { return open_; }
    long long Length() override { return Require(), length_; }
    long long Position() override { return Require(), sys_.position; }
    void Play(std::function<void(MediaNotify)> done) override {
      Require();
      sys_.log.push_back("play");
      sys_.lastDone_ = std::move(done);
      sys_.lastDoneOwner_ = this;
    }
    void Stop() override { sys_.log.push_back("stop"); }
    void Close() override {
      if (!open_) return;
      open_ = false;
      --sys_.openCount_;
      // A closed device hears nothing more of its play.
      if (sys_.lastDoneOwner_ == this) sys_.lastDone_ = nullptr;
      sys_.log.push_back("close");
    }

   private:
    void Require() const {
      if (!open_) throw PlatformError("The device is not open.");
    }
    FakeMediaSystem& sys_;
    bool open_ = false;
    long long length_ = 0;
  };

  int openCount_ = 0;
  std::function<void(MediaNotify)> lastDone_;
  const void* lastDoneOwner_ = nullptr;
};

class FakeRegional : public Regional {
 public:
  std::string thousands = ",";
  std::string decimal = ".";
  std::string ThousandsSeparator() override { return thousands; }
  std::string DecimalSeparator() override { return decimal; }
};

}  // namespace elark::test
