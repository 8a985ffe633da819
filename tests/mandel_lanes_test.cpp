// The Mandelbrot iteration in lanes against the one-point iteration, over every pixel of whole
// views, and the colour's plot test against the sums of squares in extended precision.
#include "explorers/mandel_lanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "dos/extended.h"
#include "explorers/explorers.h"
#include "tests/explorer_checks.h"

namespace vf {
namespace {

bool same(double a, double b) {
  // NaNs are alike whatever their payload: nothing reads it.
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) ||
         (std::isnan(a) && std::isnan(b));
}

struct View {
  const char* name;
  int width, height;
  double xmin, xmax, ymin, ymax;
  bool not_finite = false;  // the view is there for its iterates that are not finite
};

// The views whose every pixel the lanes are held against.
std::vector<View> whole_views() {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  return {
      {"first view", 640, 480, -2.7, 1.7, -2.0, 2.0},
      {"first view", 1920, 1080, -2.7, 1.7, -2.0, 2.0},
      {"first view", 643, 401, -2.7, 1.7, -2.0, 2.0},
      {"seahorse valley", 640, 480, -0.76, -0.73, 0.09, 0.12},
      {"deep zoom", 640, 480, -0.743643888, -0.743643886, 0.131825903, 0.131825905},
      {"steps below one unit", 640, 480, 0.25, 0.25 + 1e-14, -1e-14, 1e-14},
      {"escape circle", 640, 480, -4.5, 4.5, -4.5, 4.5},
      {"mirrored", 640, 480, 1.7, -2.7, 2.0, -2.0},
      {"far outside", 640, 480, 100, 200, -300, -100},
      {"sums overflow", 640, 480, 1e154, 1e155, -1e155, 1e155},
      {"whole range", 640, 480, -1.7e308, 1.7e308, -1.7e308, 1.7e308},
      // An iterate is not finite only where the point is not: a finite point's first iterate is
      // the point, which either escapes or keeps the next iterates finite.
      {"infinite step", 640, 480, -inf, inf, -1, 1, true},
      {"NaN corner", 640, 480, nan, 1, 0, 1, true},
  };
}

// Every pixel of each view, the columns cut into pieces of 1 to 9 rows so that every way of
// filling the lanes comes up: the lanes give the count and both parts of the last iterate that
// the one-point iteration gives.
TEST(MandelLanes, SameEndsAsOnePointOverWholeViews) {
  if (!mandel_lanes_available()) GTEST_SKIP() << "no AVX2 on this processor";
  for (const View& v : whole_views()) {
    const test::Plane plane{v.xmin, v.xmax, v.ymin, v.ymax, v.width - 1, v.height - 21};
    std::vector<double> im;
    for (int row = 0; row <= plane.maxrow; ++row) im.push_back(plane.point(0, row).imag());
    std::vector<Iterate> lanes(im.size());
    long long mismatches = 0, not_finite = 0;
    for (int col = 0; col <= plane.maxcol; ++col) {
      const double re = plane.point(col, 0).real();
      for (std::size_t r = 0, piece = 1 + col % 9; r < im.size(); r += piece)
        ASSERT_TRUE(mandel_column_lanes(re, im.data() + r, std::min(piece, im.size() - r), 32,
                                        lanes.data() + r));
      for (std::size_t r = 0; r < im.size(); ++r) {
        const Iterate want = mandel_point({re, im[r]}, 32);
        if (!std::isfinite(want.x) || !std::isfinite(want.y)) ++not_finite;
        if (lanes[r].count != want.count || !same(lanes[r].x, want.x) ||
            !same(lanes[r].y, want.y)) {
          if (++mismatches <= 3) {
            ADD_FAILURE() << v.name << " " << v.width << "x" << v.height << ": pixel (" << col
                          << ", " << r << ") gives " << lanes[r].count << " " << lanes[r].x << " "
                          << lanes[r].y << ", one point " << want.count << " " << want.x << " "
                          << want.y;
          }
        }
      }
    }
    EXPECT_EQ(mismatches, 0) << v.name;
    if (v.not_finite) {
      EXPECT_GT(not_finite, 0) << v.name;
    }
  }
}

// Other limits than the explorer's: one iteration only, and many.
TEST(MandelLanes, AnyIterationLimit) {
  if (!mandel_lanes_available()) GTEST_SKIP() << "no AVX2 on this processor";
  const test::Plane plane{-2.7, 1.7, -2.0, 2.0, 99, 79};
  std::vector<double> im;
  for (int row = 0; row <= plane.maxrow; ++row) im.push_back(plane.point(0, row).imag());
  std::vector<Iterate> lanes(im.size());
  for (std::int16_t limit : {1, 2, 1000}) {
    for (int col = 0; col <= plane.maxcol; ++col) {
      const double re = plane.point(col, 0).real();
      ASSERT_TRUE(mandel_column_lanes(re, im.data(), im.size(), limit, lanes.data()));
      for (std::size_t r = 0; r < im.size(); ++r) {
        const Iterate want = mandel_point({re, im[r]}, limit);
        ASSERT_EQ(lanes[r].count, want.count) << limit << " " << col << " " << r;
        ASSERT_TRUE(same(lanes[r].x, want.x) && same(lanes[r].y, want.y))
            << limit << " " << col << " " << r;
      }
    }
  }
}

// Last iterates on and next to the circle of radius 4 and the lines x = ±4 and y = ±4.
std::vector<std::pair<double, double>> near_circle_ends() {
  std::mt19937_64 gen(2024);
  std::uniform_real_distribution<double> turn(0, 6.283185307179586), part(-6, 6);
  std::vector<std::pair<double, double>> ends;
  for (int k = 0; k < 200000; ++k) {
    const double t = turn(gen);
    double x = 4 * std::cos(t), y = 4 * std::sin(t);
    for (int step = 0; step < 4; ++step) {
      ends.emplace_back(x, y);
      x = std::nextafter(x, k % 2 ? 0.0 : 8.0 * x);
      y = std::nextafter(y, k % 3 ? 0.0 : 8.0 * y);
    }
  }
  for (double edge : {4.0, -4.0}) {
    const double below = std::nextafter(edge, 0.0), above = std::nextafter(edge, 2 * edge);
    for (double p : {edge, below, above})
      for (int k = 0; k < 1000; ++k) {
        ends.emplace_back(p, part(gen));
        ends.emplace_back(part(gen), p);
      }
  }
  return ends;
}

// The colours in the wide lanes, down columns and along rows cut into pieces of 1 to 100
// points (fewer points than lanes, and many more), against the one-point colour of every pixel
// of the views, at the explorer's limit and at others: limits that are multiples of the lanes'
// steps between harvests (8, 32, 200) and limits that are not (1, 4, 33).
TEST(MandelColourLanes, SameColoursAsOnePointOverWholeViews) {
  std::int8_t probe;
  const double zero = 0;
  if (!mandel_colour_lanes(0, &zero, 1, 32, false, &probe)) GTEST_SKIP() << "no AVX-512 here";
  for (const View& v : whole_views()) {
    const test::Plane plane{v.xmin, v.xmax, v.ymin, v.ymax, v.width - 1, v.height - 21};
    std::vector<double> re, im;
    for (int col = 0; col <= plane.maxcol; ++col) re.push_back(plane.point(col, 0).real());
    for (int row = 0; row <= plane.maxrow; ++row) im.push_back(plane.point(0, row).imag());
    for (const std::int16_t limit : {32, 1, 4, 8, 33, 200}) {
      if (limit != 32 && v.width != 640) continue;
      long long mismatches = 0;
      const auto expect_colours = [&](bool row, std::size_t line, const std::vector<double>& along,
                                      double fixed) {
        std::vector<std::int8_t> got(along.size(), 99);
        for (std::size_t i = 0, piece = 1 + line * 37 % 100; i < along.size(); i += piece)
          ASSERT_TRUE(mandel_colour_lanes(fixed, along.data() + i,
                                          std::min(piece, along.size() - i), limit, row,
                                          got.data() + i));
        for (std::size_t i = 0; i < along.size(); ++i) {
          const std::complex<double> c =
              row ? std::complex<double>(along[i], fixed) : std::complex<double>(fixed, along[i]);
          const auto want = static_cast<std::int8_t>(mandel_colour(mandel_point(c, limit)));
          if (got[i] != want && ++mismatches <= 3)
            ADD_FAILURE() << v.name << " " << v.width << "x" << v.height << " limit " << limit
                          << (row ? " row " : " column ") << line << " at " << i << ": "
                          << int(got[i]) << ", one point " << int(want);
        }
      };
      for (std::size_t col = 0; col < re.size(); ++col) expect_colours(false, col, im, re[col]);
      for (std::size_t row = 0; row < im.size(); ++row) expect_colours(true, row, re, im[row]);
      EXPECT_EQ(mismatches, 0) << v.name << " limit " << limit;
    }
  }
  // Points on and next to the circle of radius 4 end at their first iterate, the point itself:
  // there the plot test is decided on the extended sums.
  long long mismatches = 0;
  for (const auto& [x, y] : near_circle_ends()) {
    std::int8_t got = 99;
    ASSERT_TRUE(mandel_colour_lanes(y, &x, 1, 32, true, &got));
    const auto want = static_cast<std::int8_t>(mandel_colour(mandel_point({x, y}, 32)));
    if (got != want && ++mismatches <= 3)
      ADD_FAILURE() << std::hexfloat << x << ", " << y << ": " << int(got) << ", one point "
                    << int(want);
  }
  EXPECT_EQ(mismatches, 0);
}

// The plot test as documented: x² + y² > 16 and (x² < 16 or y² < 16), in extended precision.
// In the 80-bit extended format (the software form where long double is not it, checked against
// exact rationals in extended_test.cpp).
bool plotted(double x, double y) {
  const extended x2 = extended(x) * x;
  const extended y2 = extended(y) * y;
  return x2 + y2 > 16 && (x2 < 16 || y2 < 16);
}

// Last iterates on and next to the circle of radius 4, where the sum of squares rounded to
// double can fall on the other side of 16 than the extended sum, and next to the lines x = ±4
// and y = ±4: the colour's plot test decides as the extended sums do. The set holds points where
// a test made in double alone would decide otherwise.
TEST(MandelColour, PlotTestDecidesAsExtendedSumsNearTheCircle) {
  const std::vector<std::pair<double, double>> ends = near_circle_ends();
  int double_alone_differs = 0, mismatches = 0;
  for (const auto& [x, y] : ends) {
    const bool want = plotted(x, y);
    if ((x * x + y * y > 16 && (x * x < 16 || y * y < 16)) != want) ++double_alone_differs;
    if ((mandel_colour({9, x, y}) >= 0) != want && ++mismatches <= 3)
      ADD_FAILURE() << std::hexfloat << x << ", " << y;
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(double_alone_differs, 0);
}

}  // namespace
}  // namespace vf
