#pragma once
#include <windows.h>

#include <chrono>
#include <deque>
#include <string>

#include "core/ports/DdeClient.h"
#include "core/ports/MircWindowFinder.h"

namespace elark {

// A DDE client spoken in raw DDE messages from a hidden message window. Raw
// messages let a poke carry an empty item name, which the DDE management
// library refuses and mIRC's command topic expects. Use from one thread: the
// thread that opens the conversation must be the one that pumps messages.
class Win32DdeClient : public DdeClient {
 public:
  Win32DdeClient() = default;
  ~Win32DdeClient() override;
  Win32DdeClient(const Win32DdeClient&) = delete;
  Win32DdeClient& operator=(const Win32DdeClient&) = delete;

  bool Open(const std::string& service, const std::string& topic,
            std::chrono::milliseconds timeout) override;
  bool IsOpen() override;
  // Sends text in the ANSI code page as CF_TEXT with a terminating NUL. A poke
  // the server does not acknowledge in time ends the conversation.
  void Poke(const std::string& item, const std::string& text) override;
  void Close() override;

 private:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
  void EnsureWindow();
  void PumpOwnMessages();
  template <class Done>
  bool WaitFor(Done done, DWORD timeoutMs);
  void Forget();  // the conversation is over: drop the server and free what it held
  // Ends a conversation that can no longer be trusted, and gives up this
  // window, so that nothing the server still sends for it can be taken for
  // part of a later conversation.
  void Abandon();

  HWND hwnd_ = nullptr;
  HWND server_ = nullptr;
  bool open_ = false;
  bool initiating_ = false;
  bool closing_ = false;
  bool terminateReceived_ = false;
  bool ackArrived_ = false;
  WORD ackStatus_ = 0;
  DWORD timeoutMs_ = 50000;
  std::deque<HGLOBAL> outstanding_;  // data of pokes not yet acknowledged, oldest first
};

// Finds top-level windows by class.
class Win32MircWindowFinder : public MircWindowFinder {
 public:
  bool TopLevelWindowExists(const std::string& className) override;
  std::string TopLevelWindowProgram(const std::string& className) override;
};

}  // namespace elark
