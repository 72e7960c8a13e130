#pragma once
#include <string>

namespace elark {

// What the Catch List is busy with, shown in its caption. Each piece of work holds it with a
// Scope, which gives back what was under way before: a read whose question lets a request
// run shows "READING" again once the request is done.
class CatchWork {
 public:
  enum class Kind { Idle, Reading, Processing, Refreshing };

  Kind Now() const { return now_; }
  bool Idle() const { return now_ == Kind::Idle; }
  // The caption's word: "" when idle, else "READING", "PROCESSING" or "REFRESH".
  std::string Label() const {
    switch (now_) {
      case Kind::Idle: return "";
      case Kind::Reading: return "READING";
      case Kind::Processing: return "PROCESSING";
      case Kind::Refreshing: return "REFRESH";
    }
    return "";
  }

  class Scope {
   public:
    Scope(CatchWork& work, Kind kind) : work_(work), before_(work.now_) { work_.now_ = kind; }
    ~Scope() { work_.now_ = before_; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    CatchWork& work_;
    Kind before_;
  };

 private:
  Kind now_ = Kind::Idle;
};

}  // namespace elark
