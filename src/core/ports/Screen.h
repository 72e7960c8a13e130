#pragma once
#include <cmath>

namespace elark {

struct ScreenMetrics {
  // Whole twips per pixel, as the program's own layout arithmetic multiplies by them.
  int twipsPerPixelX = 15;
  int twipsPerPixelY = 15;
  int widthPixels = 1024;
  int heightPixels = 768;
  // The exact dots per inch. Every conversion between twips and pixels goes through
  // these: at 168 or 192 dpi the whole twips per pixel above are off by more than a
  // pixel in a hundred.
  int dpiX = 96, dpiY = 96;

  double WidthTwips() const { return ToTwipsX(widthPixels); }
  double HeightTwips() const { return ToTwipsY(heightPixels); }

  // Twips of a size given in pixels at 96 dpi (15 twips each): the size grows with the
  // display's scale as the fonts and pictures do.
  static int ScaledTwips(int pixelsAt96) { return pixelsAt96 * 15; }

  // Rounded to the nearest pixel or twip.
  int ToPixelsX(double twips) const { return Round(twips * dpiX / 1440.0); }
  int ToPixelsY(double twips) const { return Round(twips * dpiY / 1440.0); }
  int ToTwipsX(int pixels) const { return Round(pixels * 1440.0 / dpiX); }
  int ToTwipsY(int pixels) const { return Round(pixels * 1440.0 / dpiY); }

 private:
  static int Round(double v) { return int(std::lround(v)); }
};

class Screen {
 public:
  virtual ~Screen() = default;
  virtual ScreenMetrics Metrics() = 0;
};

}  // namespace elark
