// Where a window opens: inside the work area, and off the toolbar window it must not cover.
#include <gtest/gtest.h>

#include <string>

#include "core/ui/Placement.h"

namespace elark {
namespace {

ScreenRect Box(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

TEST(PlaceInside, OpensOffTheToolbarWindowInsideTheWorkArea) {
  const ScreenRect work{0, 0, 1280, 1000};
  const ScreenRect top = Box(337, 0, 606, 52);  // the toolbar window at the top of the screen
  struct Row {
    std::string what;
    ScreenRect window, uncovered, work;
    ScreenPoint at;
  };
  for (const Row& r : {
           Row{"clear of it already", Box(100, 300, 275, 346), top, work, {100, 300}},
           Row{"centred on it: just below, still centred", Box(502, -147, 275, 346), top, work, {502, 52}},
           Row{"touching its lower edge", Box(502, 52, 275, 346), top, work, {502, 52}},
           Row{"past the right edge and on it", Box(900, 10, 275, 346), top, work, {900, 52}},
           Row{"no window to keep uncovered", Box(1100, -147, 275, 346), ScreenRect{}, work, {1005, 0}},
           Row{"it lies at the bottom: just above", Box(502, 800, 275, 346), Box(337, 948, 606, 52), work, {502, 602}},
           Row{"no room above or below: beside it", Box(100, 200, 275, 700), Box(200, 280, 606, 52), work, {806, 200}},
           Row{"room on no side: the larger one, caption inside", Box(0, 0, 1280, 1000), Box(0, 300, 1280, 52), work,
               {0, 0}},
           // At 192 dpi: the toolbar window 1212 x 104 pixels, the sound chooser 550 x 692, a
           // work area of 1280 x 1024.
           Row{"192 dpi", Box(365, -294, 550, 692), Box(34, 0, 1212, 104), ScreenRect{0, 0, 1280, 1024}, {365, 104}},
       }) {
    const ScreenPoint at = PlaceInside(r.window, r.work, r.uncovered);
    EXPECT_EQ(at.x, r.at.x) << r.what;
    EXPECT_EQ(at.y, r.at.y) << r.what;
    const ScreenRect placed = Box(at.x, at.y, r.window.Width(), r.window.Height());
    EXPECT_TRUE(placed.left >= r.work.left && placed.top >= r.work.top) << r.what;
    if (r.what.rfind("room on no side", 0) != 0) {
      EXPECT_FALSE(placed.Meets(r.uncovered)) << r.what;
      EXPECT_TRUE(placed.right <= r.work.right && placed.bottom <= r.work.bottom) << r.what;
    }
  }
}

}  // namespace
}  // namespace elark
