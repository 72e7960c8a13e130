#include "core/ui/Placement.h"

#include <algorithm>

namespace elark {

namespace {

// The start of a run of `size` kept inside [from, to): at `at` when it fits there, else at the
// nearer end; at `from` when it is longer than the whole run.
int Inside(int at, int size, int from, int to) { return std::max(from, std::min(at, to - size)); }

}  // namespace

ScreenPoint PlaceInside(const ScreenRect& window, const ScreenRect& work, const ScreenRect& uncovered) {
  const int w = window.Width(), h = window.Height();
  ScreenPoint p{Inside(window.left, w, work.left, work.right), Inside(window.top, h, work.top, work.bottom)};
  const ScreenRect at{p.x, p.y, p.x + w, p.y + h};
  if (!at.Meets(uncovered)) return p;
  const int below = work.bottom - uncovered.bottom, above = uncovered.top - work.top;
  const int right = work.right - uncovered.right, left = uncovered.left - work.left;
  if (h <= below) {
    p.y = uncovered.bottom;
  } else if (h <= above) {
    p.y = uncovered.top - h;
  } else if (w <= right) {
    p.x = uncovered.right;
  } else if (w <= left) {
    p.x = uncovered.left - w;
  } else {
    // No room anywhere: the larger side, as much of it uncovered as the area allows.
    p.y = Inside(below >= above ? uncovered.bottom : uncovered.top - h, h, work.top, work.bottom);
  }
  return p;
}

}  // namespace elark
