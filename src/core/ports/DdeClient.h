#pragma once
#include <chrono>
#include <string>

namespace elark {

// One DDE conversation, held by the client side. Text is UTF-8 here; the adapter
// sends it in the platform's ANSI text format, which is what DDE servers of the
// mIRC kind read.
class DdeClient {
 public:
  virtual ~DdeClient() = default;
  // Starts a conversation with the server answering service and topic (manual
  // link: nothing is advised or requested). timeout bounds every transaction of
  // the conversation, the opening included. Returns false when no server
  // answers; throws PlatformError when the platform itself fails.
  virtual bool Open(const std::string& service, const std::string& topic,
                    std::chrono::milliseconds timeout) = 0;
  // True while the conversation is open; false once the server has ended it or
  // is gone.
  virtual bool IsOpen() = 0;
  // One poke transaction: sends text under item (may be empty) and waits for the
  // server's acknowledgement. Throws PlatformError when no conversation is open,
  // the server refuses the data or does not answer within the timeout. A poke
  // left unanswered ends the conversation (IsOpen() is false afterwards): a late
  // answer must never count as the answer to a later poke.
  virtual void Poke(const std::string& item, const std::string& text) = 0;
  // Ends the conversation; nothing happens when none is open.
  virtual void Close() = 0;
};

}  // namespace elark
