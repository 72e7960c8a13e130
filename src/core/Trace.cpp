/*
 * Keeps one sink pointer as file state; every line is dropped while it is null, and On reports
 * exactly that.
 */
#include "core/Trace.h"

#include "store/TinyDB.h"

namespace elark::trace {

namespace {
TraceSink* sink = nullptr;

void StoreLine(const std::string& line) { Write("store", line); }
}  // namespace

void SetSink(TraceSink* s) {
  sink = s;
  // Store lines pass through Write under "store", so they switch on and off with the sink.
  TinyDB::SetTraceHook(s ? &StoreLine : nullptr);
}

bool On() { return sink != nullptr; }

void Write(std::string_view area, std::string_view text) {
  if (!sink) return;
  std::string line;
  line.reserve(area.size() + text.size() + 2);
  line.append(area).append(": ").append(text);
  sink->Write(line);
}

}  // namespace elark::trace
