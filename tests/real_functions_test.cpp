#include "dos/real_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <random>

#include "dos/numeric.h"
#include "explorers/cosh_map.h"
#include "generators/complex_maps.h"
#include "generators/hoppy_map.h"
#include "tests/real_lanes_checks.h"

#ifdef VF_HAVE_MPFR
#include <mpfr.h>
#endif

namespace vf {
namespace {

// Every lane width gives the one-value functions' bits over a million arguments in the ranges
// the pictures use (real_lanes_check runs as many as asked for).
TEST(RealFunctions, LanesGiveTheOneValueBits) {
  for (const auto& m : test::compare_lanes(1000000, 20261227)) ADD_FAILURE() << test::describe(m);
}

// Widths 1 and the machine's own can be forced, others not; 0 gives the first-use choice back.
TEST(RealFunctions, TheLaneWidthCanBeForced) {
  const int own = real::lane_width();
  EXPECT_TRUE(own == 1 || own == 2 || own == 4 || own == 8) << own;
  EXPECT_TRUE(real::force_lane_width(1));
  EXPECT_EQ(real::lane_width(), 1);
  for (int width : {3, 16, -1}) {
    EXPECT_FALSE(real::force_lane_width(width)) << width;
    EXPECT_EQ(real::lane_width(), 1);
  }
  EXPECT_TRUE(real::force_lane_width(own));
  EXPECT_EQ(real::lane_width(), own);
  EXPECT_TRUE(real::force_lane_width(0));
  EXPECT_EQ(real::lane_width(), own);
#if defined(__x86_64__)
  EXPECT_GE(own, 2);  // SSE2 at least
  if (__builtin_cpu_supports("avx512f")) {
    EXPECT_EQ(own, 8);
  }
#endif
}

std::uint64_t bits(double v) {
  return double_bits(v);
}

// The first whole number from `from` on whose sincos differs from sin or cos in the last bit.
int sincos_differs_from(int from, bool sine) {
  for (int n = from;; ++n) {
    const real::SinCos sc = real::sincos(n);
    if (sine ? bits(sc.sin) != bits(real::sin(n)) : bits(sc.cos) != bits(real::cos(n))) return n;
  }
}

// sincos is a function of its own: the explorers' complex functions take it, the generators
// take sin and cos, at arguments where the two differ.
TEST(RealFunctions, WhichOperationTakesSincos) {
  const int n_sin = sincos_differs_from(1, true), n_cos = sincos_differs_from(1, false);
  ASSERT_LT(n_sin, 1000);
  ASSERT_LT(n_cos, 1000);
  // The explorer: cosh(x + iy) = cosh x cos y + i sinh x sin y, with sincos(y).
  for (int n : {n_sin, n_cos}) {
    const real::SinCos sc = real::sincos(n);
    const std::complex<double> got = complex_cosh({0.75, static_cast<double>(n)});
    EXPECT_EQ(bits(got.real()), bits(real::cosh(0.75) * sc.cos)) << n;
    EXPECT_EQ(bits(got.imag()), bits(real::sinh(0.75) * sc.sin)) << n;
  }
  // The hopalong generator's tables and zappo's shift exp(b) = e^re (cos im + i sin im).
  EXPECT_EQ(bits(hop::whole_sin(n_sin)), bits(real::sin(n_sin)));
  EXPECT_EQ(bits(hop::whole_cos(n_cos)), bits(real::cos(n_cos)));
  for (int n : {n_sin, n_cos}) {
    const std::complex<double> shift = zappo_shift(2, {0.5, static_cast<double>(n)});
    EXPECT_EQ(bits(shift.real()), bits(real::exp(0.5) * real::cos(n))) << n;
    EXPECT_EQ(bits(shift.imag()), bits(real::exp(0.5) * real::sin(n))) << n;
  }
}

// A few values whose bits are known by hand: exact results, the specials, and e, whose exact
// value 0x1.5bf0a8b1457695355f...p+1 lies between two doubles that both are within one ulp.
TEST(RealFunctions, KnownValues) {
  EXPECT_EQ(real::sin(0.0), 0.0);
  EXPECT_TRUE(std::signbit(real::sin(-0.0)));
  EXPECT_EQ(real::cos(0.0), 1.0);
  EXPECT_EQ(real::exp(0.0), 1.0);
  const double e = real::exp(1.0);
  EXPECT_TRUE(e == 0x1.5bf0a8b145769p+1 || e == 0x1.5bf0a8b14576ap+1) << e;
  EXPECT_EQ(real::expm1(0x1p-60), 0x1p-60);
  EXPECT_EQ(real::cosh(0.0), 1.0);
  EXPECT_EQ(real::sinh(-0.0), -0.0);
  EXPECT_EQ(real::tan(0.0), 0.0);
  EXPECT_EQ(real::sin(0x1p-1074), 0x1p-1074);
  EXPECT_TRUE(std::isnan(real::sin(INFINITY)));
  EXPECT_EQ(real::exp(-INFINITY), 0.0);
  EXPECT_EQ(real::cosh(800.0), INFINITY);
  const real::SinCos sc = real::sincos(0.0);
  EXPECT_EQ(sc.sin, 0.0);
  EXPECT_EQ(sc.cos, 1.0);
}

#ifdef VF_HAVE_MPFR
// |got - exact| in units of the exact value's last place (subnormal places below 2^-1022).
double ulps_off(double got, mpfr_t exact) {
  mpfr_t diff;
  mpfr_init2(diff, 300);
  mpfr_set_d(diff, got, MPFR_RNDN);
  mpfr_sub(diff, diff, exact, MPFR_RNDN);
  mpfr_abs(diff, diff, MPFR_RNDN);
  const long e = mpfr_zero_p(exact) ? -1073 : std::max<long>(mpfr_get_exp(exact), -1021);
  mpfr_mul_2si(diff, diff, 53 - e, MPFR_RNDN);
  const double off = mpfr_get_d(diff, MPFR_RNDN);
  mpfr_clear(diff);
  return off;
}

// Within the library's promise of one ulp of the exact values, on a sample over the ranges the
// pictures use.
TEST(RealFunctions, WithinOneUlpOfTheExactValues) {
  using Exact = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
  struct Function {
    const char* name;
    double (*ours)(double);
    Exact exact;
    double low, high;
  };
  const Function functions[] = {
      {"sin", real::sin, mpfr_sin, -30, 30},
      {"cos", real::cos, mpfr_cos, -30, 30},
      {"sincos (sine)", [](double x) { return real::sincos(x).sin; }, mpfr_sin, -30, 30},
      {"sincos (cosine)", [](double x) { return real::sincos(x).cos; }, mpfr_cos, -30, 30},
      {"tan", real::tan, mpfr_tan, -30, 30},
      {"exp", real::exp, mpfr_exp, -700, 700},
      {"expm1", real::expm1, mpfr_expm1, -40, 700},
      {"sinh", real::sinh, mpfr_sinh, -709, 709},
      {"cosh", real::cosh, mpfr_cosh, -709, 709},
  };
  std::mt19937_64 rng(20261228);
  mpfr_t x, y;
  mpfr_init2(x, 53);
  mpfr_init2(y, 300);
  for (const Function& f : functions) {
    std::uniform_real_distribution<double> wide(f.low, f.high), near(-1, 1);
    double worst = 0, at = 0;
    for (int i = 0; i < 20000; ++i) {
      const double v = i % 4 == 0 ? near(rng) * std::exp2(-(i % 50)) : wide(rng);
      mpfr_set_d(x, v, MPFR_RNDN);
      f.exact(y, x, MPFR_RNDN);
      const double off = ulps_off(f.ours(v), y);
      if (off > worst) {
        worst = off;
        at = v;
      }
    }
    EXPECT_LE(worst, 1.0) << f.name << " at " << at;
  }
  mpfr_clear(x);
  mpfr_clear(y);
}
#endif

}  // namespace
}  // namespace vf
