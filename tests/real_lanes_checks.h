// The lanes of the real functions against their one-value functions over random arguments in
// the ranges the pictures use, for every lane width this processor has: shared by
// real_functions_test (a million arguments) and real_lanes_check (as many as asked for).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "dos/numeric.h"
#include "dos/real_functions.h"

namespace vf::test {

// The lane widths this processor has.
inline std::vector<int> lane_widths() {
  std::vector<int> widths;
  for (int w : {1, 2, 4, 8})
    if (real::force_lane_width(w)) widths.push_back(w);
  real::force_lane_width(0);
  return widths;
}

// Arguments as the cosh lanes meet them: mostly parts of iterates and points near the views
// (|x| < 30), and magnitudes over every scale up to the bound where the complex functions scale
// (709), of either sign.
class LaneArguments {
 public:
  explicit LaneArguments(std::uint64_t seed) : rng_(seed) {}
  double next() {
    if (pick_(rng_) < 0.75) return near_(rng_);
    const double v = std::exp2(scale_(rng_)) * 709 / 1024;
    return pick_(rng_) < 0.5 ? -v : v;
  }

 private:
  std::mt19937_64 rng_;
  std::uniform_real_distribution<double> pick_{0.0, 1.0}, near_{-30.0, 30.0}, scale_{-60.0, 10.0};
};

struct LaneMismatch {
  int width;
  const char* function;
  double argument, lane, one;
};

// Compares every width's lanes, one function at a time and paired, with the one-value functions
// over `count` arguments; returns the first mismatches (at most `most`).
inline std::vector<LaneMismatch> compare_lanes(std::int64_t count, std::uint64_t seed,
                                               std::size_t most = 8) {
  std::vector<LaneMismatch> wrong;
  const auto same = [](double a, double b) {
    return double_bits(a) == double_bits(b) || (std::isnan(a) && std::isnan(b));
  };
  for (int width : lane_widths()) {
    real::force_lane_width(width);
    LaneArguments args(seed);
    constexpr int n = real::kLanes;
    double x[n], s[n], c[n], sh[n], ch[n];
    // The paired call takes four orders of the same arguments, so that each of its results has
    // to come from its own argument and function.
    const auto order = [](int array, int k) {
      const int from[4] = {k, n - 1 - k, (k + 1) % n, (k + 3) % n};
      return from[array];
    };
    double ordered[4][n];
    real::PairedLanes paired;
    for (std::int64_t done = 0; done < count; done += n) {
      for (double& v : x) v = args.next();
      real::sincos_lanes(x, s, c);
      real::sinh_lanes(x, sh);
      real::cosh_lanes(x, ch);
      for (int a = 0; a < 4; ++a)
        for (int k = 0; k < n; ++k) ordered[a][k] = x[order(a, k)];
      real::paired_lanes(ordered[0], ordered[1], ordered[2], ordered[3], paired);
      real::SinCos one[n];
      double one_sinh[n], one_cosh[n];
      for (int k = 0; k < n; ++k) {
        one[k] = real::sincos(x[k]);
        one_sinh[k] = real::sinh(x[k]);
        one_cosh[k] = real::cosh(x[k]);
      }
      for (int k = 0; k < n; ++k) {
        const int c0 = order(0, k), c1 = order(1, k), h0 = order(2, k), h1 = order(3, k);
        const struct {
          const char* name;
          int argument;
          double lane, one;
        } pairs[] = {{"sincos (sine)", k, s[k], one[k].sin},
                     {"sincos (cosine)", k, c[k], one[k].cos},
                     {"sinh", k, sh[k], one_sinh[k]},
                     {"cosh", k, ch[k], one_cosh[k]},
                     {"paired sine 0", c0, paired.sin[0][k], one[c0].sin},
                     {"paired cosine 0", c0, paired.cos[0][k], one[c0].cos},
                     {"paired sine 1", c1, paired.sin[1][k], one[c1].sin},
                     {"paired cosine 1", c1, paired.cos[1][k], one[c1].cos},
                     {"paired sinh 0", h0, paired.sinh[0][k], one_sinh[h0]},
                     {"paired cosh 0", h0, paired.cosh[0][k], one_cosh[h0]},
                     {"paired sinh 1", h1, paired.sinh[1][k], one_sinh[h1]},
                     {"paired cosh 1", h1, paired.cosh[1][k], one_cosh[h1]}};
        for (const auto& p : pairs)
          if (!same(p.lane, p.one) && wrong.size() < most)
            wrong.push_back({width, p.name, x[p.argument], p.lane, p.one});
      }
    }
  }
  real::force_lane_width(0);
  return wrong;
}

inline std::string describe(const LaneMismatch& m) {
  char text[160];
  std::snprintf(text, sizeof text, "%d lanes, %s(%a): %a, one value %a", m.width, m.function,
                m.argument, m.lane, m.one);
  return text;
}

}  // namespace vf::test
