#include "generators/frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <type_traits>

#include "dos/backend.h"
#include "dos/graphics.h"
#include "dos/keyboard.h"
#include "generators/chain.h"
#include "tests/harness.h"

namespace vf {
namespace {

constexpr extended kInf = std::numeric_limits<double>::infinity();
constexpr extended kNaN = std::numeric_limits<double>::quiet_NaN();

// Pixels of the screen that are not background.
long lit_pixels() {
  const auto& p = screen_pixels();
  return static_cast<long>(p.size() - std::count(p.begin(), p.end(), 0));
}

// ---------------------------------------------------------------------------------------------
// The status line: cleared screen, frame rectangle in colour 6 down to (int)(maxrow * 0.955),
// the text from row (int)(maxrow * 0.9583).

struct StatusCase {
  int width, height;
  int frame_bottom;  // (int)(maxrow * 0.955), by hand
  int text_top;      // (int)(maxrow * 0.9583), by hand
};

class StatusLine : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusLine, ClearsThenDrawsFrameAndTextInColourSix) {
  const StatusCase& c = GetParam();
  test::start({.keys = "", .clock = 0, .width = c.width, .height = c.height});
  const int maxcol = c.width - 1, maxrow = c.height - 1;
  // Leftovers of an earlier picture, inside the frame and in the text strip.
  putpixel(maxcol / 2, c.frame_bottom / 2, 9);
  putpixel(maxcol / 2, maxrow, 12);
  setcolor(3);
  status_line(static_cast<std::int16_t>(maxcol), static_cast<std::int16_t>(maxrow),
              kStandardStatus);

  EXPECT_EQ(getpixel(maxcol / 2, c.frame_bottom / 2), 0);
  EXPECT_EQ(getpixel(maxcol / 2, maxrow), 0);
  for (int x : {0, maxcol / 2, maxcol}) {
    EXPECT_EQ(getpixel(x, 0), 6) << x;
    EXPECT_EQ(getpixel(x, c.frame_bottom), 6) << x;
    EXPECT_EQ(getpixel(x, c.frame_bottom + 1), 0) << x;
  }
  EXPECT_EQ(getpixel(0, c.frame_bottom / 2), 6);
  EXPECT_EQ(getpixel(maxcol, c.frame_bottom / 2), 6);
  // The text starts at the left edge of its row and leaves the current position after it.
  EXPECT_EQ(gety(), c.text_top);
  EXPECT_EQ(getx(), textwidth(kStandardStatus));
  EXPECT_EQ(getcolor(), 6);
  // Below the frame only the text's colour appears, and not above its top row.
  for (int y = c.frame_bottom + 1; y <= maxrow; ++y)
    for (int x = 0; x <= maxcol; ++x) {
      const int v = getpixel(x, y);
      ASSERT_TRUE(v == 0 || (v == 6 && y >= c.text_top)) << x << "," << y << ": " << v;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, StatusLine,
                         ::testing::Values(StatusCase{640, 480, 457, 459},  // 457.445, 459.0257
                                           StatusCase{640, 350, 333, 334},  // 333.295, 334.4467
                                           StatusCase{800, 600, 572, 574},  // 572.045, 574.0217
                                           StatusCase{320, 200, 190, 190}   // 190.045, 190.7017
                                           ));

TEST(StatusLineThick, FrameFollowsTheLineStyleInForce) {
  test::start({});
  setlinestyle(0, 1, 3);
  status_line(639, 479, kStandardStatus);
  for (int y : {456, 457, 458}) EXPECT_EQ(getpixel(320, y), 6) << y;
  EXPECT_EQ(getpixel(320, 455), 0);
  EXPECT_EQ(getpixel(320, 459), 0);
}

// ---------------------------------------------------------------------------------------------
// Plotting through the view transform.

struct PlotCase {
  const char* what;
  extended x, y, zx, zy, dx, dy;
  bool drawn;
  int col, row;
};

class Plot : public ::testing::TestWithParam<PlotCase> {};

TEST_P(Plot, TruncatesWrapsOrSkips) {
  const PlotCase& c = GetParam();
  test::start({});
  plot(c.x, c.y, c.zx, c.zy, c.dx, c.dy, 9);
  if (c.drawn) {
    EXPECT_EQ(lit_pixels(), 1);
    EXPECT_EQ(getpixel(c.col, c.row), 9);
  } else {
    EXPECT_EQ(lit_pixels(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Points, Plot,
    ::testing::Values(
        PlotCase{"scaled and shifted", 10, 20, 1.5, 2, 100, 50, true, 115, 90},
        PlotCase{"truncated toward zero, not down", -0.5, -0.75, 1, 1, 0, 0, true, 0, 0},
        // 6 - 2^-60 is exact in extended precision and truncates to 5; a double sum would
        // have rounded it to 6.
        PlotCase{"sum kept in extended precision", 1 - 0x1p-60L, 7, 1, 1, 5, 0, true, 5, 7},
        PlotCase{"wraps past 32767", 65536 + 100.9L, 65536 * 3 + 40, 1, 1, 0, 0, true, 100, 40},
        // -65525.5 truncates to -65525, whose low 16 bits read 11.
        PlotCase{"wraps below -32768", -65525.5L, 30, 1, 1, 0, 0, true, 11, 30},
        // Beyond 64-bit integers: 2^63 + 100 and 2^64 + 200 keep the low bits 100 and 200.
        PlotCase{"wraps from beyond 2 to the 63", 0x1p63L + 100, 0x1p64L + 200, 1, 1, 0, 0, true,
                 100, 200},
        PlotCase{"32773 wraps to -32763, off the screen", 32773, 5, 1, 1, 0, 0, false, 0, 0},
        PlotCase{"NaN column", kNaN, 5, 1, 1, 0, 0, false, 0, 0},
        PlotCase{"NaN row", 5, kNaN, 1, 1, 0, 0, false, 0, 0},
        PlotCase{"infinite scale", 5, 5, kInf, 1, 0, 0, false, 0, 0},
        PlotCase{"infinite scale at zero", 0, 5, kInf, 1, 0, 0, false, 0, 0},
        PlotCase{"minus infinite offset", 5, 5, 1, 1, 0, -kInf, false, 0, 0}),
    [](const auto& info) {
      std::string name;
      for (const char* p = info.param.what; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      return name;
    });

// ---------------------------------------------------------------------------------------------
// Fit-to-window on 640 x 480 at the three precisions a transform is kept in. Expected values:
// python3 with exact fractions, every operation rounded to the 64-bit significand of the
// extended format, each result rounded to the transform's precision and the offsets computed
// from the rounded scales (the second box is one where an offset computed from the unrounded
// scale would differ in float and in double).

struct Box {
  extended sx, lx, sy, ly;
};
constexpr Box kBoxes[] = {{-1, 3, 0, 2}, {0.25, 1.5, 0.25, 2}};

struct Transform {
  extended zx, zy, dx, dy;
};

template <class T>
struct FitExpect;
template <>
struct FitExpect<float> {
  static inline const Transform at[] = {
      {0x1.2f8666p+7L, 0x1.a81b4ap+7L, 0x1.4f799ap+7L, 0x1.b725bp+4L},
      {0x3cb47bp-13L, 0xf258bdp-16L, -0x696f5dp-16L, -0x4247a9p-17L}};
};
template <>
struct FitExpect<double> {
  static inline const Transform at[] = {
      {0x1.2f86666666666p+7L, 0x1.a81b4a2339c0ep+7L, 0x1.4f7999999999ap+7L, 0x1.b725aee631f9p+4L},
      {0xf2d1eb851eb85p-43L, 0x1e4b1794cd44a3p-45L, -0x1a5bd70a3d70a3p-46L, -0x848f50ecdda6fp-46L}};
};
template <>
struct FitExpect<extended> {
  static inline const Transform at[] = {{0x25f0cccccccccc4dp-54L, 0x1a81b4a2339c0e73p-53L,
                                         0x29ef3333333333b3p-54L, 0x36e4b5dcc63f18dp-53L},
                                        {0x7968f5c28f5c275dp-54L, 0xf258bca66a251665p-56L,
                                         -0x34b7ae147ae144e3p-55L, -0x1091ea1d9bb4dc99p-55L}};
};

template <class T>
class Fit : public ::testing::Test {};
using Precisions = ::testing::Types<float, double, extended>;
TYPED_TEST_SUITE(Fit, Precisions);

TYPED_TEST(Fit, KnownBoxesGiveTheScalesAndOffsets) {
  for (std::size_t i = 0; i < std::size(kBoxes); ++i) {
    SCOPED_TRACE(i);
    const Box& b = kBoxes[i];
    const Transform& want = FitExpect<TypeParam>::at[i];
    TypeParam zx = 0, zy = 0, dx = 0, dy = 0;
    fit_to_window<TypeParam>(639, 479, b.sx, b.lx, b.sy, b.ly, zx, zy, dx, dy);
    EXPECT_EQ(static_cast<extended>(zx), want.zx);
    EXPECT_EQ(static_cast<extended>(zy), want.zy);
    EXPECT_EQ(static_cast<extended>(dx), want.dx);
    EXPECT_EQ(static_cast<extended>(dy), want.dy);
  }
}

TYPED_TEST(Fit, BoxLandsOnColumns15To623AndRows27To451) {
  // The box's edges fall on columns 15.975 and 623.025 and rows 27.4467 and 451.5533.
  TypeParam zx = 0, zy = 0, dx = 0, dy = 0;
  fit_to_window<TypeParam>(639, 479, -1, 3, 0, 2, zx, zy, dx, dy);
  test::start({});
  plot(-1, 0, zx, zy, dx, dy, 9);
  plot(3, 2, zx, zy, dx, dy, 10);
  plot(1, 1, zx, zy, dx, dy, 11);  // the centre of the box: (319.5, 239.5)
  EXPECT_EQ(getpixel(15, 27), 9);
  EXPECT_EQ(getpixel(623, 451), 10);
  EXPECT_EQ(getpixel(319, 239), 11);
}

// A box of zero width or height divides by zero. The program goes on: that axis's scale is
// infinite, its offset infinite or NaN, and no point of the next pass is plotted.
struct FlatBox {
  const char* what;
  extended sx, lx, sy, ly;
};

TYPED_TEST(Fit, FlatBoxPlotsNothingAndDoesNotStop) {
  for (const FlatBox& b :
       {FlatBox{"a single point away from the origin", 230, 230, 180, 180},
        FlatBox{"a single point at the origin", 0, 0, 0, 0},
        FlatBox{"zero width only", 4, 4, -1, 3}, FlatBox{"zero height only", -1, 3, 2, 2}}) {
    SCOPED_TRACE(b.what);
    TypeParam zx = 1, zy = 1, dx = 0, dy = 0;
    fit_to_window<TypeParam>(639, 479, b.sx, b.lx, b.sy, b.ly, zx, zy, dx, dy);
    const bool flat_x = b.sx == b.lx, flat_y = b.sy == b.ly;
    EXPECT_EQ(std::isinf(static_cast<double>(zx)), flat_x);
    EXPECT_EQ(std::isinf(static_cast<double>(zy)), flat_y);
    EXPECT_EQ(std::isfinite(static_cast<double>(dx)), !flat_x);
    EXPECT_EQ(std::isfinite(static_cast<double>(dy)), !flat_y);
    test::start({});
    for (extended x : {b.sx, b.lx, b.sx - 1, b.lx + 1, extended(0)})
      for (extended y : {b.sy, b.ly, b.sy - 1, b.ly + 1, extended(0)})
        plot(x, y, zx, zy, dx, dy, 9);
    EXPECT_EQ(lit_pixels(), 0);
  }
}

// ---------------------------------------------------------------------------------------------
// Bounds kept in extended precision.

// The doubles next to an extended number: the nearest on each side, the number itself when it
// is a double, one step past zero or past the largest double where rounding goes there.
TEST(ExtendedBounds, DoublesOnEitherSide) {
  constexpr double kMax = std::numeric_limits<double>::max();
  constexpr double kTiny = std::numeric_limits<double>::denorm_min();
  struct Case {
    extended v;
    double below, above;
  };
  for (const Case& c : {
           Case{1.5, 1.5, 1.5},
           Case{1 + 0x1p-60L, 1, 1 + 0x1p-52},
           Case{-(1 + 0x1p-60L), -(1 + 0x1p-52), -1},
           Case{0x1p-1076L, 0, kTiny},  // below half the least double: rounds to 0
           Case{-0x1p-1076L, -kTiny, 0},
           Case{0x1p2000L, kMax, INFINITY},
           Case{-0x1p2000L, -INFINITY, -kMax},
           Case{kInf, INFINITY, INFINITY},
       }) {
    EXPECT_EQ(double_below(c.v), c.below) << static_cast<double>(c.v);
    EXPECT_EQ(double_above(c.v), c.above) << static_cast<double>(c.v);
  }
  EXPECT_TRUE(std::isnan(double_below(kNaN)));
  EXPECT_TRUE(std::isnan(double_above(kNaN)));
}

// Widening an axis gives what the plain comparisons give, also for points between a bound and
// the double beside it, equal to a bound, NaN or infinite.
TEST(ExtendedBounds, WideningIsThePlainComparison) {
  const extended start = 1 + 0x1p-60L;  // not a double: its doubles lie 2^-60 and more away
  const extended points[] = {1 + 0x1p-61L, 1 + 0x1p-59L, start, 1, 1 + 0x1p-52L, 0.5L, 3,
                             kNaN,         -kInf,        kInf};
  for (const bool reaching : {false, true}) {
    ExtAxis a;
    set_axis(a, start);
    extended small = start, large = start;
    for (extended v : points) {
      if (reaching)
        widen_reaching(a, v);
      else
        widen(a, v);
      if (v < small) small = v;
      if (reaching ? v >= large : v > large) large = v;
      EXPECT_EQ(a.small, small) << static_cast<double>(v);
      EXPECT_EQ(a.large, large) << static_cast<double>(v);
      EXPECT_LE(a.small, a.inner_small);
      EXPECT_GE(a.large, a.inner_large);
    }
  }
}

// The chain generators' bounds whose largest sides are extended (their smallest are floats), and
// circ's, extended on both sides: widened as the plain comparisons widen them, also by points
// between a bound and the double beside it; and a point that widens them is always one that
// `beyond` reported before.
TEST(ExtendedBounds, ChainBoundsWidenAsThePlainComparisons) {
  const extended start = 1 + 0x1p-60L;
  const extended points[] = {1 + 0x1p-61L, 1 + 0x1p-59L, start, 1, 1 + 0x1p-52L, 0.5L, 3,
                             kNaN,         -kInf,        kInf};
  ChainBounds<extended> chain;
  set_bounds(chain, start, -start);
  ExtBounds both;
  set_axis(both.x, start);
  set_axis(both.y, -start);
  float sx = static_cast<float>(start), sy = static_cast<float>(-start);  // the plain ones
  extended lx = start, ly = -start, bsx = start, bsy = -start, blx = start, bly = -start;
  for (extended v : points) {
    const extended x = v, y = 2 - v;  // y runs the other way
    const bool chain_beyond = beyond(chain, x, y), both_beyond = beyond(both, x, y);
    widen_bounds(chain, x, y);
    widen_bounds(both, x, y);
    const bool chain_widens = x < sx || x > lx || y < sy || y > ly;
    const bool both_widens = x < bsx || x > blx || y < bsy || y > bly;
    if (x < sx) sx = static_cast<float>(x);
    if (x > lx) lx = x;
    if (y < sy) sy = static_cast<float>(y);
    if (y > ly) ly = y;
    if (x < bsx) bsx = x;
    if (x > blx) blx = x;
    if (y < bsy) bsy = y;
    if (y > bly) bly = y;
    EXPECT_EQ(chain.sx, sx) << static_cast<double>(v);
    EXPECT_EQ(chain.lx, lx) << static_cast<double>(v);
    EXPECT_EQ(chain.sy, sy) << static_cast<double>(v);
    EXPECT_EQ(chain.ly, ly) << static_cast<double>(v);
    EXPECT_EQ(both.x.small, bsx) << static_cast<double>(v);
    EXPECT_EQ(both.x.large, blx) << static_cast<double>(v);
    EXPECT_EQ(both.y.small, bsy) << static_cast<double>(v);
    EXPECT_EQ(both.y.large, bly) << static_cast<double>(v);
    EXPECT_TRUE(chain_beyond || !chain_widens) << static_cast<double>(v);
    EXPECT_TRUE(both_beyond || !both_widens) << static_cast<double>(v);
  }
}

// ---------------------------------------------------------------------------------------------
// The escape test.

TEST(EscapeTest, FartherThanTheRadiusWithTheSquareRootInDouble) {
  struct Case {
    extended x, y;
    bool out;
  };
  for (const Case& c : {
           Case{480, 640, false},  // exactly 800
           Case{-800, 0, false},
           Case{0, 800.5L, true},
           Case{800 + 0x1p-40L, 0, true},  // 640000 + 1.5e-9 is still above in double
           // 640000 + 1.1e-11 rounds to 640000 in double: not escaped, although the extended
           // square root would exceed 800.
           Case{800 + 0x1p-47L, 0, false},
           // Sums between 640000 and 640001, where the square root decides, and just past it.
           Case{0, 800.0006L, true},
           Case{-800.001L, 0, true},
           Case{1e300L, 1e300L, true},  // the sum of squares overflows double: infinite
           Case{kInf, 0, true},
           Case{0, -kInf, true},
           Case{kNaN, 0, false},
           Case{kInf, kNaN, false},
           Case{1e200L, -1e200L, true},  // squares beyond the doubles, not the format's range
           Case{1e-300L, 1e-300L, false},
           // Around the sums where the software form's test in doubles leaves it to the
           // format's: 639998.88, 639999.008, 640001.92 and 640002.0000016.
           Case{799.9993L, 0, false},
           Case{0, -799.99938L, false},
           Case{800.0012L, 0, true},
           Case{0, 800.00125L, true},
       }) {
    EXPECT_EQ(escaped(c.x, c.y), c.out)
        << static_cast<double>(c.x) << ", " << static_cast<double>(c.y);
    EXPECT_EQ(soft_escaped(SoftExtended(c.x), SoftExtended(c.y)), c.out)
        << "software form " << static_cast<double>(c.x) << ", " << static_cast<double>(c.y);
  }
}

// The software form's escape test against the format's own, at random points near the radius
// (where doubles and the format can disagree, the format decides).
TEST(EscapeTest, TheSoftwareFormAgreesNearTheRadius) {
  if (!kLongDoubleIsExtended) GTEST_SKIP() << "long double is not the extended format here";
  std::mt19937_64 rng(8000);
  std::uniform_real_distribution<double> angle(0, 6.283185307179586), spread(-3, 3);
  int wrong = 0;
  for (int i = 0; i < 200000 && wrong < 8; ++i) {
    const long double r = 800 + std::ldexp(spread(rng), -static_cast<int>(rng() % 48));
    const long double a = angle(rng);
    const long double x = r * std::cos(a), y = r * std::sin(a);
    const bool want = escaped_as_written(x, y);
    if (soft_escaped(SoftExtended(x), SoftExtended(y)) != want && ++wrong <= 8)
      ADD_FAILURE() << std::hexfloat << x << ", " << y << ": want " << want;
  }
}

// ---------------------------------------------------------------------------------------------
// The key wait.

struct WaitCase {
  const char* keys;
  OtherKeys others;
  int result;
};

class KeyWait : public ::testing::TestWithParam<WaitCase> {};

TEST_P(KeyWait, ReturnsOnlyTheKeysThatEndOrFit) {
  const WaitCase& c = GetParam();
  // A trailing 'z' shows that the wait read no further than the key it returned.
  test::start({.keys = std::string(c.keys) + "z", .clock = 0, .width = 640, .height = 480});
  EXPECT_EQ(static_cast<unsigned char>(key_wait(c.others)), c.result);
  EXPECT_EQ(getch(), 'z');
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyWait,
    ::testing::Values(
        WaitCase{"<Esc>", OtherKeys::ignored, 27}, WaitCase{" ", OtherKeys::ignored, 32},
        WaitCase{"<Tab>", OtherKeys::ignored, 9}, WaitCase{"p", OtherKeys::ignored, 'p'},
        WaitCase{"P<Esc>", OtherKeys::ignored, 27},  // upper case does not fit
        WaitCase{"ax<Enter>1P<BS>p", OtherKeys::ignored, 'p'},
        WaitCase{"<Up><F1> ", OtherKeys::ignored, 32},  // 0 and scan codes too
        WaitCase{"<Esc>", OtherKeys::returned, 27}, WaitCase{"p", OtherKeys::returned, 'p'},
        WaitCase{"x", OtherKeys::returned, 'x'}, WaitCase{"P", OtherKeys::returned, 'P'},
        WaitCase{"<0>", OtherKeys::returned, 0}, WaitCase{"<200>", OtherKeys::returned, 200}));

TEST(KeyWaitBlocks, NoKeyLeftEndsAHeadlessRun) {
  test::start({.keys = "P", .clock = 0, .width = 640, .height = 480});
  EXPECT_THROW(key_wait(OtherKeys::ignored), ProgramEnd);
}

// ---------------------------------------------------------------------------------------------
// The frame's loop: parameters, passes on a fresh status line, the key wait, fits, restarts.

struct LoopCase {
  const char* keys;
  OtherKeys others;
  const char* pass_ends;  // 's' stopped, 'r' restart, for the passes in turn (then stopped)
  const char* log;        // A parameters, B pass, F fit
  int result;
};

class FrameLoop : public ::testing::TestWithParam<LoopCase> {};

TEST_P(FrameLoop, RunsPassesFitsAndRestartsInOrder) {
  const LoopCase& c = GetParam();
  test::start({.keys = c.keys, .clock = 0, .width = 640, .height = 480});
  std::string log;
  std::size_t passes = 0;
  bool every_pass_on_fresh_status_line = true;
  const char bd = run_frame(
      639, 479, kStandardStatus, c.others, [&] { log += 'A'; },
      [&] {
        log += 'B';
        // The status line is drawn, and the previous pass's point is gone.
        every_pass_on_fresh_status_line &=
            getpixel(0, 0) == 6 && getpixel(320, 457) == 6 && getpixel(320, 200) == 0;
        putpixel(320, 200, 9);
        const char end =
            passes < std::char_traits<char>::length(c.pass_ends) ? c.pass_ends[passes] : 's';
        ++passes;
        return end == 'r' ? PassEnd::restart : PassEnd::stopped;
      },
      [&](std::int16_t, std::int16_t) { log += 'F'; });
  EXPECT_EQ(log, c.log);
  EXPECT_EQ(static_cast<unsigned char>(bd), c.result);
  EXPECT_TRUE(every_pass_on_fresh_status_line);
}

INSTANTIATE_TEST_SUITE_P(
    Loops, FrameLoop,
    ::testing::Values(LoopCase{"<Esc>", OtherKeys::ignored, "", "AB", 27},
                      LoopCase{"pp ", OtherKeys::ignored, "", "ABFBFB", 32},
                      LoopCase{"Px<Tab>", OtherKeys::ignored, "", "AB", 9},
                      // A restart draws fresh parameters at once: no key is read for it.
                      LoopCase{"<Esc>", OtherKeys::ignored, "rr", "ABABAB", 27},
                      // A fitted pass that restarts loses the fit with its parameters.
                      LoopCase{"pp<Esc>", OtherKeys::ignored, "sr", "ABFBABFB", 27},
                      LoopCase{"x", OtherKeys::returned, "", "AB", 'x'},
                      LoopCase{"px", OtherKeys::returned, "", "ABFB", 'x'}));

}  // namespace
}  // namespace vf
