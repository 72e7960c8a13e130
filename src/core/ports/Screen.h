#pragma once

namespace elark {

struct ScreenMetrics {
  int twipsPerPixelX = 15;
  int twipsPerPixelY = 15;
  int widthPixels = 1024;
  int heightPixels = 768;
  double WidthTwips() const { return double(widthPixels) * twipsPerPixelX; }
  double HeightTwips() const { return double(heightPixels) * twipsPerPixelY; }
};

class Screen {
 public:
  virtual ~Screen() = default;
  virtual ScreenMetrics Metrics() = 0;
};

}  // namespace elark
