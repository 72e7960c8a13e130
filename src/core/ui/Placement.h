#pragma once

namespace elark {

// A rectangle of the screen in pixels; right and bottom lie just outside it.
struct ScreenRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Empty() const { return right <= left || bottom <= top; }
  // The two share at least one pixel (rectangles that only touch do not meet).
  bool Meets(const ScreenRect& o) const {
    return !Empty() && !o.Empty() && left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
};

struct ScreenPoint {
  int x = 0, y = 0;
};

// Where a window asked for at `window` opens: whole inside the work area (its top left corner
// inside when it is larger than the area); and, when it would cover `uncovered` (a window that
// stays in sight, the toolbar window; empty for none), just below that window, or just above
// it when there is no room below, or beside it when there is room on neither. Its left (its
// top, when it goes beside) stays where it was asked for as far as the area allows. When the
// area has room nowhere, it goes to the larger side, inside the area.
ScreenPoint PlaceInside(const ScreenRect& window, const ScreenRect& work, const ScreenRect& uncovered = {});

}  // namespace elark
