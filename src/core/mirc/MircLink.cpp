#include "core/mirc/MircLink.h"

#include <utility>

#include "core/Trace.h"
#include "core/ports/PlatformError.h"

namespace elark {

MircLink::MircLink(DdeClient& dde, MircWindowFinder& windows, Dialogs& dialogs,
                   std::function<void()> doEvents, std::string appTitle)
    : dde_(dde), windows_(windows), dialogs_(dialogs), doEvents_(std::move(doEvents)),
      appTitle_(std::move(appTitle)) {}

bool MircLink::IsMircRunning() {
  for (const char* cls : kWindowClasses) {
    if (windows_.TopLevelWindowExists(cls)) return true;
  }
  return false;
}

std::string MircLink::RunningMircProgram() {
  for (const char* cls : kWindowClasses) {
    std::string program = windows_.TopLevelWindowProgram(cls);
    if (!program.empty()) return program;
  }
  return "";
}

void MircLink::Tell(const char* text) {
  ShowMessage(dialogs_, text, MsgIcon::Exclamation, appTitle_);
}

MircLink::Outcome MircLink::ConnectMirc(bool quiet) {
  if (!IsMircRunning()) {
    trace::Write("dde", "connect: mIRC is not running");
    if (!quiet) Tell(kNotRunningMessage);
    return Outcome::NotRunning;
  }
  if (IsMircLinked()) {
    trace::Write("dde", "connect: the conversation is open already");
    return Outcome::Linked;
  }
  bool opened = false;
  try {
    opened = dde_.Open(kService, kTopic, kTransactionTimeout);
  } catch (const PlatformError& e) {
    trace::Lazy("dde", [&] { return std::string("connect failed: ") + e.what(); });
    opened = false;
  }
  trace::Lazy("dde", [&] {
    return std::string("conversation with ") + kService + "|" + kTopic + (opened ? " opened" : " refused");
  });
  if (!opened && !quiet) Tell(kServerOffMessage);
  return opened ? Outcome::Linked : Outcome::ServerOff;
}

bool MircLink::IsMircLinked() { return dde_.IsOpen(); }

void MircLink::SendMircCommand(const std::string& command) {
  outgoingText_ = command;
  if (doEvents_) doEvents_();
  // The events just run may have seen mIRC end the conversation.
  if (!dde_.IsOpen()) {
    trace::Lazy("dde", [&] { return "poke refused, no conversation: " + outgoingText_; });
    throw PlatformError("No DDE conversation with mIRC is open.");
  }
  trace::Lazy("dde", [&] { return "poke: " + outgoingText_; });
  try {
    dde_.Poke("", outgoingText_);
  } catch (const std::exception& e) {
    trace::Lazy("dde", [&] { return std::string("poke failed: ") + e.what(); });
    throw;
  }
}

void MircLink::DisconnectMirc() {
  if (dde_.IsOpen()) trace::Write("dde", "conversation ended");
  dde_.Close();
}

bool MircLink::CheckMircLink() { return IsMircLinked(); }

}  // namespace elark
