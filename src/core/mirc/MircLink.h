#pragma once
#include <chrono>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <string>

#include "core/ports/DdeClient.h"
#include "core/ports/Dialogs.h"
#include "core/ports/MircWindowFinder.h"

namespace elark {

// The DDE conversation with mIRC's command server and the operations around it.
// Everything Echolark says to a channel goes through SendMircCommand.
class MircLink {
 public:
  static constexpr const char* kService = "mIRC";
  static constexpr const char* kTopic = "COMMAND";
  static constexpr std::chrono::milliseconds kTransactionTimeout{50000};
  // mIRC 6 and later register "mIRC"; older releases "mIRC32".
  static constexpr const char* kWindowClasses[] = {"mIRC", "mIRC32"};
  static constexpr const char* kInitialOutgoingText = "This label used for DDE communication with mIRC.";
  static constexpr const char* kNotRunningMessage = "Unable to establish DDE link: mIRC is not running.";
  static constexpr const char* kServerOffMessage =
      "Unable to communicate with mIRC.  The mIRC DDE Server is not running.\n\n"
      "Type the following line in the mIRC Status window and try again:\n\t/ddeserver on mIRC";

  // doEvents lets the pending window events run once; appTitle captions the messages.
  MircLink(DdeClient& dde, MircWindowFinder& windows, Dialogs& dialogs,
           std::function<void()> doEvents, std::string appTitle = "Echolark");

  // What an attempt to connect found.
  enum class Outcome { NotRunning, Linked, ServerOff };

  bool IsMircRunning();
  // The full path of the running mIRC's program file; "" when mIRC does not run or the
  // platform cannot tell.
  std::string RunningMircProgram();
  // Opens the conversation when mIRC runs and it is not open yet; failures are
  // told to the user unless quiet. Says whether the link is open afterwards, and why not.
  Outcome ConnectMirc(bool quiet);
  bool IsMircLinked();
  // Sends one command line and waits for mIRC's acknowledgement. Throws
  // PlatformError on any failure; shows nothing and never reconnects. A command
  // mIRC does not acknowledge within the timeout ends the conversation, so the
  // link shows as down until the user connects again.
  // The pending events run before the poke may send too (a timer's play): such a line
  // goes out after this one, each caller's line as it asked and each caller told of its
  // own line's failure.
  void SendMircCommand(const std::string& command);
  // Ends the conversation. Throws PlatformError if the platform fails; the caller
  // at program end ignores that.
  void DisconnectMirc();
  // Whether toolbar button 2 ("CONNECT") is to be shown pressed. Never connects.
  bool CheckMircLink();

  // The last command line sent (the text the hidden DDE label carries).
  const std::string& OutgoingText() const { return outgoingText_; }

 private:
  void Tell(const char* text);
  // Pokes one line; the failure, if any, is returned for its own caller to throw.
  std::exception_ptr PokeLine(const std::string& line);

  struct AskedLine {
    std::uint64_t id;
    std::string line;
  };

  DdeClient& dde_;
  MircWindowFinder& windows_;
  Dialogs& dialogs_;
  std::function<void()> doEvents_;
  std::string appTitle_;
  std::string outgoingText_ = kInitialOutgoingText;
  // Lines asked for and not poked yet, oldest first, and the outcome of lines poked for
  // a caller that has not taken it back yet (an empty pointer: sent).
  std::deque<AskedLine> asked_;
  std::map<std::uint64_t, std::exception_ptr> outcomes_;
  std::uint64_t lastId_ = 0;
};

}  // namespace elark
