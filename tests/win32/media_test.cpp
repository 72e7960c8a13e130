#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>

#include "PcmWav.h"
#include "core/ports/PlatformError.h"
#include "win32/Win32Media.h"
#include "win32/Win32Text.h"
#include "win32/Win32WindowSystem.h"

namespace elark::win32 {
namespace {

// Serves this thread's messages until the device's notice has come (calls > 0), at most 5 s.
void PumpUntilCalled(const int& calls) {
  const DWORD start = GetTickCount();
  MSG msg;
  while (calls == 0 && GetTickCount() - start < 5000) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    Sleep(10);
  }
}

class MediaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH + 1] = {};
    ASSERT_NE(GetTempPathW(MAX_PATH + 1, temp), 0u);
    static int serial = 0;
    dir = Narrow(temp) + "EcholarkMedia" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++serial);
    ASSERT_TRUE(CreateDirectoryW(Widen(dir).c_str(), nullptr));
  }
  void TearDown() override {
    for (const std::string& f : written) DeleteFileW(Widen(f).c_str());
    RemoveDirectoryW(Widen(dir).c_str());
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = dir + "\\" + name;
    HANDLE h = CreateFileW(Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    WriteFile(h, bytes.data(), DWORD(bytes.size()), &n, nullptr);
    CloseHandle(h);
    written.push_back(path);
    return path;
  }
  std::string dir;
  std::vector<std::string> written;
  Win32MediaSystem media;
};

TEST_F(MediaTest, LengthOfAWaveFileInMilliseconds) {
  const std::string path = Write("three and a half.wav", testdata::PcmWav(28000));
  auto device = media.NewDevice();
  device->Open(path);  // the device chosen by the extension
  EXPECT_TRUE(device->IsOpen());
  EXPECT_EQ(device->Length(), 3500);
  EXPECT_EQ(device->Position(), 0);
  device->Close();
  EXPECT_FALSE(device->IsOpen());
  // Named device, and a second file on the same device object.
  device->Open(Write("short.wav", testdata::PcmWav(800)), "WaveAudio");
  EXPECT_EQ(device->Length(), 100);
}

TEST_F(MediaTest, FailuresCarryThePlatformsText) {
  auto device = media.NewDevice();
  try {
    device->Open(dir + "\\missing.wav");
    FAIL() << "a missing file opened";
  } catch (const PlatformError& e) {
    EXPECT_NE(e.Code(), 0);
    EXPECT_FALSE(std::string(e.what()).empty());
  }
  EXPECT_FALSE(device->IsOpen());
  EXPECT_THROW(device->Length(), PlatformError);
  EXPECT_THROW(device->Open(Write("garbage.wav", "this is no sound at all")), PlatformError);
  EXPECT_FALSE(device->IsOpen());
}

TEST_F(MediaTest, PlayToTheEndNotifiesOnTheWindowThread) {
  auto device = media.NewDevice();
  device->Open(Write("blip.wav", testdata::PcmWav(1600)));
  int calls = 0;
  MediaNotify how = MediaNotify::Failure;
  device->Play([&](MediaNotify n) {
    ++calls;
    how = n;
  });
  PumpUntilCalled(calls);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(how, MediaNotify::Successful);
  EXPECT_EQ(device->Position(), 200);
  device->Close();
}

// The end of a play is one of the program's events: an error escaping its handler is caught
// at the event boundary (reported, the program goes on), never thrown through the system's
// window procedure.
TEST_F(MediaTest, AnErrorAtTheEndOfAPlayIsCaughtAtTheEventBoundary) {
  Win32WindowSystem ws;
  std::vector<std::string> errors;
  ws.SetEventErrorHandler([&](const std::string& description) { errors.push_back(description); });
  media.SetEventBoundary([&ws](const std::function<void()>& event) { ws.RunEvent(event); });
  auto device = media.NewDevice();
  device->Open(Write("blip.wav", testdata::PcmWav(800)));
  int calls = 0;
  device->Play([&](MediaNotify) {
    ++calls;
    throw PlatformError("The play list is gone.");
  });
  PumpUntilCalled(calls);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(errors, std::vector<std::string>{"The play list is gone."});
  device->Close();
  media.SetEventBoundary(nullptr);
}

// The platform may give the next device opened the number of one just closed, so a notice
// the closed one left in the queue must not be taken for the new play's end.
TEST_F(MediaTest, ANoticeLeftByAClosedPlayDoesNotEndTheNextOne) {
  auto first = media.NewDevice();
  first->Open(Write("blip.wav", testdata::PcmWav(800)));  // 100 ms
  int firstCalls = 0;
  first->Play([&](MediaNotify) { ++firstCalls; });
  Sleep(800);  // it ends meanwhile; its notice waits unread
  first->Close();
  auto second = media.NewDevice();
  // 30 s: without a sound card it plays faster, but still for seconds.
  second->Open(Write("long.wav", testdata::PcmWav(240000)));
  int calls = 0;
  second->Play([&](MediaNotify) { ++calls; });
  const DWORD start = GetTickCount();
  MSG msg;
  while (GetTickCount() - start < 400) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    Sleep(10);
  }
  EXPECT_EQ(calls, 0) << "the new play was told it ended";
  EXPECT_EQ(firstCalls, 0);
  EXPECT_TRUE(second->IsOpen());
  EXPECT_LT(second->Position(), 30000);
  second->Close();
}

}  // namespace
}  // namespace elark::win32
