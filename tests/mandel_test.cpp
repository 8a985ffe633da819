#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "dos/graphics.h"
#include "explorers/explorers.h"
#include "explorers/zoom_box.h"
#include "shell/program.h"
#include "tests/explorer_checks.h"
#include "tests/harness.h"

namespace vf {
namespace {

using test::Plane;

using test::Described;
using test::described_colour;
using test::described_point;
using test::kShown;

// The screen the explorer leaves for a region, drawn as documented: the frame and
// the help line, then three passes (pass i: columns from i + 1 while below maxcol - 1, step 3;
// rows 2 to maxrow / mult), each plotted point mirrored when mult is 2, a key poll after each
// pixel. The key is seen from poll `key_at` on (0: no key); from then on each column stops
// after its first pixel. `known`, when given, keeps the colours of every pixel in drawing order
// between calls for the same region (filled by a first call without a key), since they take a while
// to compute on a large screen.
struct Drawing {
  std::vector<std::uint8_t> pixels;
  long long polls = 0;
};
Drawing described_view(int width, int height, double xmin, double xmax, double ymin, double ymax,
                       int mult, long long key_at = 0, std::vector<std::int8_t>* known = nullptr) {
  const int maxcol = width - 1, maxrow = height - 1 - 20;
  const Plane plane{xmin, xmax, ymin, ymax, maxcol, maxrow};
  Drawing d{test::frame_and_help(width, height, maxcol, maxrow - 1)};
  auto set = [&](int x, int y, int c) {
    if (x >= 0 && y >= 0 && x < width && y < height)
      d.pixels[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(c);
  };
  const bool fill = known != nullptr && known->empty();
  const int rows = std::max(0, maxrow / mult - 1);
  std::size_t column = 0;  // in drawing order
  for (int i = 1; i <= 3; ++i)
    for (int col = i + 1; col < maxcol - 1; col += 3, ++column)
      for (int row = 2; row <= maxrow / mult; ++row) {
        const std::size_t index = column * static_cast<std::size_t>(rows) + (row - 2);
        if (fill)
          known->push_back(static_cast<std::int8_t>(described_colour(plane.point(col, row))));
        const int m = known != nullptr ? (*known)[index] : described_colour(plane.point(col, row));
        if (m >= 0) {
          set(col, row, m);
          if (mult == 2) set(col, maxrow - row, m);
        }
        ++d.polls;
        if (key_at > 0 && d.polls >= key_at) break;
      }
  return d;
}

int run_mandel() {
  return mandel(0);
}

void expect_screen(const test::Outcome& o, const std::vector<std::uint8_t>& want) {
  EXPECT_EQ(test::first_difference(o.pixels, want, o.width), "");
}

// 640 x 480: three passes of 212 columns (2..635, 3..636, 4..637), rows 2 to 229.
constexpr long long kFirstViewPolls = 636LL * 228;

TEST(MandelColour, EveryCountHasTheDescribedColour) {
  for (std::int16_t count = 1; count <= 32; ++count) {
    const int m = mandel_colour({count, 5.0, 0.0});  // passes the plot test
    ASSERT_GE(m, 0) << count;
    EXPECT_EQ(m & 15, kShown[count]) << "count " << count;
  }
}

TEST(MandelColour, PlotTestNeedsModulusAbove4AndOneSmallPart) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double x, y;
    bool plotted;
  };
  const Case cases[] = {
      {5, 0, true},    {0, -5, true},     {3, 3, true},    {-3.9, 1.8, true},  {4, 0, false},
      {2, 2, false},   {4, 4, false},     {5, -5, false},  {-4.5, 4.5, false}, {inf, 1, true},
      {1, -inf, true}, {inf, inf, false}, {nan, 0, false}, {nan, nan, false},  {0, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(mandel_colour({9, c.x, c.y}) >= 0, c.plotted) << c.x << ", " << c.y;
}

TEST(MandelPoint, HandComputedOrbits) {
  struct Case {
    std::complex<double> c;
    int count;
    double x, y;
  };
  const Case cases[] = {
      {{0, 0}, 32, 0, 0},   // the origin never moves
      {{-2, 0}, 32, 2, 0},  // -2, 2, 2, ...
      {{5, 0}, 1, 5, 0},    // escapes at once
      {{2, 0}, 2, 6, 0},    // 2, 6
      {{1, 1}, 3, -7, 7},   // 1+i, 1+3i, -7+7i
      {{0, 1}, 32, -1, 1},  // i, -1+i, -i, -1+i, ... (period 2 from the second iterate)
      {{0, 2}, 2, -4, 2},   // 2i, -4+2i
      {{4, 0}, 1, 4, 0},    // |z| = 4 is an escape
      {{0, -4}, 1, 0, -4},
  };
  for (const Case& c : cases) {
    const Iterate p = mandel_point(c.c, 32);
    EXPECT_EQ(p.count, c.count) << c.c;
    EXPECT_EQ(p.x, c.x) << c.c;
    EXPECT_EQ(p.y, c.y) << c.c;
  }
  // Just inside the circle of radius 4 the first iterate stays: z2 = c² + c escapes.
  EXPECT_EQ(mandel_point({std::nextafter(4.0, 0.0), 0}, 32).count, 2);
  EXPECT_EQ(mandel_point({0, std::nextafter(-4.0, 0.0)}, 32).count, 2);
}

// The square written out gives what the complex type's product gives, bit for bit, also on the
// escape circle where the root of re² + im² decides between two counts.
TEST(MandelPoint, WrittenOutSquareEqualsTheComplexProduct) {
  std::mt19937_64 gen(12345);
  std::uniform_real_distribution<double> re(-2.5, 1.5), im(-1.6, 1.6), turn(0, 6.283185307179586);
  std::vector<std::complex<double>> points;
  for (int k = 0; k < 200000; ++k) points.emplace_back(re(gen), im(gen));
  for (int k = 0; k < 20000; ++k) {  // on and next to the escape circle
    const double t = turn(gen);
    const std::complex<double> c(4 * std::cos(t), 4 * std::sin(t));
    points.push_back(c);
    points.emplace_back(std::nextafter(c.real(), 0.0), std::nextafter(c.imag(), 0.0));
  }
  for (double s : {1e-300, 1e-8, 1e8, 1e150, 1e300})  // huge and tiny, still finite
    for (int k = 0; k < 1000; ++k) points.emplace_back(re(gen) * s, im(gen) * s);
  int mismatches = 0;
  for (const auto& c : points) {
    const Described want = described_point(c);
    const Iterate got = mandel_point(c, 32);
    if (got.count != want.count ||
        std::bit_cast<std::uint64_t>(got.x) != std::bit_cast<std::uint64_t>(want.z.real()) ||
        std::bit_cast<std::uint64_t>(got.y) != std::bit_cast<std::uint64_t>(want.z.imag())) {
      if (++mismatches < 5) ADD_FAILURE() << "point " << c;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// A region that has overflowed gives points that are not finite; they end with a count and a
// colour like any other (the sanitizer build checks that nothing non-finite becomes an integer).
TEST(MandelPoint, PointsThatAreNotFiniteEndWithAColour) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::complex<double> c;
    int count;
    int colour;  // -1: not plotted
  };
  const Case cases[] = {
      {{inf, 0}, 1, 1},         // infinite modulus: escapes at once, the other part is small
      {{0, -inf}, 1, 1},        // likewise
      {{inf, inf}, 1, -1},      // both parts large: the plot test fails
      {{nan, 0}, 32, -1},       // a NaN modulus never reaches 4
      {{nan, inf}, 32, -1},     // NaN + inf is NaN
      {{1e300, 1e300}, 1, -1},  // |c| overflows to infinity
      {{1e200, 0}, 1, 1},
  };
  for (const Case& c : cases) {
    const Iterate p = mandel_point(c.c, 32);
    EXPECT_EQ(p.count, c.count) << c.c;
    EXPECT_EQ(mandel_colour(p), c.colour) << c.c;
  }
}

TEST(Modulus, IsTheRootOfTheSumOfSquaresNotHypot) {
  EXPECT_EQ(modulus({3, 4}), 5);
  EXPECT_EQ(modulus({-6, 8}), 10);
  // hypot would give 1.41e200; the sum of squares overflows in double.
  EXPECT_EQ(modulus({1e200, 1e200}), std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(modulus({std::nan(""), 1})));
}

// The edge moves of the table: code -> (lpos, tpos, rpos, bpos) change. The capital letters
// have the codes of the scan codes, so they move the box as the keys do.
TEST(ZoomBox, EdgeMovesFollowTheTable) {
  struct Case {
    int code;
    int dl, dt, dr, db;
  };
  const Case cases[] = {
      {72, 0, -3, 0, -3},  {80, 0, 3, 0, 3},   {75, -4, 0, -4, 0},  {77, 4, 0, 4, 0},
      {73, -4, -3, 4, 3},  {81, 4, 3, -4, -3}, {'H', 0, -3, 0, -3}, {'P', 0, 3, 0, 3},
      {'K', -4, 0, -4, 0}, {'M', 4, 0, 4, 0},  {'I', -4, -3, 4, 3}, {'Q', 4, 3, -4, -3},
      {0, 0, 0, 0, 0},     {13, 0, 0, 0, 0},   {'x', 0, 0, 0, 0},   {71, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    test::start({});
    setwritemode(1);
    setcolor(14);
    std::int16_t l = 24, t = 3, r = 615, b = 456;
    rectangle(l, t, r, b);
    move_box(c.code, l, t, r, b);
    EXPECT_EQ(l, 24 + c.dl) << c.code;
    EXPECT_EQ(t, 3 + c.dt) << c.code;
    EXPECT_EQ(r, 615 + c.dr) << c.code;
    EXPECT_EQ(b, 456 + c.db) << c.code;
    // The old box is erased and the new one drawn: the screen holds only the new outline.
    const std::vector<std::uint8_t> only_new =
        test::with_box(std::vector<std::uint8_t>(640 * 480, 0), 640, l, t, r, b, 14);
    EXPECT_EQ(test::first_difference(screen_pixels(), only_new, 640), "") << c.code;
  }
}

TEST(ZoomBox, HasNoLimits) {
  test::start({});
  std::int16_t l = 24, t = 3, r = 615, b = 456;
  for (int k = 0; k < 200; ++k) move_box(75, l, t, r, b);  // far off the left edge
  EXPECT_EQ(l, 24 - 800);
  EXPECT_EQ(r, 615 - 800);
  for (int k = 0; k < 100; ++k) move_box(81, l, t, r, b);  // shrunk past zero
  EXPECT_EQ(r - l, 591 - 800);
  EXPECT_EQ(b - t, 453 - 600);
  std::int16_t left = 32766, top = 0, right = 32767, bottom = 0;
  move_box(77, left, top, right, bottom);  // the edges wrap as 16-bit integers
  EXPECT_EQ(left, -32766);
  EXPECT_EQ(right, -32765);
}

// The steps are computed in extended precision: for the first view the result differs from
// the quotient in double (0x1.c343ddb4d7b28p-8). Expected values from an exact-rational
// emulation of 64-bit-mantissa rounding in Python.
TEST(ZoomBox, StepsAndPointsAreEvaluatedInExtendedPrecision) {
  EXPECT_EQ(plane_step(-2.7, 1.7, 639), 0x1.c343ddb4d7b27p-8);
  EXPECT_EQ(plane_step(-2.0, 2.0, 459), 0x1.1d8f5672e4abdp-7);
  EXPECT_EQ(plane_step(0.1, 0.7, 639), 0x1.ec4a09225fab5p-11);
  // Column 39 of the first view: -2.7 + 39 * delcol rounded once, not twice.
  EXPECT_EQ(pixel_point(-2.7, 0x1.c343ddb4d7b27p-8, 39, -2.0, 1, 3).real(), -0x1.3739ee36532b9p+1);
  EXPECT_EQ(pixel_point(-2.7, 0x1.c343ddb4d7b27p-8, 39, -2.0, 1, 3).imag(), 1.0);
}

// The region from a box, with the steps of the first view (Python emulation as above).
TEST(ZoomBox, AcceptedBoxBecomesTheRegion) {
  struct Case {
    const char* name;
    std::int16_t l, t, r, b;
    double xmin, xmax, ymin, ymax;
  };
  const Case cases[] = {
      // The unmoved box: a zoom by 639/591 across and 459/453 down.
      {"unmoved", 24, 3, 615, 456, -0x1.44726b351f7d4p+1, 0x1.88e4d66a3efa7p+0,
       -0x1.f94ea3f94ea40p+0, 0x1.f94ea3f94ea41p+0},
      // 80 PgDn: shrunk past zero on both axes, so the region is mirrored on both.
      {"past zero", 344, 243, 295, 216, -0x1.53400520c56dep-2, -0x1.565ffd6f9d494p-1,
       0x1.e1e1e1e1e1e2dp-4, -0x1.e1e1e1e1e1e11p-4},
  };
  for (const Case& c : cases) {
    double xmin = -2.7, xmax = 1.7, ymin = -2.0, ymax = 2.0;
    accept_box(c.l, c.t, c.r, c.b, 0x1.c343ddb4d7b27p-8, 0x1.1d8f5672e4abdp-7, xmin, xmax, ymin,
               ymax);
    EXPECT_EQ(xmin, c.xmin) << c.name;
    EXPECT_EQ(xmax, c.xmax) << c.name;
    EXPECT_EQ(ymin, c.ymin) << c.name;
    EXPECT_EQ(ymax, c.ymax) << c.name;
  }
  double xmin = -2.7, xmax = 1.7, ymin = -2.0, ymax = 2.0;
  accept_box(24, 3, 615, 456, plane_step(xmin, xmax, 639), plane_step(ymin, ymax, 459), xmin, xmax,
             ymin, ymax);
  EXPECT_NEAR(4.4 / (xmax - xmin), 639.0 / 591, 1e-12);
  EXPECT_NEAR(4.0 / (ymax - ymin), 459.0 / 453, 1e-12);
}

TEST(Mandel, FirstViewIsTheDescribedPicture) {
  const test::Outcome o = test::run({}, run_mandel);
  EXPECT_FALSE(o.returned);  // waiting for a key
  EXPECT_EQ(o.kbhits, kFirstViewPolls);
  const Drawing want = described_view(640, 480, -2.7, 1.7, -2.0, 2.0, 2);
  EXPECT_EQ(want.polls, kFirstViewPolls);
  expect_screen(o, want.pixels);
  // Columns 0, 1, 638, 639 and rows 0, 1, 458, 459 are never computed: they hold what the
  // frame (0, 0)-(639, 458) and the help line leave.
  const std::vector<std::uint8_t> bare = test::frame_and_help(640, 480, 639, 458);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      if (x < 2 || x > 637 || y < 2 || y > 457) {
        ASSERT_EQ(o.pixel(x, y), bare[static_cast<std::size_t>(y) * 640 + x]) << x << "," << y;
      }
    }
  // The picture has its colours, and the lower half mirrors the upper.
  EXPECT_GT(test::count_colour(o, 14), 1000);
  for (int x = 2; x <= 637; ++x)
    for (int y = 2; y <= 229; ++y) ASSERT_EQ(o.pixel(x, y), o.pixel(x, 459 - y));
}

// A key while drawing ends the column in progress after the pixel just drawn; it stays
// waiting, so every later column draws only its row-2 point; the picture wait then reads it.
TEST(Mandel, KeyWhileDrawingLeavesOnlyRowTwoForLaterColumns) {
  struct Case {
    int after;
    long long polls;  // by hand: the polls until the key, then one per later column
  };
  const Case cases[] = {
      {0, 1 + 635},           // column 2 stops after row 2
      {100, 101 + 635},       // column 2 drawn to row 102
      {227, 228 + 635},       // the key comes with column 2's last pixel
      {5000, 5001 + 614},     // 21 full columns, then 213 pixels of the 22nd
      {140000, 140001 + 21},  // 614 full columns, then 9 pixels of the 615th
  };
  for (const Case& c : cases) {
    const test::Outcome o =
        test::run({.keys = "<after " + std::to_string(c.after) + "><Esc>"}, run_mandel);
    EXPECT_TRUE(o.returned);
    EXPECT_EQ(o.result, 27);
    EXPECT_EQ(o.kbhits, c.polls) << c.after;
    const Drawing want = described_view(640, 480, -2.7, 1.7, -2.0, 2.0, 2, c.after + 1);
    EXPECT_EQ(want.polls, c.polls);
    expect_screen(o, want.pixels);
  }
  // With the key at once, nothing but rows 2 and 457 is drawn inside the frame.
  const test::Outcome o = test::run({.keys = "<after 0><Esc>"}, run_mandel);
  const std::vector<std::uint8_t> bare = test::frame_and_help(640, 480, 639, 458);
  long drawn_rows_other = 0, drawn_row2 = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (o.pixel(x, y) != bare[static_cast<std::size_t>(y) * 640 + x])
        ++(y == 2 || y == 457 ? drawn_row2 : drawn_rows_other);
  EXPECT_EQ(drawn_rows_other, 0);
  EXPECT_GT(drawn_row2, 0);
}

// A drawing of more pixels than the keyboard lets pass between its looks for an end request
// (2^22 polls): the first view of 4000 x 2200, 3996 columns of rows 2 to 1089, 4 347 648 polls.
// Headless, its first pixel's poll looks and grants the next 2^22 polls (2 to 4 194 305), the
// next look is poll 4 194 306, which grants the rest. Keys at and around those polls and at the
// end of whole columns (3855 columns end at poll 4 194 240) stop it where the pixel by pixel
// drawing stops.
TEST(Mandel, LargeDrawingStopsWhereTheKeyComes) {
  constexpr long long kPolls = 3996LL * 1088, kColumnsEnd = 3855LL * 1088;
  std::vector<std::int8_t> known;
  const Drawing whole = described_view(4000, 2200, -2.7, 1.7, -2.0, 2.0, 2, 0, &known);
  ASSERT_EQ(whole.polls, kPolls);
  const test::Outcome o =
      test::run({.keys = "", .clock = 0, .width = 4000, .height = 2200}, run_mandel);
  EXPECT_EQ(o.kbhits, kPolls);
  expect_screen(o, whole.pixels);
  // The key's poll, the polls made: up to it, then one for each later column.
  const struct {
    long long key_poll, polls;
  } cases[] = {
      {kColumnsEnd, kColumnsEnd + 141},  // the last pixel of the columns the first grant covers
      {kColumnsEnd + 1, kColumnsEnd + 1 + 140},
      {4194305, 4194305 + 140},  // the grant's last poll
      {4194306, 4194306 + 140},  // the look after it
      {4194307, 4194307 + 140},
      {kColumnsEnd + 1088 + 1, kColumnsEnd + 1088 + 1 + 139},
      {kPolls, kPolls},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key_poll);
    const test::Outcome k =
        test::run({.keys = "<after " + std::to_string(c.key_poll - 1) + "><Esc>",
                   .width = 4000,
                   .height = 2200},
                  run_mandel);
    EXPECT_TRUE(k.returned);
    EXPECT_EQ(k.kbhits, c.polls);
    const Drawing want = described_view(4000, 2200, -2.7, 1.7, -2.0, 2.0, 2, c.key_poll, &known);
    EXPECT_EQ(want.polls, c.polls);
    expect_screen(k, want.pixels);
  }
}

TEST(Mandel, SecondEnterAcceptsTheUnmovedBox) {
  // First Enter opens the box, the second accepts it, Space draws the new region.
  const test::Outcome o = test::run({.keys = "<Enter><Enter> "}, run_mandel);
  EXPECT_FALSE(o.returned);
  EXPECT_EQ(o.kbhits, kFirstViewPolls + 636LL * 458);  // rows 2 to 459 without mirror drawing
  const Drawing want = described_view(640, 480, -0x1.44726b351f7d4p+1, 0x1.88e4d66a3efa7p+0,
                                      -0x1.f94ea3f94ea40p+0, 0x1.f94ea3f94ea41p+0, 1);
  expect_screen(o, want.pixels);
  // Rows 458 (the frame's bottom) and 459 (the top of the help line) are drawn over.
  const std::vector<std::uint8_t> bare = test::frame_and_help(640, 480, 639, 458);
  int over = 0;
  for (int x = 2; x <= 637; ++x)
    for (int y : {458, 459}) over += o.pixel(x, y) != bare[static_cast<std::size_t>(y) * 640 + x];
  EXPECT_GT(over, 0);
}

TEST(Mandel, BoxShrunkPastZeroDrawsTheRegionMirrored) {
  // 80 PgDn, 10 Left, 20 Up: the box (304, 183)-(255, 156), inverted on both axes (region by
  // the Python emulation).
  const std::string keys = "x" + test::repeat("<PgDn>", 80) + test::repeat("<Left>", 10) +
                           test::repeat("<Up>", 20) + "<Enter> ";
  const test::Outcome o = test::run({.keys = keys}, run_mandel);
  const Drawing want = described_view(640, 480, -0x1.36a537d8e61ebp-1, -0x1.e36532b820b10p-1,
                                      -0x1.9ef4499ef4497p-2, -0x1.47f29d47f29d3p-1, 1);
  expect_screen(o, want.pixels);
  EXPECT_GT(test::count_colour(o, 9), 1000);  // a real picture, not an empty one
}

TEST(Mandel, CapitalLettersActAsCursorAndPageKeys) {
  test::expect_capitals_act_as_keys(run_mandel);
}

TEST(Mandel, TabSavesAndRedrawsTheSameView) {
  test::expect_tab_redraws(run_mandel, kFirstViewPolls);
}

TEST(Mandel, BoxIsDrawnInYellowByExclusiveOr) {
  const std::vector<std::uint8_t> first = test::expect_box_opens(run_mandel, 14);
  const test::Outcome o = test::run({.keys = "x<PgDn><Esc>"}, run_mandel);
  EXPECT_TRUE(o.returned);
  EXPECT_EQ(o.result, 27);
  expect_screen(o, test::with_box(first, 640, 28, 6, 611, 453, 14));
}

TEST(Mandel, AfterEnterOnlySpaceAndEscAct) {
  const test::Outcome first = test::run({}, run_mandel);
  const std::vector<std::uint8_t> boxed = test::with_box(first.pixels, 640, 24, 3, 615, 456, 14);
  // ESC returns without drawing the accepted region; other keys are read and ignored.
  for (const char* keys : {"x<Enter><Esc>", "x<Enter>ab<Tab><Enter>p<Up><Esc>"}) {
    const test::Outcome o = test::run({.keys = keys}, run_mandel);
    EXPECT_TRUE(o.returned) << keys;
    EXPECT_EQ(o.result, 27) << keys;
    EXPECT_EQ(o.kbhits, kFirstViewPolls) << keys;
    expect_screen(o, boxed);
  }
  // Space draws it, whatever was typed before.
  const test::Outcome direct = test::run({.keys = "x<Enter> "}, run_mandel);
  const test::Outcome ignored = test::run({.keys = "x<Enter>ab<Tab><Enter> "}, run_mandel);
  EXPECT_EQ(test::first_difference(ignored.pixels, direct.pixels, 640), "");
  // ESC after a zoom ends the explorer; the next call starts from the first view again.
  const test::Outcome next = test::run({.keys = "x<Enter> <Esc>"}, [] {
    mandel(0);
    return int(mandel(0));
  });
  expect_screen(next, first.pixels);
}

TEST(Mandel, ZoomedViewsCanBeZoomedAgain) {
  // A second zoom uses the steps of the zoomed picture: the unmoved box twice, each time
  // xmin + 24 * delcol to xmin + 615 * delcol and ymin + 3 * delrow to ymin + 456 * delrow.
  Plane p{-2.7, 1.7, -2.0, 2.0, 639, 459};
  for (int zoom = 0; zoom < 2; ++zoom) {
    const std::complex<double> low = p.point(24, 3), high = p.point(615, 456);
    p.xmin = low.real();
    p.xmax = high.real();
    p.ymin = low.imag();
    p.ymax = high.imag();
  }
  const double xmin = p.xmin, xmax = p.xmax, ymin = p.ymin, ymax = p.ymax;
  const test::Outcome o = test::run({.keys = "x<Enter> x<Enter> "}, run_mandel);
  expect_screen(o, described_view(640, 480, xmin, xmax, ymin, ymax, 1).pixels);
  EXPECT_NEAR(4.4 / (xmax - xmin), (639.0 / 591) * (639.0 / 591), 1e-9);
}

TEST(Mandel, MenuEntryTwoShowsTheFirstViewTheSameOnEveryRun) {
  const test::Outcome direct = test::run({}, run_mandel);
  const test::Outcome via_menu = test::run({.keys = "2"}, [] {
    run_program();
    return 0;
  });
  EXPECT_FALSE(via_menu.returned);
  expect_screen(via_menu, direct.pixels);
  const auto zoomed = [] {
    return test::run({.keys = "2<PgDn><PgDn><Enter> "}, [] {
      run_program();
      return 0;
    });
  };
  const test::Outcome a = zoomed(), b = zoomed();
  expect_screen(b, a.pixels);
  const test::Outcome zoomed_direct = test::run({.keys = "<PgDn><PgDn><Enter> "}, run_mandel);
  expect_screen(a, zoomed_direct.pixels);
  EXPECT_NE(a.pixels, direct.pixels);
}

}  // namespace
}  // namespace vf
