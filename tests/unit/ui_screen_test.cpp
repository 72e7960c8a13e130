/*
 * Checks ScreenMetrics conversions between twips and pixels, across and down separately, at common
 * dpi settings. Expected values follow round(twips * dpi / 1440) and round(pixels * 1440 / dpi),
 * and a pixel value taken to twips and back must come out unchanged.
 */
#include <gtest/gtest.h>

#include "core/ports/Screen.h"

namespace elark {
namespace {

ScreenMetrics At(int dpi) {
  ScreenMetrics m;
  m.dpiX = m.dpiY = dpi;
  // 1440 / dpi truncates to 8 at 168 dpi, yet 1 pixel at 168 dpi converts to 9 twips, so the
  // conversions are worked from the dpi fields.
  m.twipsPerPixelX = m.twipsPerPixelY = 1440 / dpi;
  return m;
}

TEST(ScreenMetrics, TwipsAndPixelsConvertFromTheExactDpi) {
  // twips -> pixels: round(twips * dpi / 1440); 9090 twips is the main window's width at
  // 96 dpi (606 pixels of 15 twips).
  struct Row { int dpi; double twips; int pixels; };
  // At 96 dpi 7 twips give 0.47 pixels and round to 0, 8 give 0.53 and round to 1; -300 twips at
  // 168 dpi give exactly -35.
  for (Row r : {Row{96, 1440, 96}, Row{96, 1095, 73}, Row{96, 7, 0}, Row{96, 8, 1}, Row{96, 9090, 606},
                Row{120, 1440, 120}, Row{120, 1095, 91}, Row{120, 9090, 758},
                Row{144, 1095, 110}, Row{144, 9090, 909},
                Row{168, 1440, 168}, Row{168, 1095, 128}, Row{168, 9090, 1061}, Row{168, -300, -35},
                Row{192, 1095, 146}, Row{192, 9090, 1212}, Row{192, 4, 1}, Row{192, 3, 0}}) {
    const ScreenMetrics m = At(r.dpi);
    EXPECT_EQ(m.ToPixelsX(r.twips), r.pixels) << r.twips << " twips at " << r.dpi << " dpi";
    EXPECT_EQ(m.ToPixelsY(r.twips), r.pixels) << r.twips << " twips at " << r.dpi << " dpi";
  }
  // pixels -> twips: round(pixels * 1440 / dpi)
  struct Back { int dpi; int pixels; int twips; };
  for (Back b : {Back{96, 73, 1095}, Back{120, 91, 1092}, Back{144, 1, 10}, Back{168, 1, 9}, Back{168, 606, 5194},
                 Back{192, 1, 8}, Back{192, 606, 4545}}) {
    const ScreenMetrics m = At(b.dpi);
    EXPECT_EQ(m.ToTwipsX(b.pixels), b.twips) << b.pixels << " pixels at " << b.dpi << " dpi";
    EXPECT_EQ(m.ToTwipsY(b.pixels), b.twips) << b.pixels << " pixels at " << b.dpi << " dpi";
  }
}

TEST(ScreenMetrics, PixelsSurviveARoundTripThroughTwips) {
  // A window the user moves is stored in twips and drawn again from them: it must not creep.
  for (int dpi : {96, 120, 144, 168, 192}) {
    const ScreenMetrics m = At(dpi);
    for (int px = -50; px <= 2000; ++px) ASSERT_EQ(m.ToPixelsX(m.ToTwipsX(px)), px) << px << " at " << dpi << " dpi";
  }
}

TEST(ScreenMetrics, DifferentDpiAcrossAndDown) {
  ScreenMetrics m;
  m.dpiX = 120;
  m.dpiY = 96;
  EXPECT_EQ(m.ToPixelsX(1440), 120);
  EXPECT_EQ(m.ToPixelsY(1440), 96);
  EXPECT_EQ(m.ToTwipsX(120), 1440);
  // Down uses dpiY: 120 * 1440 / 96 = 1800.
  EXPECT_EQ(m.ToTwipsY(120), 1800);
}

}  // namespace
}  // namespace elark
