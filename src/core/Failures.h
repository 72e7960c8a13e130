#pragma once
// Failures the program passes over on purpose say so in code, with the reason, instead of an
// empty catch block.
#include <exception>
#include <string>

#include "core/Trace.h"

namespace elark {

// Runs work; a failure of type Failure is passed over, for the reason why gives (what the
// program chose instead, and why nothing more is to be done), and noted in the trace. Any
// other exception goes on to the caller.
template <class Failure = std::exception, class Work>
void IgnoreFailureOf(const char* why, Work&& work) {
  try {
    work();
  } catch (const Failure& e) {
    trace::Lazy("passed over", [&] { return std::string(why) + " (" + e.what() + ")"; });
  }
}

// As IgnoreFailureOf, and says whether work ran through (false: it failed and was passed over).
template <class Failure = std::exception, class Work>
bool Attempt(const char* why, Work&& work) {
  bool done = false;
  IgnoreFailureOf<Failure>(why, [&] {
    work();
    done = true;
  });
  return done;
}

}  // namespace elark
