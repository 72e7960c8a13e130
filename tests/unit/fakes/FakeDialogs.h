/*
 * Stands in for every dialog. Each message box is recorded, then answered from the answers queue,
 * or by its buttons when the queue is empty. Input and file boxes take the next queued answer and
 * act as cancelled when none is left. Beeps, the busy pointer and the clipboard are only recorded.
 */
#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/ports/Dialogs.h"

namespace elark::test {

// Records every box shown; answers from a script (OK, or the first button, when the script is empty).
class FakeDialogs : public Dialogs {
 public:
  MsgAnswer Message(const MessageRequest& request) override {
    messages.push_back(request);
    // onMessage runs after the request is recorded and before the answer is chosen, so while it
    // runs the box counts as open and it can still change answers.
    if (onMessage) onMessage(request);
    // A scripted answer is returned whatever buttons the box has, so the script must match the
    // order the boxes come in.
    if (!answers.empty()) {
      MsgAnswer a = answers.front();
      answers.pop_front();
      return a;
    }
    switch (request.buttons) {
      case MsgButtons::OK:
      case MsgButtons::OKCancel: return MsgAnswer::OK;
      case MsgButtons::YesNo:
      case MsgButtons::YesNoCancel: return MsgAnswer::Yes;
      case MsgButtons::RetryCancel: return MsgAnswer::Retry;
    }
    // Reached only for a buttons value outside those listed above.
    return MsgAnswer::OK;
  }
  std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) override {
    inputPrompts.push_back({prompt, title, defaultText});
    // An empty queue means cancelled; a queued nullopt cancels just one box.
    if (inputAnswers.empty()) return std::nullopt;
    auto a = inputAnswers.front();
    inputAnswers.pop_front();
    return a;
  }
  void Beep() override { ++beeps; }
  void SetBusyPointer(bool busy) override { busyPointer = busy; }
  std::optional<std::string> OpenFile(const OpenFileRequest& request) override {
    openFileRequests.push_back(request);
    if (openFileAnswers.empty()) return std::nullopt;
    auto a = openFileAnswers.front();
    openFileAnswers.pop_front();
    return a;
  }
  void SetClipboardText(const std::string& text) override { clipboard = text; }

  // The texts of all boxes shown so far, in the order shown.
  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const auto& m : messages) t.push_back(m.text);
    return t;
  }

  std::vector<MessageRequest> messages;
  std::deque<MsgAnswer> answers;
  struct Prompt { std::string prompt, title, defaultText; };
  std::vector<Prompt> inputPrompts;
  std::deque<std::optional<std::string>> inputAnswers;
  // Called for every message box until a test clears it.
  std::function<void(const MessageRequest&)> onMessage;
  std::vector<OpenFileRequest> openFileRequests;
  std::deque<std::optional<std::string>> openFileAnswers;  // none left: cancelled
  std::string clipboard;
  int beeps = 0;
  bool busyPointer = false;
};

}  // namespace elark::test
