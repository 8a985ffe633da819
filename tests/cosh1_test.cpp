#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "dos/graphics.h"
#include "explorers/explorers.h"
#include "shell/program.h"
#include "tests/explorer_checks.h"
#include "tests/harness.h"

namespace vf {
namespace {

using test::Plane;

// The colour shown for each count 1..32, from the documented two tables (colour numbers
// taken modulo 16): when x² < 110 or y² < 110, and when both are at least 110.
constexpr int kNearAxis[33] = {-1, 14, 4, 10, 0, 9, 6, 14, 8, 9,  10, 11, 12, 13, 14, 15, 0,
                               1,  2,  3, 4,  5, 6, 7, 8,  9, 10, 11, 12, 13, 14, 15, 0};
constexpr int kFarOut[33] = {-1, 1, 2, 0, 4, 9, 6, 7, 8, 9,  10, 11, 12, 13, 14, 15, 0,
                             1,  2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0};

// The documented point: z = cosh(z + c) / tan(z - c) + c, m = |z| the root of re² + im²,
// until 32 iterations or m >= 10.5; the colour from the tables above.
int described_colour(std::complex<double> c) {
  const auto [count, z] = test::described_cosh_orbit(c, 32);
  const extended x2 = extended(z.real()) * z.real();
  const extended y2 = extended(z.imag()) * z.imag();
  return x2 < 110 || y2 < 110 ? kNearAxis[count] : kFarOut[count];
}

// The screen the explorer leaves for a region, drawn as documented: the frame
// (0, 0)-(maxcol - 1, maxrow) and the help line, then three passes (pass i: columns from i + 2
// while at most maxcol / mult, step 3; rows 2 to maxrow / mult), a key poll after computing
// each pixel and before drawing it, and every drawn pixel mirrored on both axes when mult is 2.
// The key is seen from poll `key_at` on (0: no key): that pixel is not drawn, and every later
// column is polled once and left.
struct Drawing {
  std::vector<std::uint8_t> pixels;
  long long polls = 0;
};
Drawing described_view(int width, int height, double xmin, double xmax, double ymin, double ymax,
                       int mult, long long key_at = 0) {
  const int maxcol = width - 1, maxrow = height - 1 - 20;
  const Plane plane{xmin, xmax, ymin, ymax, maxcol, maxrow};
  Drawing d{test::frame_and_help(width, height, maxcol - 1, maxrow)};
  auto set = [&](int x, int y, int c) {
    d.pixels[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(c & 15);
  };
  for (int i = 1; i <= 3; ++i)
    for (int col = i + 2; col <= maxcol / mult; col += 3)
      for (int row = 2; row <= maxrow / mult; ++row) {
        ++d.polls;
        if (key_at > 0 && d.polls >= key_at) break;
        const int r = described_colour(plane.point(col, row));
        set(col, row, r);
        if (mult == 2) {
          set(col, maxrow - row, r);
          set(maxcol - col, row, r);
          set(maxcol - col, maxrow - row, r);
        }
      }
  return d;
}

int run_cosh1() {
  return cosh1(0);
}

void expect_screen(const test::Outcome& o, const std::vector<std::uint8_t>& want) {
  EXPECT_EQ(test::first_difference(o.pixels, want, o.width), "");
}

// 640 x 480: passes of 106, 106 and 105 columns (3..318, 4..319, 5..317), rows 2 to 229.
constexpr long long kFirstViewPolls = 317LL * 228;

TEST(CoshColour, EveryCountHasTheDescribedColours) {
  for (std::int16_t count = 1; count <= 32; ++count) {
    EXPECT_EQ(cosh_colour({count, 0.0, 0.0}) & 15, kNearAxis[count]) << "count " << count;
    EXPECT_EQ(cosh_colour({count, 11.0, -11.0}) & 15, kFarOut[count]) << "count " << count;
  }
  // A point that does not escape is drawn in colour 32.
  EXPECT_EQ(cosh_colour({32, 0.0, 0.0}), 32);
}

TEST(CoshColour, NearAxisMeansEitherSquareBelow110) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double x, y;
    bool near_axis;
  };
  const Case cases[] = {
      {0, 0, true},       {0, 50, true},       {-50, 10, true},   {10.48, 11, true},
      {11, -10.48, true}, {10.5, 10.5, false}, {-11, 11, false},  {1e10, -1e10, false},
      {inf, inf, false},  {inf, 1, true},      {nan, nan, false}, {nan, 1, true},
  };
  for (const Case& c : cases)  // count 1 is 14 near the axes and 1 elsewhere
    EXPECT_EQ(cosh_colour({1, c.x, c.y}), c.near_axis ? 14 : 1) << c.x << ", " << c.y;
}

// Counts computed independently with Python's cmath (cosh, tan, complex division); the last
// modulus in brackets shows that the escape is not a close call.
TEST(CoshPoint, CountsOfSomePoints) {
  struct Case {
    std::complex<double> c;
    int count;
    int colour;
  };
  const Case cases[] = {
      {{1, 1}, 8, 8},         // (17.86), x² < 110
      {{-2, 0.5}, 2, 4},      // (34.23), x² < 110
      {{0.3, 0.2}, 4, 0},     // (16.76), x² < 110
      {{2.5, -2.5}, 3, 0},    // (62.89), both large
      {{0.1, 2.9}, 6, 6},     // (15.23), y² < 110
      {{-1.2, -0.7}, 4, 4},   // (843.6), both large
      {{0.05, 0.05}, 1, 14},  // (14.14), both small
      {{1.9, 0.1}, 2, 2},     // (46.24), both large
      {{-0.4, 1.3}, 16, 16},  // (939.9), both large
  };
  for (const Case& c : cases) {
    const Iterate p = cosh_point(c.c, 32);
    EXPECT_EQ(p.count, c.count) << c.c;
    EXPECT_EQ(cosh_colour(p), c.colour) << c.c;
  }
}

// tan(z - c) is zero in the first iteration at c = 0: the quotient is not finite, its modulus
// is NaN, the count runs to 32 and the point is black; likewise a point that is NaN itself.
// The sanitizer build checks that nothing non-finite becomes an integer.
TEST(CoshPoint, PointsThatAreNotFiniteEndBlack) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const std::complex<double> c :
       {std::complex<double>(0, 0), std::complex<double>(nan, 0), std::complex<double>(0, nan)}) {
    const Iterate p = cosh_point(c, 32);
    EXPECT_EQ(p.count, 32) << c;
    EXPECT_EQ(cosh_colour(p), 32) << c;
  }
  const double inf = std::numeric_limits<double>::infinity();
  for (const std::complex<double> c : {std::complex<double>(inf, 0), std::complex<double>(0, inf),
                                       std::complex<double>(1e300, 1e300)}) {
    const Iterate p = cosh_point(c, 32);
    EXPECT_GE(p.count, 1);
    EXPECT_LE(p.count, 32);
  }
}

TEST(Cosh1, FirstViewIsTheDescribedPicture) {
  const test::Outcome o = test::run({}, run_cosh1);
  EXPECT_FALSE(o.returned);
  EXPECT_EQ(o.kbhits, kFirstViewPolls);
  const Drawing want = described_view(640, 480, -3.0, 3.0, -3.0, 3.0, 2);
  EXPECT_EQ(want.polls, kFirstViewPolls);
  expect_screen(o, want.pixels);
  // Columns 0, 1, 2, 637, 638, 639 and rows 0, 1, 458, 459 are never computed: they hold what
  // the frame (0, 0)-(638, 459) and the help line leave.
  const std::vector<std::uint8_t> bare = test::frame_and_help(640, 480, 638, 459);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      if (x < 3 || x > 636 || y < 2 || y > 457) {
        ASSERT_EQ(o.pixel(x, y), bare[static_cast<std::size_t>(y) * 640 + x]) << x << "," << y;
      }
    }
  // Columns 3..319 and rows 2..229 are mirrored to columns 320..636 and rows 230..457.
  for (int x = 3; x <= 319; ++x)
    for (int y = 2; y <= 229; ++y) {
      ASSERT_EQ(o.pixel(x, y), o.pixel(639 - x, y));
      ASSERT_EQ(o.pixel(x, y), o.pixel(x, 459 - y));
      ASSERT_EQ(o.pixel(x, y), o.pixel(639 - x, 459 - y));
    }
  EXPECT_GT(test::count_colour(o, 14), 1000);
}

// A key while drawing ends the column in progress without drawing the pixel just computed;
// every later column computes its row-2 point and leaves it undrawn.
TEST(Cosh1, KeyWhileDrawingLeavesLaterColumnsUndrawn) {
  struct Case {
    int after;
    long long polls;  // by hand: the polls until the key, then one per later column
  };
  const Case cases[] = {
      {0, 1 + 316},        // nothing is drawn
      {100, 101 + 316},    // column 3 drawn to row 101
      {227, 228 + 316},    // column 3 drawn but for its last row
      {5000, 5001 + 295},  // 21 full columns, then 212 pixels of the 22nd
  };
  for (const Case& c : cases) {
    const test::Outcome o =
        test::run({.keys = "<after " + std::to_string(c.after) + "><Esc>"}, run_cosh1);
    EXPECT_TRUE(o.returned);
    EXPECT_EQ(o.result, 27);
    EXPECT_EQ(o.kbhits, c.polls) << c.after;
    const Drawing want = described_view(640, 480, -3.0, 3.0, -3.0, 3.0, 2, c.after + 1);
    EXPECT_EQ(want.polls, c.polls);
    expect_screen(o, want.pixels);
  }
  const test::Outcome o = test::run({.keys = "<after 0><Esc>"}, run_cosh1);
  expect_screen(o, test::frame_and_help(640, 480, 638, 459));
}

TEST(Cosh1, SecondEnterAcceptsTheUnmovedBox) {
  const test::Outcome o = test::run({.keys = "<Enter><Enter> "}, run_cosh1);
  EXPECT_FALSE(o.returned);
  EXPECT_EQ(o.kbhits, kFirstViewPolls + 637LL * 458);  // columns 3..639, rows 2..459
  // The region by an exact-rational emulation of the extended-precision update in Python:
  // a zoom by 639/591 across and 459/453 down.
  const Drawing want = described_view(640, 480, -0x1.6327a976fc64fp+1, 0x1.6327a976fc650p+1,
                                      -0x1.7afafafafafb0p+1, 0x1.7afafafafafb0p+1, 1);
  expect_screen(o, want.pixels);
  EXPECT_NEAR(6.0 / (0x1.6327a976fc650p+1 - -0x1.6327a976fc64fp+1), 639.0 / 591, 1e-12);
  EXPECT_NEAR(6.0 / (0x1.7afafafafafb0p+1 - -0x1.7afafafafafb0p+1), 459.0 / 453, 1e-12);
  // Columns up to 639 and rows up to 459 are drawn, over the frame's right and bottom edges.
  int over = 0;
  for (int y = 2; y <= 459; ++y) over += o.pixel(638, y) != 6;
  for (int x = 3; x <= 639; ++x) over += o.pixel(x, 459) != 6;
  EXPECT_GT(over, 0);
}

TEST(Cosh1, BoxShrunkPastZeroDrawsTheRegionMirrored) {
  // 80 PgDn: the box (344, 243)-(295, 216), inverted on both axes.
  const test::Outcome o =
      test::run({.keys = "x" + test::repeat("<PgDn>", 80) + "<Enter> "}, run_cosh1);
  const Drawing want = described_view(640, 480, 0x1.d722dabde58f3p-3, -0x1.d722dabde58eep-3,
                                      0x1.696969696969ap-3, -0x1.6969696969694p-3, 1);
  expect_screen(o, want.pixels);
  EXPECT_GT(test::count_colour(o, 14), 1000);
  EXPECT_GT(test::count_colour(o, 4), 1000);
}

TEST(Cosh1, CapitalLettersActAsCursorAndPageKeys) {
  test::expect_capitals_act_as_keys(run_cosh1);
}

TEST(Cosh1, TabSavesAndRedrawsTheSameView) {
  test::expect_tab_redraws(run_cosh1, kFirstViewPolls);
}

// The box is drawn in the current colour, 6, by exclusive-or: brown over black.
TEST(Cosh1, BoxIsDrawnInTheCurrentColourByExclusiveOr) {
  const std::vector<std::uint8_t> first = test::expect_box_opens(run_cosh1, 6);
  const test::Outcome o = test::run({.keys = "x<Right><Esc>"}, run_cosh1);
  EXPECT_TRUE(o.returned);
  EXPECT_EQ(o.result, 27);
  expect_screen(o, test::with_box(first, 640, 28, 3, 619, 456, 6));
}

// After Enter one key decides: Space draws the new region, any other key ends the explorer
// and is returned, the region lost and nothing drawn.
TEST(Cosh1, KeyAfterEnterIsReturned) {
  const test::Outcome first = test::run({}, run_cosh1);
  const std::vector<std::uint8_t> boxed = test::with_box(first.pixels, 640, 24, 3, 615, 456, 6);
  struct Case {
    const char* key;
    int result;
  };
  const Case cases[] = {{"q", 'q'}, {"<Esc>", 27}, {"<Tab>", 9}, {"<Enter>", 13}, {"<Up>", 0}};
  for (const Case& c : cases) {
    const test::Outcome o = test::run({.keys = std::string("x<Enter>") + c.key}, run_cosh1);
    EXPECT_TRUE(o.returned) << c.key;
    EXPECT_EQ(o.result, c.result) << c.key;
    EXPECT_EQ(o.kbhits, kFirstViewPolls) << c.key;
    expect_screen(o, boxed);
  }
  // The next call starts from the first view.
  const test::Outcome next = test::run({.keys = "x<Enter> <Esc>"}, [] {
    cosh1(0);
    return int(cosh1(0));
  });
  expect_screen(next, first.pixels);
}

TEST(Cosh1, MenuEntryThreeShowsTheFirstViewTheSameOnEveryRun) {
  const test::Outcome direct = test::run({}, run_cosh1);
  const auto via_menu = [] {
    return test::run({.keys = "3"}, [] {
      run_program();
      return 0;
    });
  };
  const test::Outcome a = via_menu(), b = via_menu();
  EXPECT_FALSE(a.returned);
  expect_screen(a, direct.pixels);
  expect_screen(b, direct.pixels);
}

}  // namespace
}  // namespace vf
