// The hopalong generator. Expected orbits and pixels come from tests/reference/hoppy_ref.py:
// python3 with exact fractions, each operation rounded as the generator rounds it
// (extended precision in expressions, floats stored, sin/cos/tan/sqrt in double), the random
// numbers from their published definition.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <utility>

#include "dos/graphics.h"
#include "dos/real_functions.h"
#include "files/png.h"
#include "generators/frame.h"
#include "generators/generators.h"
#include "generators/hoppy_map.h"
#include "shell/program.h"
#include "tests/harness.h"
#include "tests/picture_check.h"

namespace vf {
namespace {

constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();

test::Outcome run_hoppy(const std::string& keys, std::int64_t clock, int width = 640,
                        int height = 480) {
  return test::run({.keys = keys, .clock = clock, .width = width, .height = height},
                   [] { return static_cast<unsigned char>(hoppy(0)); });
}

// The pixels of colour c, as (column, row).
std::set<std::pair<int, int>> pixels_of(const test::Outcome& o, int c) {
  return test::pixels_where(o, [c](int v) { return v == c; });
}

// Number and sum of row * 640 + column of the pixels of colour c (640-wide screens).
std::pair<long, long> summary(const test::Outcome& o, int c) {
  long n = 0, sum = 0;
  for (const auto& [x, y] : pixels_of(o, c)) {
    ++n;
    sum += y * 640L + x;
  }
  return {n, sum};
}

// Clocks and the parameters they give (python: randomize seeds the low 16 bits of the clock;
// numits = random(32700) + 32700, j = random(4), then a, b, c as drawn for the variant).
struct Clock {
  std::int64_t clock;
  int numits, j, a;
};
constexpr Clock kVariant0{270, 60607, 0, 32};  // b 2, c 42
constexpr Clock kVariant1{80, 60346, 1, 38};   // b 14, c 21
constexpr Clock kVariant2{42, 47213, 2, 69};   // b 50, c 41
constexpr Clock kVariant3{175, 60477, 3, 48};  // b 2, c 24

// ---------------------------------------------------------------------------------------------
// The map's small functions.

TEST(HoppySgn, ComparesTheFloatWithTheDoubleBound) {
  struct Case {
    float v, expect;
  };
  for (const Case& c : {Case{0.0f, 0}, Case{-0.0f, 0}, Case{0.00005f, 0}, Case{-0.00005f, -1},
                        Case{0.0002f, 1}, Case{0.0001f, 0},  // the float lies below 0.0001
                        Case{std::nextafter(0.0001f, 1.0f), 1}, Case{-1e-30f, -1},
                        Case{12345.0f, 1}, Case{-7.0f, -1}}) {
    EXPECT_EQ(hop::sgn(c.v), c.expect) << c.v;
  }
  EXPECT_TRUE(std::isnan(hop::sgn(kNaNf)));
}

TEST(HoppyAbs16, MinusThirtyTwoThousandSevenHundredSixtyEightStays) {
  struct Case {
    std::int16_t v, expect;
  };
  for (const Case& c : {Case{0, 0}, Case{-5, 5}, Case{5, 5}, Case{32767, 32767},
                        Case{-32767, 32767}, Case{-32768, -32768}})
    EXPECT_EQ(hop::abs16(c.v), c.expect) << c.v;
}

TEST(HoppyColour, BandsOf2000WithSixteenReplacedByFourteen) {
  struct Case {
    std::int32_t q;
    int ko;
  };
  for (const Case& c :
       {Case{1, 9}, Case{1999, 9}, Case{2000, 10}, Case{3999, 10}, Case{12000, 15}, Case{13999, 15},
        Case{14000, 14}, Case{15999, 14}, Case{16000, 17}, Case{45999, 31}, Case{46000, 32},
        Case{47999, 32}, Case{48000, 33}, Case{65398, 41}})
    EXPECT_EQ(hop::colour(c.q), c.ko) << c.q;
}

// One map step from a given point (python, see the file's head).
struct StepCase {
  std::int16_t j;
  float a, b, c, x, y;
  float expect_x, expect_y;
};

TEST(HoppyStep, EachVariantFromAGivenPoint) {
  const StepCase cases[] = {
      // variant 0: y - s cos z
      {0, 32, 2, 42, 0x1.10cf7ep-1f, -0x1.fffbp-1f, -0x1.55043p-2f, 0x1.f77984p+4f},
      {0, 5, 1, 0, 0x1.a36e2ep-15f, 2, 2, 0x1.3fff2ep+2f},   // sgn(0.00005) = 0
      {0, 5, 1, 0, -0x1.a36e2ep-15f, 2, 3, 0x1.4000d2p+2f},  // sgn -1, z = 0: 2 + cos 0
      // b x - c = 40000 truncates and wraps to -25536: z = 25536
      {0, 5, 1, 0, 40000.5f, 2, 0x1.93e9ep+0f, -0x1.3877p+15f},
      // 32768 wraps to -32768, whose absolute value stays -32768: z = -32768
      {0, 5, 1, 0, 32768.5f, 2, 0x1.a08726p+0f, -0x1.ffeep+14f},
      // variant 1: y - s sqrt z
      {1, 38, 14, 21, 0x1.eca14ep+3f, 0, -0x1.bdb55cp+3f, 0x1.69af58p+4f},
      {1, 38, 2, 50, 0.5f, 10, 3, 37.5f},            // z = |1 - 50| = 49: 10 - 7
      {1, 38, 1, 1, 32769.5f, 3, kNaNf, -32731.5f},  // z = -32768: no real square root
      // variant 2: y - s (sin z + cos z)
      {2, 69, 50, 41, 0x1.192e26p+6f, 0, 0x1.07bb66p+0f, -0x1.4b898p+0f},
      {2, 69, 50, 41, -3.25f, 7.5f, 0x1.026026p+3f, 0x1.21p+6f},
      // variant 3: |(int)tan z| < 10: y - s (sin z + tan z); otherwise y - s sin(2 - z)
      {3, 48, 1, 0, 1.5f, 0, -0x1.330e76p+1f, 0x1.74p+5f},    // tan 1 = 1.56
      {3, 48, 1, 0, 11.25f, 0, 0x1.a60264p-2f, 0x1.26p+5f},   // tan 11 = -225.95
      {3, 48, 1, 0, 8.5f, 1, 0x1.b3dcd4p+2f, 0x1.3cp+5f},     // tan 8 = -6.80
      {3, 48, 1, 0, 124.5f, 1, 0x1.7fabaap+0f, -0x1.32p+6f},  // tan 124 = 10.73
  };
  for (const StepCase& c : cases) {
    float x = c.x, y = c.y;
    hop::step(c.j, c.a, c.b, c.c, x, y);
    SCOPED_TRACE(testing::Message() << "variant " << c.j << " from (" << c.x << ", " << c.y << ")");
    if (std::isnan(c.expect_x))
      EXPECT_TRUE(std::isnan(x)) << x;
    else
      EXPECT_EQ(x, c.expect_x);
    EXPECT_EQ(y, c.expect_y);
  }
}

TEST(HoppyStep, NaNStaysNaNAndIsNotPlotted) {
  // Once x is NaN (variant 1 after a negative z) every later point is NaN in both coordinates.
  for (std::int16_t j = 0; j < 4; ++j) {
    float x = kNaNf, y = 3;
    hop::step(j, 10, 2, 5, x, y);
    EXPECT_TRUE(std::isnan(x)) << j;
    EXPECT_TRUE(std::isnan(y)) << j;
    hop::step(j, 10, 2, 5, x, y);
    EXPECT_TRUE(std::isnan(x)) << j;
  }
}

// The kept values are the program's real functions', bit for bit, at every whole number the
// variants can ask for, whether asked for the first time or again.
TEST(HoppyStep, WholeNumberTrigonometryIsTheRealFunctions) {
  const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  for (int round = 0; round < 2; ++round)
    for (int n = hop::kWholeLowest; n <= hop::kWholeHighest; ++n) {
      const double v = n;
      ASSERT_EQ(bits(hop::whole_sin(n)), bits(real::sin(v))) << n;
      ASSERT_EQ(bits(hop::whole_cos(n)), bits(real::cos(v))) << n;
      ASSERT_EQ(bits(hop::whole_tan(n)), bits(real::tan(v))) << n;
    }
}

// ---------------------------------------------------------------------------------------------
// The picture.

class HoppyOrbit : public ::testing::TestWithParam<Clock> {};

TEST_P(HoppyOrbit, FirstTwoPointsAreZeroAAndAA) {
  const Clock& c = GetParam();
  // Two iterations: the key is seen by the second poll.
  const test::Outcome o = run_hoppy("<after 1>x", c.clock);
  EXPECT_FALSE(o.returned);  // 'x' is ignored; the wait goes on
  EXPECT_EQ(o.kbhits, 2);
  // Initial transform on 640 x 480: column x + (float)281.16, row (float)0.8 * y +
  // (float)198.785; (0, a) and (a, a) land at column 281 and 281 + a, row (int)(198.785 +
  // 0.8 a), plotted in colour 9.
  const int row = static_cast<int>(198.785 + 0.8 * c.a);
  const std::set<std::pair<int, int>> expect = {{281, row}, {281 + c.a, row}};
  EXPECT_EQ(pixels_of(o, 9), expect);
}

INSTANTIATE_TEST_SUITE_P(Variants, HoppyOrbit,
                         ::testing::Values(kVariant0, kVariant1, kVariant2, kVariant3));

// The first N points of a pass stopped by a key (`<after N-1>`): the number of pixels of
// colours 9 and 10 and the sum of their row * 640 + column, from python.
struct OrbitCase {
  Clock clock;
  int points;
  std::pair<long, long> colour9, colour10;
};

class HoppyStoppedPass : public ::testing::TestWithParam<OrbitCase> {};

TEST_P(HoppyStoppedPass, KeyAfterNPollsLeavesExactlyTheFirstNPoints) {
  const OrbitCase& c = GetParam();
  const test::Outcome o = run_hoppy("<after " + std::to_string(c.points - 1) + ">x", c.clock.clock);
  EXPECT_FALSE(o.returned);
  EXPECT_EQ(o.kbhits, c.points);
  EXPECT_EQ(summary(o, 9), c.colour9);
  EXPECT_EQ(summary(o, 10), c.colour10);
}

INSTANTIATE_TEST_SUITE_P(
    Orbits, HoppyStoppedPass,
    ::testing::Values(OrbitCase{kVariant0, 1, {1, 143641}, {0, 0}},
                      OrbitCase{kVariant0, 3, {3, 414348}, {0, 0}},
                      OrbitCase{kVariant0, 41, {36, 4879867}, {0, 0}},
                      OrbitCase{kVariant0, 3000, {1048, 141945612}, {301, 40774737}},
                      OrbitCase{kVariant1, 8, {8, 1128759}, {0, 0}},
                      OrbitCase{kVariant1, 3000, {866, 120414508}, {663, 92363898}},
                      OrbitCase{kVariant2, 8, {6, 832614}, {0, 0}},
                      OrbitCase{kVariant2, 3000, {1317, 191097674}, {681, 99576548}},
                      OrbitCase{kVariant3, 300, {277, 38638685}, {0, 0}},
                      OrbitCase{kVariant3, 3000, {1803, 251555369}, {916, 127373190}}));

TEST(HoppyKeys, EscSpaceAndTabDuringDrawingReturnAtOnce) {
  for (const auto& [keys, code] : {std::pair{"<after 3><Esc>", 27}, std::pair{"<after 3> ", 32},
                                   std::pair{"<after 3><Tab>", 9}}) {
    const test::Outcome o = run_hoppy(keys, kVariant0.clock);
    EXPECT_TRUE(o.returned) << keys;
    EXPECT_EQ(o.result, code) << keys;
    EXPECT_EQ(o.kbhits, 4) << keys;
  }
}

TEST(HoppyKeys, UpperCasePDoesNotRedrawLowerCasePDoes) {
  // A full pass polls numits - 1 times; each redraw polls as often again.
  const long long pass = kVariant1.numits - 1;
  const test::Outcome ignored = run_hoppy("PaP<Esc>", kVariant1.clock);
  EXPECT_TRUE(ignored.returned);
  EXPECT_EQ(ignored.result, 27);
  EXPECT_EQ(ignored.kbhits, pass);
  const test::Outcome fitted = run_hoppy("p<Esc>", kVariant1.clock);
  EXPECT_EQ(fitted.result, 27);
  EXPECT_EQ(fitted.kbhits, 2 * pass);
  EXPECT_NE(fitted.pixels, ignored.pixels);
}

TEST(HoppyKeys, SecondFitAfterACompleteRedrawGivesTheSameScreen) {
  // The redraw traces the same orbit, so its bounds, and the next fit, are the same.
  const test::Outcome once = run_hoppy("p", kVariant3.clock);
  const test::Outcome twice = run_hoppy("pp", kVariant3.clock);
  EXPECT_FALSE(once.returned);
  EXPECT_EQ(twice.kbhits, 3 * (kVariant3.numits - 1));
  EXPECT_EQ(once.pixels, twice.pixels);
}

// 'p' after six points fits the window to their box; the redraw, stopped after six points
// again, shows them fitted (python: bounds of the six points, fit in float).
struct FitCase {
  Clock clock;
  std::set<std::pair<int, int>> points;
};

class HoppyFitDuringDrawing : public ::testing::TestWithParam<FitCase> {};

TEST_P(HoppyFitDuringDrawing, SixPointsSpanTheFittedBox) {
  const FitCase& c = GetParam();
  const test::Outcome o = run_hoppy("<after 5>p<after 5>x", c.clock.clock);
  EXPECT_EQ(o.kbhits, 12);
  const auto shown = pixels_of(o, 9);
  EXPECT_EQ(shown, c.points);
  // The box spans columns 15.975 to 623.025 and rows 27.45 to 451.55.
  const test::Extent e = test::extent(shown);
  EXPECT_EQ(e.left, 15);
  EXPECT_EQ(e.right, 623);
  EXPECT_EQ(e.top, 27);
  EXPECT_EQ(e.bottom, 451);
}

INSTANTIATE_TEST_SUITE_P(
    Fits, HoppyFitDuringDrawing,
    ::testing::Values(
        FitCase{kVariant0, {{15, 440}, {22, 447}, {31, 27}, {587, 451}, {604, 447}, {623, 40}}},
        FitCase{kVariant1, {{15, 212}, {178, 337}, {358, 27}, {524, 33}, {614, 451}, {623, 337}}},
        FitCase{kVariant2, {{15, 451}, {16, 445}, {24, 27}, {611, 451}, {612, 451}, {623, 35}}},
        FitCase{kVariant3, {{15, 444}, {25, 27}, {25, 445}, {619, 451}, {622, 445}, {623, 27}}}));

TEST(HoppyKeys, FitAfterTheFirstPointShowsOnlyTheStatusLine) {
  // One point: the box has zero width and height. The fitted pass runs to its end without
  // plotting anything and without stopping the program.
  const test::Outcome o = run_hoppy("<after 0>p", kVariant2.clock);
  EXPECT_FALSE(o.returned);
  EXPECT_EQ(o.kbhits, 1 + (kVariant2.numits - 1));
  EXPECT_EQ(test::count_colour(o, 0) + test::count_colour(o, 6), 640L * 480);
  // The bounds of that pass are the whole orbit's: a second 'p' draws it again.
  const test::Outcome again = run_hoppy("<after 0>pp", kVariant2.clock);
  EXPECT_EQ(again.pixels, run_hoppy("p", kVariant2.clock).pixels);
}

// ---------------------------------------------------------------------------------------------
// Status text and line style.

TEST(HoppyStatus, LongTextFromLargestColumn700) {
  const std::string standard =
      "ESC to Quit      Space Bar for New Image      Press 'P' to Fill Window";
  const std::string long_text =
      "Press ESC to Quit     Space Bar to create a new image      Press lower case 'p' to Fit "
      "the image to the window";
  ASSERT_EQ(long_text.size(), 110u);
  for (const auto& [width, text] : {std::pair{640, standard}, std::pair{700, standard},
                                    std::pair{701, long_text}, std::pair{1024, long_text}}) {
    const test::Outcome o = run_hoppy("<after 0><Esc>", kVariant0.clock, width, 480);
    ASSERT_TRUE(o.returned);
    // The current position is left just after the text.
    EXPECT_EQ(getx(), textwidth(text.c_str())) << width;
    EXPECT_EQ(gety(), 459) << width;
  }
}

TEST(HoppyLines, FrameIsThickAndLinesStayThickAfterReturn) {
  const test::Outcome o = run_hoppy("<after 0><Esc>", kVariant0.clock);
  ASSERT_TRUE(o.returned);
  for (int y : {456, 457, 458}) EXPECT_EQ(o.pixel(320, y), 6) << y;
  EXPECT_EQ(o.pixel(320, 455), 0);
  cleardevice();
  setcolor(15);
  rectangle(100, 100, 200, 200);
  for (int y : {99, 100, 101}) EXPECT_EQ(getpixel(150, y), 15) << y;
}

// The whole program: the mixed show's first draw is random(12) + 1 after randomize() at start;
// python: with the clock's low 16 bits 80 as the seed, that draw is 11, the hopalong generator.
TEST(HoppyLines, MenuBoxesThickAfterTheShowThinAfterARestart) {
  struct Case {
    const char* keys;
    int thickness;
  };
  for (const Case& c : {Case{"1<Esc>", 3}, Case{"1<Esc>x", 1}, Case{"x1<Esc>", 3}}) {
    SCOPED_TRACE(c.keys);
    const test::Outcome o =
        test::run({.keys = c.keys, .clock = kVariant1.clock, .width = 640, .height = 480}, [] {
          run_program();
          return 0;
        });
    ASSERT_FALSE(o.returned);  // waiting at the menu
    // The outer box's bottom edge is row 459 (colour 9); the inner boxes' top edges are rows
    // 60 and 65 (colour 7). A thick edge covers the rows on either side too.
    const int h = c.thickness / 2;
    for (int d = -2; d <= 2; ++d) {
      const bool on = d >= -h && d <= h;
      EXPECT_EQ(o.pixel(320, 459 + d), on ? 9 : 0) << d;
      EXPECT_EQ(o.pixel(320, 60 + d), on ? 7 : 0) << d;
      EXPECT_EQ(o.pixel(320, 65 + d), on ? 7 : 0) << d;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The built program, headless: the first draw of the show for clock 80 is the hopalong
// generator (see above).

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class HoppyHeadless : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("vf_hoppy_" + std::to_string(static_cast<long>(getpid())));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Runs the program with --headless --clock 80 and the keys; returns the screenshot's bytes.
  std::string screenshot(const std::string& keys, const std::string& name) {
    const std::filesystem::path file = dir_ / name;
    const std::string command = std::string("'") + VF_BINARY + "' --headless --clock " +
                                std::to_string(kVariant1.clock) + " --keys '" + keys +
                                "' --screenshot '" + file.string() + "'";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    return read_file(file);
  }

  // The same keys in this process: the screen when the script runs out, written as a PNG, after
  // `passes` complete passes of numits - 1 polls each.
  std::string in_process(const std::string& keys, int passes, const std::string& name) {
    const test::Outcome o =
        test::run({.keys = keys, .clock = kVariant1.clock, .width = 640, .height = 480}, [] {
          run_program();
          return 0;
        });
    EXPECT_FALSE(o.returned);
    EXPECT_EQ(o.kbhits, passes * (kVariant1.numits - 1LL));
    const std::filesystem::path file = dir_ / name;
    std::string error;
    EXPECT_TRUE(write_screenshot_png(file.string(), o.pixels, o.width, o.height, error)) << error;
    return read_file(file);
  }

  std::filesystem::path dir_;
};

TEST_F(HoppyHeadless, FullPassAndFittedRedrawSameBytesEveryRun) {
  const std::string pass = screenshot("1", "pass.png");
  const std::string again = screenshot("1", "again.png");
  const std::string fitted = screenshot("1p", "fitted.png");
  ASSERT_FALSE(pass.empty());
  EXPECT_EQ(pass, again);  // same clock and keys: the same file, byte for byte
  EXPECT_NE(pass, fitted);
  // The screenshot is the screen the generator drew: the in-process run of the same keys.
  EXPECT_EQ(pass, in_process("1", 1, "pass_here.png"));
  EXPECT_EQ(fitted, in_process("1p", 2, "fitted_here.png"));
}

}  // namespace
}  // namespace vf
