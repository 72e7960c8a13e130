/*
 * Fakes a DDE conversation. Open succeeds only while serverOn is set. Poke records each text in
 * received, but only while a conversation is open. openThrows and pokeError make those calls throw
 * PlatformError, and every call can be logged as a line of text.
 */
#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/ports/DdeClient.h"
#include "core/ports/PlatformError.h"

namespace elark::test {

// A conversation with a server that answers while serverOn; can log every call.
class FakeDdeClient : public DdeClient {
 public:
  FakeDdeClient() = default;
  // Writes each call as a line into log, which must outlive this fake.
  explicit FakeDdeClient(std::vector<std::string>& log) : log_(&log) {}

  bool Open(const std::string& service, const std::string& topic,
            std::chrono::milliseconds timeout) override {
    Log("open " + service + "|" + topic + " " + std::to_string(timeout.count()));
    ++opens;
    // Throws after counting the attempt, so opens includes failed attempts, and open keeps its
    // earlier value.
    if (openThrows) throw PlatformError("platform failure");
    open = serverOn;
    return open;
  }
  bool IsOpen() override { return open; }
  void Poke(const std::string& item, const std::string& text) override {
    Log("poke [" + item + "] " + text);
    // With no open conversation this throws before pokeError is looked at, and nothing is
    // recorded.
    if (!open) throw PlatformError("no conversation");
    if (pokeError) throw PlatformError(*pokeError);
    received.push_back(text);
  }
  void Close() override {
    Log("close");
    // closes counts only the closing of an open conversation; extra Close calls only log.
    if (open) ++closes;
    open = false;
  }

  bool serverOn = true;
  bool openThrows = false;
  bool open = false;
  int opens = 0;
  int closes = 0;
  std::optional<std::string> pokeError;
  std::vector<std::string> received;

 private:
  void Log(const std::string& line) {
    if (log_) log_->push_back(line);
  }
  std::vector<std::string>* log_ = nullptr;
};

}  // namespace elark::test
