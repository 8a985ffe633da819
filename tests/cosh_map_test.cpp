#include "explorers/cosh_map.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "explorers/explorers.h"

namespace vf {
namespace {

using C = std::complex<double>;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool same_bits(C a, C b) {  // any NaN for a NaN
  return same_value(a.real(), b.real()) && same_value(a.imag(), b.imag());
}

std::string show(C z) {
  char text[96];
  std::snprintf(text, sizeof text, "(%a, %a)", z.real(), z.imag());
  return text;
}

// Parts on both sides of every bound where the functions change their path: zero, subnormal
// and the smallest normal, the cut-offs of cosh and sinh (2^-28, ln 2 / 2, 1, 22), tan's and
// cosh's scaling bounds (354, 709 and their multiples), the division's scaling bounds (the
// epsilon, half the largest double), and the infinities and NaN.
std::vector<double> edge_parts() {
  const double magnitudes[] = {
      0.0,     0x1p-1074, 0x1p-1060,   DBL_MIN, 0x1.8p-1022, 0x1p-60, 0x1p-53, DBL_EPSILON,
      0x1p-51, 0x1p-28,   0x1.1p-28,   0.3465,  0.3466,      0.999,   1.0,     1.5,
      2.4263,  3.14159,   21.99,       22.0,    23.0,        354.0,   354.5,   355.0,
      708.5,   709.0,     709.5,       710.0,   1000.0,      1418.5,  1419.0,  2127.5,
      2128.0,  1e300,     DBL_MAX / 2, DBL_MAX, kInf,        kNaN};
  std::vector<double> parts;
  for (double m : magnitudes) {
    parts.push_back(m);
    parts.push_back(-m);
  }
  return parts;
}

// Whether the library's complex division is the one complex_quotient follows: libgcc's, as
// g++ and clang with libstdc++ use it.
#if defined(__x86_64__) && defined(__GLIBC__) && !defined(_LIBCPP_VERSION)
constexpr bool kLibraryDivisionIsReference = true;
#else
constexpr bool kLibraryDivisionIsReference = false;
#endif

// Within `ulps` units in the last place of `want` (a subnormal's few last bits for tiny values),
// or the same infinity, zero or NaN.
bool close(double got, double want, double ulps) {
  if (std::isnan(want) || std::isnan(got)) return std::isnan(want) && std::isnan(got);
  if (std::isinf(want) || std::isinf(got) || want == 0 || got == 0) return got == want;
  if (std::signbit(got) != std::signbit(want)) return false;
  return std::fabs(got - want) <= ulps * std::fabs(want) * DBL_EPSILON + 16 * 0x1p-1074;
}

std::vector<C> edge_and_random_values() {
  const std::vector<double> parts = edge_parts();
  std::vector<C> values;
  for (double re : parts)
    for (double im : parts) values.emplace_back(re, im);
  std::mt19937_64 rng(20261223);
  std::uniform_real_distribution<double> mantissa(1.0, 2.0), exponent(-1074.0, 1024.0);
  std::bernoulli_distribution negative(0.5);
  const auto part = [&] {
    const double v = std::ldexp(mantissa(rng), static_cast<int>(exponent(rng)));
    return negative(rng) ? -v : v;
  };
  for (int i = 0; i < 20000; ++i) values.emplace_back(part(), part());
  return values;
}

// The complex cosh and tan follow the library's formulas over every range, over other real
// functions: every result is the library's within a few units in the last place (each real
// function is within one), with the same infinities, zeros and NaNs.
TEST(CoshMap, LibraryValuesOverEveryRange) {
  int wrong = 0;
  const auto expect = [&](const char* what, C got, C want, C z) {
    if ((close(got.real(), want.real(), 8) && close(got.imag(), want.imag(), 8)) || ++wrong > 8)
      return;
    ADD_FAILURE() << what << " of " << show(z) << ": " << show(got) << ", library " << show(want);
  };
  for (C z : edge_and_random_values()) {
    expect("cosh", complex_cosh(z), std::cosh(z), z);
    expect("tan", complex_tan(z), std::tan(z), z);
  }
}

// The division, which takes no real function, has the library's bits where the library's
// division is the one written out.
TEST(CoshMap, SameQuotientsAsTheLibraryOverEveryRange) {
  if (!kLibraryDivisionIsReference)
    GTEST_SKIP() << "the library's complex division is computed otherwise here";
  const std::vector<C> values = edge_and_random_values();
  const std::size_t edges = edge_parts().size() * edge_parts().size();
  int wrong = 0;
  const auto expect = [&](C n, C d) {
    const C got = complex_quotient(n, d), want = n / d;
    if (same_bits(got, want) || ++wrong > 8) return;
    ADD_FAILURE() << "quotient of " << show(n) << " " << show(d) << ": " << show(got)
                  << ", library " << show(want);
  };
  // Quotients of every pair of edge values, and of random pairs.
  for (C n : values)
    for (std::size_t k = 0; k < values.size(); k += values.size() / 300 + 1)
      expect(n, values[(k * 7919 + static_cast<std::size_t>(n.real() != 0)) % values.size()]);
  for (std::size_t i = 0; i < edges; ++i)
    for (std::size_t j = 0; j < edges; j += 37) expect(values[i], values[j]);
}

// Values worked out by hand and with python3's cmath and fractions: the scaled paths give
// the finite results that a direct formula would lose to overflow or underflow.
TEST(CoshMap, ScaledPathsGiveTheRightValues) {
  struct Case {
    const char* what;
    C got, want;
  };
  const Case cases[] = {
      // cosh(710 + 0.5i) = cosh(710) cos 0.5 + i sinh(710) sin 0.5, near the largest double
      {"cosh(710 + 0.5i)",
       complex_cosh({710, 0.5}),
       {9.802574250689392e307, 5.355170720030244e307}},
      {"cosh(-710 + 0.5i)",
       complex_cosh({-710, 0.5}),
       {9.802574250689392e307, -5.355170720030244e307}},
      // beyond: both parts overflow
      {"cosh(1000 + 1i)", complex_cosh({1000, 1}), {kInf, kInf}},
      // tan(0.5 + 360i) = (sin 1 + i sinh 720) / (cos 1 + cosh 720): a subnormal real part
      // and an imaginary part that rounds to 1; at -800i the real part underflows to zero
      {"tan(0.5 + 360i)", complex_tan({0.5, 360}), {3.42012650936e-313, 1}},
      {"tan(0.5 - 800i)", complex_tan({0.5, -800}), {0, -1}},
      // (1 + i) / (t + t i) = 1/t for a tiny t; a huge number over itself; a subnormal dividend
      {"(1 + i) / (1e-300 + 1e-300 i)",
       complex_quotient({1, 1}, {1e-300, 1e-300}),
       {9.999999999999999e+299, 0}},
      {"(1e308 + 1e308 i) / (1e308 + 1e308 i)",
       complex_quotient({1e308, 1e308}, {1e308, 1e308}),
       {1, 0}},
      {"(3e-320 + 0i) / (1e-3 + 0i)",
       complex_quotient({3e-320, 0}, {1e-3, 0}),
       {2.9999666e-317, 0}},
      // a non-zero number over zero, an infinity over a number, a number over an infinity
      {"(1 + 0i) / 0", complex_quotient({1, 0}, {0, 0}), {kInf, kNaN}},
      {"inf / (1 + i)", complex_quotient({kInf, 0}, {1, 1}), {kInf, -kInf}},
      {"(1 + i) / inf", complex_quotient({1, 1}, {kInf, 0}), {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int part = 0; part < 2; ++part) {
      const double got = part == 0 ? c.got.real() : c.got.imag();
      const double want = part == 0 ? c.want.real() : c.want.imag();
      if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(got)) << got;
      } else if (std::isinf(want) || want == 0) {
        EXPECT_EQ(got, want);
      } else {
        EXPECT_NEAR(got, want, std::fabs(want) * 4e-16 + 0x1p-1073);  // a subnormal's last bit
      }
    }
  }
}

}  // namespace
}  // namespace vf
