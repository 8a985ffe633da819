#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "dos/font.h"
#include "dos/graph_on.h"
#include "dos/graphics.h"
#include "tests/harness.h"

namespace vf {
namespace {

// A small screen with graphics started, and ways to look at it.
class Screen : public ::testing::Test {
 protected:
  void open(int width, int height) {
    test::start({.keys = "", .clock = 0, .width = width, .height = height});
  }
  void SetUp() override { open(12, 10); }

  static int pixel(int x, int y) {
    return screen_pixels()[static_cast<std::size_t>(y) * screen_width() + x];
  }
  // The screen as rows of characters: '.' for colour 0, else the colour as a hex digit.
  static std::vector<std::string> picture() {
    std::vector<std::string> rows;
    for (int y = 0; y < screen_height(); ++y) {
      std::string row;
      for (int x = 0; x < screen_width(); ++x)
        row += pixel(x, y) ? "0123456789ABCDEF"[pixel(x, y)] : '.';
      rows.push_back(row);
    }
    return rows;
  }
  // Every pixel a different non-zero pattern colour, so that any change shows.
  static int pattern(int x, int y) { return (x * 5 + y * 3) % 15 + 1; }
  static void fill_pattern() {
    for (int y = 0; y < screen_height(); ++y)
      for (int x = 0; x < screen_width(); ++x) putpixel(x, y, pattern(x, y));
  }
  static bool all_black() {
    for (std::uint8_t c : screen_pixels())
      if (c != 0) return false;
    return true;
  }
};

// A pixel shows the low four bits of the colour it is drawn in: 16 and 32 are black.
TEST_F(Screen, ColoursKeepTheirLowFourBits) {
  const struct {
    int given, shown;
  } cases[] = {{0, 0}, {5, 5}, {15, 15}, {16, 0}, {21, 5}, {32, 0}, {255, 15}, {-1, 15}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.given);
    cleardevice();
    putpixel(1, 1, k.given);
    EXPECT_EQ(pixel(1, 1), k.shown);
    EXPECT_EQ(getpixel(1, 1), k.shown);
    setcolor(k.given);
    rectangle(3, 3, 5, 5);
    EXPECT_EQ(pixel(3, 3), k.shown);
    EXPECT_EQ(pixel(5, 5), k.shown);
  }
}

TEST_F(Screen, OffScreenPixelsAreNotDrawn) {
  const struct {
    int x, y;
  } cases[] = {{-1, 0},
               {0, -1},
               {12, 0},
               {0, 10},
               {12, 10},
               {-1, -1},
               {30000, -30000},
               {-32768, 32767},
               {INT_MAX, 0},
               {0, INT_MIN},
               {INT_MIN, INT_MIN},
               {INT_MAX, INT_MAX}};
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.x << "," << k.y);
    putpixel(k.x, k.y, 15);
    EXPECT_TRUE(all_black());
    EXPECT_EQ(getpixel(k.x, k.y), 0);
    // Also when a viewport offset carries the coordinate further out (beyond the range of
    // int for the extreme ones).
    const int vx = (k.x > 0) - (k.x < 0), vy = (k.y > 0) - (k.y < 0);
    setviewport(11 * vx, 9 * vy, 11, 9, 0);
    putpixel(k.x, k.y, 15);
    EXPECT_EQ(getpixel(k.x, k.y), 0);
    setviewport(0, 0, 11, 9, 0);
    EXPECT_TRUE(all_black());
  }
  EXPECT_TRUE(all_black());
  // The corners of the screen are on it.
  putpixel(0, 0, 1);
  putpixel(11, 9, 2);
  EXPECT_EQ(pixel(0, 0), 1);
  EXPECT_EQ(pixel(11, 9), 2);
}

TEST_F(Screen, CleardeviceBlanksTheWholeScreenAndHomesTheCp) {
  fill_pattern();
  setviewport(2, 2, 5, 5, 0);
  moveto(7, 4);
  cleardevice();
  EXPECT_TRUE(all_black());
  EXPECT_EQ(getx(), 0);
  EXPECT_EQ(gety(), 0);
}

TEST_F(Screen, CpIsSetAndRead) {
  moveto(-7, 30000);
  EXPECT_EQ(getx(), -7);
  EXPECT_EQ(gety(), 30000);
}

TEST_F(Screen, ThinRectangleIsTheOutlineThroughBothCorners) {
  setcolor(9);
  rectangle(2, 1, 8, 5);
  const std::vector<std::string> expected = {
      "............",  //
      "..9999999...",  //
      "..9.....9...",  //
      "..9.....9...",  //
      "..9.....9...",  //
      "..9999999...",  //
      "............",  //
      "............",  //
      "............",  //
      "............",
  };
  EXPECT_EQ(picture(), expected);
}

TEST_F(Screen, ThickRectangleIsAThreePixelBandCentredOnTheOutline) {
  setlinestyle(0, 1, 3);
  setcolor(7);
  rectangle(2, 2, 9, 7);
  const std::vector<std::string> expected = {
      "............",  //
      ".7777777777.",  //
      ".7777777777.",  //
      ".7777777777.",  //
      ".777....777.",  //
      ".777....777.",  //
      ".7777777777.",  //
      ".7777777777.",  //
      ".7777777777.",  //
      "............",
  };
  EXPECT_EQ(picture(), expected);
}

// Whether (x, y) is in the outline of the box with corners (l, t), (r, b) drawn `thickness`
// pixels thick: within thickness / 2 pixels, across and down, of a pixel of the one-pixel
// outline. Worked out by looking at the neighbours, not by bands.
bool in_outline(long long x, long long y, const int box[4], int thickness) {
  const long long l = std::min(box[0], box[2]), r = std::max(box[0], box[2]);
  const long long t = std::min(box[1], box[3]), b = std::max(box[1], box[3]);
  const int h = thickness / 2;
  for (int dy = -h; dy <= h; ++dy)
    for (int dx = -h; dx <= h; ++dx) {
      const long long u = x + dx, v = y + dy;
      const bool inside = u >= l && u <= r && v >= t && v <= b;
      if (inside && (u == l || u == r || v == t || v == b)) return true;
    }
  return false;
}

// Boxes on a 12 x 10 screen, among them degenerate ones, reversed corners, thick boxes whose
// side bands touch or overlap, and boxes partly or wholly off the screen.
const struct BoxCase {
  const char* name;
  int box[4];
} kBoxes[] = {
    {"ordinary", {2, 2, 9, 7}},
    {"width 0", {4, 2, 4, 7}},
    {"height 0", {2, 5, 9, 5}},
    {"width 1", {4, 2, 5, 7}},
    {"height 1", {2, 5, 9, 6}},
    {"one pixel", {6, 6, 6, 6}},
    {"left > right", {9, 2, 2, 7}},
    {"top > bottom", {2, 7, 9, 2}},
    {"both reversed", {9, 7, 2, 2}},
    {"width 2", {3, 1, 5, 8}},
    {"width 3", {3, 1, 6, 8}},
    {"width 4", {3, 1, 7, 8}},
    {"height 3", {1, 3, 10, 6}},
    {"off left and top", {-3, -2, 5, 4}},
    {"off right and bottom", {8, 6, 20, 15}},
    {"round the screen", {-1, -1, 12, 10}},
    {"on the screen's edge", {0, 0, 11, 9}},
    {"far off", {-30000, -30000, 30000, 30000}},
    {"extreme", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}},
};

// In copy mode the outline takes the colour; every other pixel stays as it was.
TEST_F(Screen, RectangleCoversExactlyItsOutline) {
  for (const int thickness : {1, 3}) {
    for (const BoxCase& k : kBoxes) {
      SCOPED_TRACE(testing::Message() << k.name << ", thickness " << thickness);
      fill_pattern();
      setlinestyle(0, 1, thickness);
      setcolor(0);
      rectangle(k.box[0], k.box[1], k.box[2], k.box[3]);
      for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x)
          ASSERT_EQ(pixel(x, y), in_outline(x, y, k.box, thickness) ? 0 : pattern(x, y))
              << x << "," << y;
    }
  }
}

// In exclusive-or mode every outline pixel is combined exactly once, corners included, so a
// second identical box restores the screen.
TEST_F(Screen, ExclusiveOrRectangleTwiceRestoresTheScreen) {
  const int c = 9;
  for (const int thickness : {1, 3}) {
    for (const BoxCase& k : kBoxes) {
      SCOPED_TRACE(testing::Message() << k.name << ", thickness " << thickness);
      setwritemode(0);
      fill_pattern();
      setlinestyle(0, 1, thickness);
      setcolor(c);
      setwritemode(1);
      rectangle(k.box[0], k.box[1], k.box[2], k.box[3]);
      for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
          const int old = pattern(x, y);
          ASSERT_EQ(pixel(x, y), in_outline(x, y, k.box, thickness) ? (old ^ c) : old)
              << x << "," << y;
        }
      rectangle(k.box[0], k.box[1], k.box[2], k.box[3]);
      for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) ASSERT_EQ(pixel(x, y), pattern(x, y)) << x << "," << y;
    }
  }
}

// The viewport moves the origin of later coordinates; nothing is clipped to it.
// A row of points at once, as the explorers put them (put_row anywhere, put_span for a run of
// neighbouring columns), leaves the screen as putpixel point by point does: negative colours
// leave their pixel, colours keep their low four bits, points off the screen are dropped, a
// viewport shifts them; and says whether any point had a colour.
TEST_F(Screen, RowsOfPointsAreTheirPixelsOneByOne) {
  const struct {
    int y, x0, n, view_x;
  } cases[] = {{3, 0, 12, 0},  {3, 2, 5, 0},   {0, -4, 9, 0},  {9, 8, 7, 0},  {4, -20, 40, 0},
               {10, 0, 12, 0}, {-1, 0, 12, 0}, {5, 13, 3, 0},  {5, -3, 3, 0}, {2, 1, 6, 3},
               {6, 0, 1, 0},   {7, 3, 0, 0},   {8, -8, 12, -4}};
  for (const auto& k : cases)
    for (int mix = 0; mix < 3; ++mix) {
      SCOPED_TRACE(testing::Message() << k.y << " " << k.x0 << " " << k.n << " " << mix);
      // mix 0: some colours negative; 1: none; 2: all negative.
      std::vector<std::int8_t> colours;
      std::vector<std::int16_t> xs;
      bool coloured = false;
      for (int i = 0; i < k.n; ++i) {
        const int c = mix == 2 ? -1 - i % 3 : mix == 1 || i % 3 != 1 ? (i * 7 + 3) % 40 : -1;
        colours.push_back(static_cast<std::int8_t>(c));
        xs.push_back(static_cast<std::int16_t>(k.x0 + i));
        coloured |= c >= 0;
      }
      const auto n = static_cast<std::size_t>(k.n);
      std::vector<std::vector<std::string>> pictures;
      for (int way = 0; way < 3; ++way) {
        setviewport(0, 0, 11, 9, 0);
        fill_pattern();
        setviewport(k.view_x, 0, 11, 9, 0);
        if (way == 0) {
          for (std::size_t i = 0; i < n; ++i)
            if (colours[i] >= 0) putpixel(xs[i], k.y, colours[i]);
        } else if (way == 1) {
          EXPECT_EQ(put_row(k.y, xs.data(), colours.data(), n), coloured);
        } else {
          EXPECT_EQ(put_span(k.y, k.x0, colours.data(), n), coloured);
        }
        pictures.push_back(picture());
      }
      EXPECT_EQ(pictures[1], pictures[0]);
      EXPECT_EQ(pictures[2], pictures[0]);
    }
}

TEST_F(Screen, ViewportShiftsLaterCoordinatesWithoutClipping) {
  moveto(5, 5);
  setviewport(4, 3, 7, 5, 0);
  EXPECT_EQ(getx(), 0);  // the CP moves to the viewport's origin
  EXPECT_EQ(gety(), 0);
  putpixel(0, 0, 1);    // (4, 3)
  putpixel(6, 5, 2);    // (10, 8): outside the viewport, still drawn
  putpixel(-3, -2, 3);  // (1, 1)
  setcolor(4);
  rectangle(0, 4, 2, 5);  // (4, 7)-(6, 8), below the viewport
  EXPECT_EQ(getpixel(-3, -2), 3);
  EXPECT_EQ(getpixel(6, 5), 2);
  const std::vector<std::string> expected = {
      "............",  //
      ".3..........",  //
      "............",  //
      "....1.......",  //
      "............",  //
      "............",  //
      "............",  //
      "....444.....",  //
      "....444...2.",  //
      "............",
  };
  EXPECT_EQ(picture(), expected);
}

TEST_F(Screen, ClearviewportBlanksOnlyTheViewportAndHomesTheCp) {
  fill_pattern();
  setviewport(2, 3, 6, 5, 0);
  moveto(1, 1);
  clearviewport();
  EXPECT_EQ(getx(), 0);
  EXPECT_EQ(gety(), 0);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 12; ++x) {
      const bool in_viewport = x >= 2 && x <= 6 && y >= 3 && y <= 5;
      ASSERT_EQ(pixel(x, y), in_viewport ? 0 : pattern(x, y)) << x << "," << y;
    }
}

TEST_F(Screen, ClearviewportPartlyOffTheScreenClearsTheVisiblePart) {
  fill_pattern();
  setviewport(9, 7, 40, 30, 0);
  clearviewport();
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 12; ++x)
      ASSERT_EQ(pixel(x, y), (x >= 9 && y >= 7) ? 0 : pattern(x, y)) << x << "," << y;
}

// outtext draws in the current colour from the CP (relative to the viewport) and moves the CP
// right by textwidth.
TEST_F(Screen, OuttextDrawsInTheCurrentColourAndMovesTheCp) {
  open(200, 40);
  setviewport(5, 2, 199, 39, 0);
  moveto(3, 4);
  setcolor(22);  // shows as 6
  outtext("Menu");
  EXPECT_EQ(getx(), 3 + textwidth("Menu"));
  EXPECT_EQ(gety(), 4);
  int inked = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x) {
      if (pixel(x, y) == 0) continue;
      ++inked;
      EXPECT_EQ(pixel(x, y), 6);
      EXPECT_GE(x, 5 + 3);
      EXPECT_LE(x, 5 + 3 + textwidth("Menu"));
      EXPECT_GE(y, 2 + 4);
      EXPECT_LT(y, 2 + 4 + font_text_height());
    }
  EXPECT_GT(inked, 0);
  // A second text continues where the first ended; a null text is the empty text.
  outtext(" x");
  EXPECT_EQ(getx(), 3 + textwidth("Menu x"));
  outtext(nullptr);
  EXPECT_EQ(textwidth(nullptr), 0);
  EXPECT_EQ(getx(), 3 + textwidth("Menu x"));
}

TEST_F(Screen, PaletteHasTheDefaultCodes) {
  palettetype p{};
  getpalette(&p);
  EXPECT_EQ(p.size, 16);
  const int expected[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(p.colors[i], expected[i]) << i;
}

// 4 bytes of sizes, then per row four plane lines of (width + 7) / 8 bytes.
TEST_F(Screen, ImagesizeCountsFourPlaneLinesPerRow) {
  const struct {
    int l, t, r, b;
    unsigned size;
  } cases[] = {
      {0, 0, 0, 0, 4 + 4 * 1},           // one pixel
      {0, 0, 7, 0, 4 + 4 * 1},           // 8 pixels fill one byte
      {0, 0, 8, 0, 4 + 4 * 2},           // the 9th needs a second
      {2, 1, 14, 3, 4 + 3 * 4 * 2},      // 13 x 3
      {14, 3, 2, 1, 4 + 3 * 4 * 2},      // corners in the other order
      {0, 1, 639, 32, 4 + 32 * 4 * 80},  // a 640-pixel strip of 32 rows: 10244 bytes
      {0, 0, 8191, 0, 4 + 4 * 1024},     // the widest screen
  };
  for (const auto& k : cases)
    EXPECT_EQ(imagesize(k.l, k.t, k.r, k.b), k.size)
        << k.l << "," << k.t << "," << k.r << "," << k.b;
}

// An 11 x 2 image, bytes worked out by hand. Row 0: pixel 0 colour 8 (plane 3), pixel 9
// colour 15 (all planes), pixel 10 colour 1 (plane 0), the rest 0. Row 1: all colour 6
// (planes 1 and 2). Each plane line is 2 bytes; the 5 bits past pixel 10 must be 0.
TEST_F(Screen, GetimageLaysOutPlanesThreeToZeroHighBitFirst) {
  open(16, 6);
  fill_pattern();
  const int l = 3, t = 2;
  for (int x = 0; x < 11; ++x) {
    putpixel(l + x, t, 0);
    putpixel(l + x, t + 1, 6);
  }
  putpixel(l + 0, t, 8);
  putpixel(l + 9, t, 15);
  putpixel(l + 10, t, 1);
  const std::vector<std::uint8_t> expected = {
      0x0A, 0x00, 0x01, 0x00,                          // width - 1 = 10, height - 1 = 1
      0x80, 0x40, 0x00, 0x40, 0x00, 0x40, 0x00, 0x60,  // row 0: planes 3, 2, 1, 0
      0x00, 0x00, 0xFF, 0xE0, 0xFF, 0xE0, 0x00, 0x00,  // row 1
  };
  ASSERT_EQ(imagesize(l, t, l + 10, t + 1), expected.size());
  std::vector<std::uint8_t> buf(expected.size(), 0xAA);  // stale bits would show
  getimage(l, t, l + 10, t + 1, buf.data());
  EXPECT_EQ(buf, expected);
  // The same rectangle through a viewport: coordinates count from its origin.
  setviewport(1, 1, 15, 5, 0);
  std::fill(buf.begin(), buf.end(), 0x55);
  getimage(l - 1, t - 1, l + 9, t, buf.data());
  EXPECT_EQ(buf, expected);
}

// A full-width strip on 640 x 480: the sizes as 16-bit little-endian values, 80 bytes per
// plane line, and the pixels of the last column in the low bit of each plane's last byte.
TEST_F(Screen, GetimageOfAFullWidthStrip) {
  open(640, 480);
  putpixel(639, 40, 5);  // planes 0 and 2, first row of the strip
  putpixel(0, 71, 10);   // planes 1 and 3, last row
  const unsigned size = imagesize(0, 40, 639, 71);
  ASSERT_EQ(size, 4u + 32 * 4 * 80);
  std::vector<std::uint8_t> buf(size, 0xAA);
  getimage(0, 40, 639, 71, buf.data());
  EXPECT_EQ(buf[0], 0x7F);  // 639 = 0x027F
  EXPECT_EQ(buf[1], 0x02);
  EXPECT_EQ(buf[2], 31);
  EXPECT_EQ(buf[3], 0);
  std::vector<std::uint8_t> expected(size, 0);
  std::copy(buf.begin(), buf.begin() + 4, expected.begin());
  const std::size_t row = 4 * 80, plane3 = 0, plane2 = 80, plane1 = 160, plane0 = 240;
  expected[4 + plane2 + 79] = 0x01;
  expected[4 + plane0 + 79] = 0x01;
  expected[4 + 31 * row + plane3] = 0x80;
  expected[4 + 31 * row + plane1] = 0x80;
  EXPECT_EQ(buf, expected);
}

TEST_F(Screen, ScreenSizeFollowsTheConfiguration) {
  const struct { int w, h; } cases[] = {{640, 480}, {320, 200}, {800, 600}, {1024, 333}};
  for (const auto& k : cases) {
    open(k.w, k.h);
    EXPECT_EQ(getmaxx(), k.w - 1);
    EXPECT_EQ(getmaxy(), k.h - 1);
    EXPECT_EQ(getmaxcolor(), 15);
    // Drawing reaches the new page, to its last pixel, and tells the back-end it changed.
    const std::uint64_t before = screen_generation();
    putpixel(k.w - 1, k.h - 1, 9);
    EXPECT_EQ(pixel(k.w - 1, k.h - 1), 9);
    EXPECT_NE(screen_generation(), before);
  }
}

// Detection gives the one mode the screen has; asking for any other is refused, reported once
// by graphresult, and leaves screen and settings as they were.
TEST_F(Screen, ModesTheScreenLacksAreRefused) {
  int driver = DETECT, mode = -1;
  initgraph(&driver, &mode, "");
  EXPECT_EQ(driver, VGA);
  EXPECT_EQ(mode, VGAHI);
  EXPECT_EQ(getgraphmode(), VGAHI);
  EXPECT_EQ(graphresult(), grOk);

  putpixel(1, 1, 12);
  setcolor(3);
  setgraphmode(getgraphmode() + 1);
  EXPECT_EQ(graphresult(), grInvalidMode);
  EXPECT_EQ(graphresult(), grOk);  // reading the result resets it
  EXPECT_EQ(getgraphmode(), VGAHI);
  EXPECT_EQ(pixel(1, 1), 12);
  EXPECT_EQ(getcolor(), 3);

  for (const int asked : {0, 1, 3}) {
    int d = VGA, m = asked;
    initgraph(&d, &m, "");
    EXPECT_EQ(graphresult(), grInvalidMode) << asked;
    EXPECT_EQ(pixel(1, 1), 12);
  }

  int d = VGA, m = VGAHI;  // the mode the screen has, asked for by name
  initgraph(&d, &m, "");
  EXPECT_EQ(graphresult(), grOk);
  EXPECT_TRUE(all_black());
}

// closegraph clears the page and puts every setting back: colour 15, CP (0, 0), copy mode,
// thin lines, the whole screen as viewport. What was shown stays readable for a screenshot.
TEST_F(Screen, ClosegraphResetsEverySettingAndClearsThePage) {
  fill_pattern();
  const std::vector<std::uint8_t> shown = screen_pixels();
  setcolor(3);
  moveto(4, 5);
  setwritemode(1);
  setlinestyle(0, 1, 3);
  setviewport(2, 1, 9, 8, 0);
  moveto(1, 1);
  closegraph();
  EXPECT_TRUE(all_black());
  EXPECT_EQ(screen_before_close(), shown);
  EXPECT_EQ(getx(), 0);
  EXPECT_EQ(gety(), 0);
  EXPECT_EQ(getcolor(), 15);

  putpixel(1, 1, 5);
  rectangle(1, 1, 4, 3);  // copy mode: 15 over the 5, not 15 ^ 5
  const std::vector<std::string> expected = {
      "............",  //
      ".FFFF.......",  //
      ".F..F.......",  //
      ".FFFF.......",  //
      "............",  //
      "............",  //
      "............",  //
      "............",  //
      "............",  //
      "............",
  };
  EXPECT_EQ(picture(), expected);
  // The whole screen is the viewport again: clearviewport blanks all of it.
  clearviewport();
  EXPECT_TRUE(all_black());
  // A restart keeps the picture that closegraph saved.
  graph_on();
  EXPECT_EQ(screen_before_close(), shown);
}

// Each closegraph saves the page as it then is: a picture drawn after a restart, with nothing
// of the one saved before; closing a blank page saves a blank one of the screen's size.
TEST_F(Screen, EveryClosegraphSavesThePageItCloses) {
  fill_pattern();
  closegraph();
  graph_on();
  EXPECT_TRUE(all_black());
  putpixel(3, 2, 7);  // the first drawing after the restart
  const std::vector<std::uint8_t> second = screen_pixels();
  closegraph();
  EXPECT_EQ(screen_before_close(), second);
  EXPECT_TRUE(all_black());
  graph_on();
  cleardevice();
  closegraph();
  EXPECT_EQ(screen_before_close(), std::vector<std::uint8_t>(12 * 10, 0));
  // A change of size starts afresh: nothing saved, a blank page of the new size.
  configure_screen(20, 15);
  EXPECT_TRUE(screen_before_close().empty());
  graph_on();
  EXPECT_EQ(screen_pixels(), std::vector<std::uint8_t>(20 * 15, 0));
}

}  // namespace
}  // namespace vf
