#include <gtest/gtest.h>

#include "frontends/layout.h"

namespace vf {
namespace {

// The screen's place in the window. Expected rectangles worked out by hand: factor =
// min(window_w / screen_w, window_h / screen_h), at least 1; borders = (window - shown) / 2,
// rounded down; a window smaller than the screen shows it shrunk, its shape kept.
TEST(WindowLayout, ScreenIsScaledByAWholeFactorAndCentred) {
  const struct {
    int width, height, screen_w, screen_h;
    Area expected;
  } kCases[] = {
      {1280, 960, 640, 480, {0, 0, 1280, 960}},       // exactly twice
      {1280, 1024, 640, 480, {0, 32, 1280, 960}},     // a full 1280 x 1024 screen: bands
      {1000, 700, 640, 480, {180, 110, 640, 480}},    // factor 1 with borders all round
      {1919, 1440, 640, 480, {319, 240, 1280, 960}},  // 1919/640 = 2.99: factor 2
      {1921, 1441, 640, 480, {0, 0, 1920, 1440}},     // factor 3; the odd pixel goes right, down
      {640, 480, 640, 480, {0, 0, 640, 480}},
      {1920, 1080, 800, 600, {560, 240, 800, 600}},   // height allows only factor 1
      {4000, 1000, 320, 200, {1200, 0, 1600, 1000}},  // factor 5: 1000 / 200
      // Smaller than the screen: shrunk. 400 x 100: 100 rows, 100 * 640 / 480 = 133 columns.
      {400, 100, 640, 480, {133, 0, 133, 100}},
      // 320 x 240 shows the whole screen at half size.
      {320, 240, 640, 480, {0, 0, 320, 240}},
      // 641 x 479: one row short; 479 * 640 / 480 = 638.67, so 638 columns.
      {641, 479, 640, 480, {1, 0, 638, 479}},
      // 300 x 479: width decides: 300 * 480 / 640 = 225 rows.
      {300, 479, 640, 480, {0, 127, 300, 225}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(place_screen(c.width, c.height, c.screen_w, c.screen_h), c.expected)
        << c.width << "x" << c.height << " showing " << c.screen_w << "x" << c.screen_h;
  }
}

TEST(WindowLayout, StartingSizeFollowsScaleOrDesktop) {
  const struct {
    int scale, usable_w, usable_h, screen_w, screen_h;
    Size expected;
  } kCases[] = {
      {0, 1920, 1040, 640, 480, {1280, 960}},  // a 1080p desktop with a panel: factor 2
      {0, 1280, 1024, 640, 480, {1280, 960}},
      {0, 1024, 768, 640, 480, {640, 480}},
      {0, 3840, 2100, 640, 480, {2560, 1920}},  // factor 4: 2100 / 480 = 4.4
      // An explicit factor is kept where it fits, else reduced to the largest that does.
      {3, 1920, 1440, 640, 480, {1920, 1440}},
      {3, 1024, 768, 640, 480, {640, 480}},
      {9, 1920, 1080, 640, 480, {1280, 960}},  // 1080 / 480 = 2.25
      {1, 3840, 2100, 640, 480, {640, 480}},
      {0, 1366, 728, 8192, 8192, {728, 728}},  // larger than the desktop: shrunk to fit
      // Not even factor 1 fits: shrunk to fit, 1920 x 1920 * 4096 / 8192.
      {5, 1920, 1080, 8192, 4096, {1920, 960}},
      // A desktop that claims more than any window may be: at most 16384 per side.
      {100000, 100000, 100000, 640, 480, {25 * 640, 25 * 480}},  // 16384 / 640 = 25.6
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(initial_window_size(c.scale, c.usable_w, c.usable_h, c.screen_w, c.screen_h),
              c.expected)
        << "scale " << c.scale << ", desktop " << c.usable_w << "x" << c.usable_h << ", screen "
        << c.screen_w << "x" << c.screen_h;
  }
}

}  // namespace
}  // namespace vf
