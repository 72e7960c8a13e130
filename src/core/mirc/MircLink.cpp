/*
 * Detects a running program by its top-level window classes and talks to it over one DDE
 * conversation. ConnectMirc opens the conversation when the program is running, SendMircCommand
 * pokes one command line into it, and DisconnectMirc closes it. Messages to the user carry the
 * application title, and trace lines record each step.
 */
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
  // The classes are tried in kWindowClasses order; the first one found answers.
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
  // An open conversation is reused, and quiet does not matter then.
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
  // quiet silences both failure messages, not the outcome.
  if (!opened && !quiet) Tell(kServerOffMessage);
  return opened ? Outcome::Linked : Outcome::ServerOff;
}

bool MircLink::IsMircLinked() { return dde_.IsOpen(); }

void MircLink::SendMircCommand(const std::string& command) {
  // The line is this call's own: a send asked while the events below run gets a place
  // after it, and whichever call pokes first pokes every line asked before its own.
  const std::uint64_t id = ++lastId_;
  asked_.push_back({id, command});
  if (doEvents_) doEvents_();
  while (!outcomes_.count(id)) {
    AskedLine next = std::move(asked_.front());
    asked_.pop_front();
    outcomes_[next.id] = PokeLine(next.line);
  }
  // Each caller takes and erases only its own outcome, so a failed poke is thrown to the call that
  // asked for that line.
  std::exception_ptr failure = outcomes_[id];
  outcomes_.erase(id);
  if (failure) std::rethrow_exception(failure);
}

std::exception_ptr MircLink::PokeLine(const std::string& line) {
  outgoingText_ = line;
  // The events run before may have seen mIRC end the conversation.
  if (!dde_.IsOpen()) {
    trace::Lazy("dde", [&] { return "poke refused, no conversation: " + line; });
    return std::make_exception_ptr(PlatformError("No DDE conversation with mIRC is open."));
  }
  trace::Lazy("dde", [&] { return "poke: " + line; });
  try {
    // Only std::exception types are caught and kept for the asking call.
    dde_.Poke("", line);
  } catch (const std::exception& e) {
    trace::Lazy("dde", [&] { return std::string("poke failed: ") + e.what(); });
    return std::current_exception();
  }
  return nullptr;
}

void MircLink::DisconnectMirc() {
  if (dde_.IsOpen()) trace::Write("dde", "conversation ended");
  // Close is called even without an open conversation; only the trace line depends on one being
  // open.
  dde_.Close();
}

bool MircLink::CheckMircLink() { return IsMircLinked(); }

}  // namespace elark
