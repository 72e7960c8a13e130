#pragma once
// The program's trace: one line for each thing it does that matters when a fault is hunted
// (commands dispatched, DDE conversations and pokes, store opens and writes, catch log reads,
// errors caught at the event boundary). Off unless a sink is given: src/app switches it on
// for the command-line flag "/trace" or the environment variable ELARK_TRACE=1.
#include <string>
#include <string_view>

#include "core/ports/TraceSink.h"

namespace elark::trace {

// Sends the trace to sink from now on (null: off). The store's trace goes there too.
void SetSink(TraceSink* sink);
bool On();
// Writes "area: text" when the trace is on.
void Write(std::string_view area, std::string_view text);

// Writes the line made by make only when the trace is on, so that an unused trace costs
// nothing to build.
template <class Make>
void Lazy(std::string_view area, Make&& make) {
  if (On()) Write(area, make());
}

}  // namespace elark::trace
