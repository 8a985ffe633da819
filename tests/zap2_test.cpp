// zap2 and what it shares with zappo: the complex map step, the escape test, the four colours,
// the coefficient draws; and zap2's screen: warm-up, key poll and bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "dos/numeric.h"
#include "generators/complex_maps.h"
#include "generators/generators.h"
#include "generators/map_common.h"
#include "tests/complex_map_checks.h"
#include "tests/generator_checks.h"

namespace vf {
namespace {

TEST(ComplexMaps, AffineStepIsProductThenSum) {
  struct Case {
    complex a, z, s, expected;
  };
  // By hand: (0.5 + 0.5i)(2 + 4i) = (1 - 2) + (2 + 1)i = -1 + 3i.
  const Case cases[] = {
      {{0.5, 0.5}, {2, 4}, {1, -1}, {0, 2}},
      {{0, 1}, {0, 1}, {0, 0}, {-1, 0}},                  // i * i = -1
      {{0.3, -0.2}, {0, 0}, {-6.5, 2.25}, {-6.5, 2.25}},  // from the origin: the shift itself
      {{-0.25, 0}, {8, -4}, {2, 1}, {0, 2}},
  };
  for (const Case& c : cases) {
    const complex got = affine(c.a, c.z, c.s);
    EXPECT_EQ(got.real(), c.expected.real()) << c.a << c.z << c.s;
    EXPECT_EQ(got.imag(), c.expected.imag()) << c.a << c.z << c.s;
  }
}

TEST(ComplexMaps, EscapeIsAModulusAbove800) {
  const double above = std::nextafter(800.0, 1e9);
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double re, im;
    bool escapes;
  };
  const Case cases[] = {
      {800, 0, false},     {0, -800, false},   {480, 640, false},   // 480^2 + 640^2 = 800^2
      {-640, -480, false}, {0, 0, false},      {799.9, 10, false},  // 639840.01 + 100 < 640000
      {above, 0, true},    {800, 0.001, true}, {-566, 566, true},   // 2 * 566^2 = 640712
      {inf, 0, true},      {0, -inf, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(escaped(complex(c.re, c.im)), c.escapes) << c.re << " " << c.im;
    EXPECT_EQ(escaped(static_cast<extended>(c.re), static_cast<extended>(c.im)), c.escapes)
        << c.re << " " << c.im;
  }
}

TEST(ComplexMaps, FourColoursDifferAndEachMapTakesEveryColour) {
  std::set<int> seen[4];
  for (int s = 0; s < 2000; ++s) {
    srand(static_cast<std::uint16_t>(s * 31));
    const FourColours c = draw_four_colours();
    const std::set<int> distinct(c.of_map, c.of_map + 4);
    ASSERT_EQ(distinct.size(), 4u) << "seed " << s * 31;
    for (int k = 0; k < 4; ++k) {
      ASSERT_GE(c.of_map[k], 9);
      ASSERT_LE(c.of_map[k], 14);
      seen[k].insert(c.of_map[k]);
    }
  }
  for (int k = 0; k < 4; ++k) EXPECT_EQ(seen[k].size(), 6u) << "map " << k;
}

// The parameter draw against the formulas, rand() value by rand() value: the budget, then the
// colours and the complex coefficients.
TEST(Zap2, ParametersFollowTheirFormulasInDrawOrder) {
  for (int seed : {0, 1, 777, 40000, 65535}) {
    srand(static_cast<std::uint16_t>(seed));
    const Zap2Params p = zap2_params(32767.0);
    const std::uint32_t state = rand_state();
    test::ReferenceRandom ref(seed);
    EXPECT_EQ(p.numits, ref.random(32700) + 100000);
    test::expect_complex_draws(p, ref, 13);
    EXPECT_EQ(state, ref.seed) << "one rand() per draw, seed " << seed;
  }
}

TEST(Zap2, CoefficientsStayInTheirRanges) {
  using P = Zap2Params;
  std::vector<test::Drawn<P>> rows = test::complex_map_ranges<P>(13);
  rows.push_back({"numits", 100000, 132699, [](const P& p) { return p.numits; }});
  test::expect_ranges<P>([] { return zap2_params(32767.0); }, rows);
}

// The orbit cannot run away: |z'| <= 0.65 sqrt(2) |z| + 6.5 sqrt(2) + 0.5, so |z| stays below
// 9.7 / (1 - 0.9193) < 121 and the escape test never ends a pass: a pass without a key runs
// the whole budget.
TEST(Zap2, APassWithoutAKeyRunsTheWholeBudget) {
  for (std::int64_t clock : {0, 3, 99, 1234}) {
    const test::Outcome o = test::run_generator(zap2, clock);
    EXPECT_FALSE(o.returned);
    EXPECT_EQ(o.kbhits, test::first_budget(clock) - 1) << "clock " << clock;
    EXPECT_GT(test::plotted(o), 1000) << "clock " << clock;
  }
}

// The first ten iterations plot nothing; the key poll comes after the point is plotted, so a
// key seen in iteration 11 leaves that iteration's point (when it is on the screen).
TEST(Zap2, WarmUpAndKeyPollAfterThePlot) {
  test::expect_key_stops(zap2, {10, 20, 30, 40, 50}, {{0, 0}, {9, 0}, {10, 1}, {11, 2}});
}

// The bounds start at the first iteration's point: a key in iteration 1 leaves a box of zero
// size, a key in iteration 2 a box of two points.
TEST(Zap2, BoundsStartAtTheFirstIteration) {
  test::expect_fits_after_key(zap2, {5, 6, 7}, {{0, false}, {1, true}});
}

// A redraw after 'p' keeps the maps and their colours.
TEST(Zap2, RedrawKeepsTheColours) {
  for (std::int64_t clock : {11, 12}) {
    const test::Outcome first = test::run_generator(zap2, clock);
    const test::Outcome fitted = test::run_generator(zap2, clock, "p");
    EXPECT_NE(first.pixels, fitted.pixels);
    for (int c = 9; c <= 14; ++c)
      EXPECT_EQ(test::count_colour(first, c) > 0, test::count_colour(fitted, c) > 0)
          << "colour " << c << " clock " << clock;
  }
}

}  // namespace
}  // namespace vf
