#include "explorers/cosh_orbits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "explorers/cosh_map.h"
#include "explorers/explorers.h"
#include "tests/explorer_checks.h"
#include "tests/real_lanes_checks.h"

namespace vf {
namespace {

using C = std::complex<double>;

// The orbit as the library's complex type computes it, step by step (where it is the reference;
// elsewhere the written-out step).
Iterate library_orbit(C c, int limit) {
  const auto [count, z] = test::described_cosh_orbit(c, limit);
  return {static_cast<std::int16_t>(count), z.real(), z.imag()};
}

std::string describe(C c) {
  char text[96];
  std::snprintf(text, sizeof text, "c = %a %+a i", c.real(), c.imag());
  return text;
}

// Every orbit, in the lanes and in the one-point iteration, has the count and the bits of the
// last iterate the library gives it (any NaN for a NaN).
void expect_library_orbits(const std::vector<C>& points, std::int16_t limit) {
  std::vector<Iterate> got(points.size(), Iterate{-7, 1.5, 2.5});
  cosh_points(points.data(), points.size(), limit, got.data());
  int wrong = 0;
  for (std::size_t i = 0; i < points.size() && wrong < 5; ++i) {
    const Iterate want = library_orbit(points[i], limit);
    const Iterate one = cosh_point(points[i], limit);
    if (!same_iterate(got[i], want) || !same_iterate(one, want)) {
      ++wrong;
      ADD_FAILURE() << describe(points[i]) << " limit " << limit << ": lanes " << got[i].count
                    << " (" << got[i].x << ", " << got[i].y << "), one point " << one.count << " ("
                    << one.x << ", " << one.y << "), library " << want.count << " (" << want.x
                    << ", " << want.y << ")";
    }
  }
}

std::vector<C> grid(double xmin, double xmax, double ymin, double ymax, int across, int down) {
  std::vector<C> points;
  for (int i = 0; i <= across; ++i)
    for (int j = 0; j <= down; ++j)
      points.emplace_back(xmin + (xmax - xmin) * i / across, ymin + (ymax - ymin) * j / down);
  return points;
}

// Regions of the plane the explorer shows: the first view, the part near -0.05 - 0.87i where
// orbits settle into cycles, a view zoomed until neighbouring points differ in the last bits,
// and a wide one where orbits escape at once.
TEST(CoshOrbits, SameOrbitsAsTheLibraryOverViews) {
  struct Case {
    const char* name;
    double xmin, xmax, ymin, ymax;
  };
  const Case cases[] = {
      {"first view", -3.0, 3.0, -3.0, 3.0},
      {"still part", -0.1016, -0.0016, -0.919, -0.819},
      {"deep zoom", -0.0516, -0.0516 + 0x1p-40, -0.869, -0.869 + 0x1p-40},
      {"near the origin", -0x1p-20, 0x1p-20, -0x1p-20, 0x1p-20},
      {"wide", -400.0, 400.0, -300.0, 300.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_library_orbits(grid(c.xmin, c.xmax, c.ymin, c.ymax, 150, 150), 32);
  }
}

// Points whose parts take the library's unusual paths: zero and tiny parts, parts beyond the
// ranges where cosh and sinh are computed from exp and expm1, huge and non-finite parts, and
// points that make tan(z - c) zero or overflow.
TEST(CoshOrbits, SameOrbitsAsTheLibraryAtTheEdges) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double parts[] = {0.0,    -0.0,   0x1p-1074, -0x1p-1022, 0x1p-60, -0x1p-29, 0x1p-27, 0.25,
                          -0.346, 0.3466, 0.35,      -0.999,     1.0,     1.5,      -2.5,    21.99,
                          22.0,   -23.0,  354.0,     -360.0,     709.0,   -710.0,   1e300,   -1e308,
                          inf,    -inf,   nan,       3.14159,    1.5708,  -0.855,   2.4263,  1e22};
  std::vector<C> points;
  for (double re : parts)
    for (double im : parts) points.emplace_back(re, im);
  for (std::int16_t limit : {32, 1, 5}) expect_library_orbits(points, limit);
}

// Points whose first iterate has a sum of squares just below 110.25 whose rounded square root
// is 10.5 all the same: only the square root tells that they escape at once. (Found by bisecting
// along rows of the first view for the last point below 110.25.) Each lane sits among others
// that do not escape, at every lane width.
TEST(CoshOrbits, EscapesThatOnlyTheSquareRootDecides) {
  const C edge[] = {{0x1.66f3629cf7287p+1, -0x1.ae978d4fdf3b4p-1},
                    {-0x1.5d12dd31efd73p+1, -0x1.7333333333334p-1},
                    {0x1.576d40b632029p+1, -0x1.4e147ae147aep-1},
                    {-0x1.7ebde17aaeabbp-4, 0x1.db22d0e5604p-7}};
  std::vector<C> points;
  for (const C& c : edge) {
    const C z = cosh_step(C(0.0, 0.0), c);
    const double sum = z.real() * z.real() + z.imag() * z.imag();
    ASSERT_LT(sum, 110.25) << describe(c);
    ASSERT_GE(std::sqrt(sum), 10.5) << describe(c);
    EXPECT_EQ(cosh_point(c, 32).count, 1) << describe(c);
    for (int k = 0; k < 5; ++k) points.emplace_back(-0.05 + 0.01 * k, -0.87);
    points.push_back(c);
  }
  for (int width : test::lane_widths()) {
    SCOPED_TRACE(width);
    ASSERT_TRUE(real::force_lane_width(width));
    expect_library_orbits(points, 32);
  }
  real::force_lane_width(0);
}

// Random points over many scales, with every sign.
TEST(CoshOrbits, SameOrbitsAsTheLibraryAtRandom) {
  std::mt19937_64 rng(20261222);
  std::uniform_real_distribution<double> mantissa(1.0, 2.0), exponent(-40.0, 6.0);
  std::bernoulli_distribution negative(0.5);
  const auto part = [&] {
    const double v = std::ldexp(mantissa(rng), static_cast<int>(exponent(rng)));
    return negative(rng) ? -v : v;
  };
  std::vector<C> points;
  for (int i = 0; i < 20000; ++i) points.emplace_back(part(), part());
  expect_library_orbits(points, 32);
}

// Every lane width of the real functions (and each instruction set the arithmetic is compiled
// for with it) gives the one-point orbits.
TEST(CoshOrbits, EveryLaneWidthGivesTheSameOrbits) {
  std::vector<C> points = grid(-3.0, 3.0, -3.0, 3.0, 40, 40);
  const std::vector<C> still = grid(-0.1016, -0.0016, -0.919, -0.819, 40, 40);
  points.insert(points.end(), still.begin(), still.end());
  points.emplace_back(0.0, 0.0);
  points.emplace_back(710.0, 0.5);
  points.emplace_back(0.5, -360.0);
  points.emplace_back(std::numeric_limits<double>::quiet_NaN(), 1.0);
  for (int width : test::lane_widths()) {
    SCOPED_TRACE(width);
    ASSERT_TRUE(real::force_lane_width(width));
    expect_library_orbits(points, 32);
  }
  real::force_lane_width(0);
}

// Any number of points, the lanes left idle at the end included, and limits of one and below
// (the first iteration is always made).
TEST(CoshOrbits, AnyNumberOfPointsAndAnyLimit) {
  const std::vector<C> all = grid(-0.2, 0.1, -1.0, -0.7, 6, 6);
  for (std::size_t n : {1u, 2u, 3u, 5u, 7u, 49u}) {
    SCOPED_TRACE(n);
    expect_library_orbits(std::vector<C>(all.begin(), all.begin() + n), 32);
  }
  for (std::int16_t limit : {0, -3, 2, 100}) {
    SCOPED_TRACE(limit);
    expect_library_orbits(all, limit);
  }
  Iterate untouched{-7, 1.5, 2.5};
  cosh_points(all.data(), 0, 32, &untouched);
  EXPECT_EQ(untouched.count, -7);
}

}  // namespace
}  // namespace vf
