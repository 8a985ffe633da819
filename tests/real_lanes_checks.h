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

// Compares every width's lanes with the one-value functions over `count` arguments; returns
// the first mismatches (at most `most`).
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
    for (std::int64_t done = 0; done < count; done += n) {
      for (double& v : x) v = args.next();
      real::sincos_lanes(x, s, c);
      real::sinh_lanes(x, sh);
      real::cosh_lanes(x, ch);
      for (int k = 0; k < n; ++k) {
        const real::SinCos one = real::sincos(x[k]);
        const struct {
          const char* name;
          double lane, one;
        } pairs[] = {{"sincos (sine)", s[k], one.sin},
                     {"sincos (cosine)", c[k], one.cos},
                     {"sinh", sh[k], real::sinh(x[k])},
                     {"cosh", ch[k], real::cosh(x[k])}};
        for (const auto& p : pairs)
          if (!same(p.lane, p.one) && wrong.size() < most)
            wrong.push_back({width, p.name, x[k], p.lane, p.one});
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
