#include "explorers/cosh_map.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "dos/real_functions.h"

namespace vf {
namespace {

using C = std::complex<double>;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The sine and cosine that the complex functions take: one sincos, and the argument itself and 1
// at and below the smallest normal magnitude.
void circular(double x, double& s, double& c) {
  if (std::fabs(x) > DBL_MIN) {
    const real::SinCos r = real::sincos(x);
    s = r.sin;
    c = r.cos;
  } else {
    s = x;
    c = 1;
  }
}

// The largest whole number whose exp does not overflow, and half of it (truncated).
constexpr double kExpLimit = 709;      // (int)(1023 ln 2)
constexpr double kHalfExpLimit = 354;  // (int)(1023 ln 2 / 2)

}  // namespace

C complex_cosh(C z) {
  const double x = z.real(), y = z.imag();
  double s, c;
  if (std::isfinite(x)) {
    if (!std::isfinite(y)) return {y - y, x == 0 ? 0.0 : kNaN};
    circular(y, s, c);
    if (std::fabs(x) <= kExpLimit) return {real::cosh(x) * c, real::sinh(x) * s};
    // cosh x and sinh x overflow while their products with cos y and sin y may not: exp |x|
    // is taken as up to three factors exp(709) and what remains.
    const double e = real::exp(kExpLimit);
    double rest = std::fabs(x) - kExpLimit;
    if (std::signbit(x)) s = -s;
    s *= e / 2;
    c *= e / 2;
    if (rest > kExpLimit) {
      rest -= kExpLimit;
      s *= e;
      c *= e;
    }
    if (rest > kExpLimit) return {DBL_MAX * c, DBL_MAX * s};
    const double f = real::exp(rest);
    return {f * c, f * s};
  }
  if (std::isinf(x)) {
    if (std::isfinite(y) && y != 0) {
      circular(y, s, c);
      return {std::copysign(kInf, c), std::copysign(kInf, s) * std::copysign(1.0, x)};
    }
    if (y == 0) return {kInf, y * std::copysign(1.0, x)};
    return {kInf, y - y};
  }
  return {kNaN, y == 0 ? y : kNaN};
}

C complex_tan(C z) {
  const double x = z.real(), y = z.imag();
  double s, c;
  if (!std::isfinite(x) || !std::isfinite(y)) {
    if (std::isinf(y)) {
      double re = std::copysign(0.0, x);
      if (std::isfinite(x) && std::fabs(x) > 1) {
        const real::SinCos r = real::sincos(x);
        re = std::copysign(0.0, r.sin * r.cos);
      }
      return {re, std::copysign(1.0, y)};
    }
    if (x == 0) return z;
    return {kNaN, y == 0 ? y : kNaN};
  }
  circular(x, s, c);
  if (std::fabs(y) > kHalfExpLimit) {
    // The imaginary part rounds to ±1; the real part is 4 sin x cos x / exp(2 |y|), divided in
    // two steps so that no intermediate overflows.
    const double e = real::exp(2 * kHalfExpLimit);
    const double rest = std::fabs(y) - kHalfExpLimit;
    double re = 4 * s * c;
    re /= e;
    re /= rest > kHalfExpLimit ? e : real::exp(2 * rest);
    return {re, std::copysign(1.0, y)};
  }
  double sh = y, ch = 1;
  if (std::fabs(y) > DBL_MIN) {
    sh = real::sinh(y);
    ch = real::cosh(y);
  }
  // sinh² y is left out of the denominator where it is below the last bit of cos² x.
  const double den = std::fabs(sh) > std::fabs(c) * DBL_EPSILON ? c * c + sh * sh : c * c;
  return {s * c / den, sh * ch / den};
}

C complex_quotient(C n, C d) {
  double a = n.real(), b = n.imag(), c = d.real(), e = d.imag();
  constexpr double kBig = DBL_MAX / 2;
  constexpr double kUp = 1 / DBL_EPSILON;  // scales tiny parts up
  constexpr double kMaxScalable = kBig * DBL_EPSILON;
  const auto scale = [&](double by) {
    a *= by;
    b *= by;
    c *= by;
    e *= by;
  };
  // Halves everything when the divisor's larger part is huge; scales everything up when it is
  // tiny, or when a part of the dividend is subnormal and nothing would overflow.
  const auto prepare = [&](const double& larger) {  // larger: c or e itself
    if (std::fabs(larger) >= kBig) {
      a /= 2;
      b /= 2;
      c /= 2;
      e /= 2;
    }
    if (std::fabs(larger) < DBL_EPSILON)
      scale(kUp);
    else if ((std::fabs(a) < DBL_MIN && std::fabs(b) < kMaxScalable &&
              std::fabs(larger) < kMaxScalable) ||
             (std::fabs(b) < DBL_MIN && std::fabs(a) < kMaxScalable &&
              std::fabs(larger) < kMaxScalable))
      scale(kUp);
  };
  double x, y;
  if (std::fabs(c) < std::fabs(e)) {
    prepare(e);
    const double ratio = c / e;
    const double denom = c * ratio + e;
    if (std::fabs(ratio) > DBL_MIN) {
      x = (a * ratio + b) / denom;
      y = (b * ratio - a) / denom;
    } else {  // a subnormal ratio would lose bits: divide first
      x = (c * (a / e) + b) / denom;
      y = (c * (b / e) - a) / denom;
    }
  } else {
    prepare(c);
    const double ratio = e / c;
    const double denom = e * ratio + c;
    if (std::fabs(ratio) > DBL_MIN) {
      x = (b * ratio + a) / denom;
      y = (b - a * ratio) / denom;
    } else {
      x = (a + e * (b / c)) / denom;
      y = (b - e * (a / c)) / denom;
    }
  }
  if (std::isnan(x) && std::isnan(y)) {
    // The quotients that came out NaN + NaN i but have a value: a non-zero number over zero,
    // an infinity over a finite number, a finite number over an infinity.
    if (c == 0 && e == 0 && (!std::isnan(a) || !std::isnan(b))) {
      x = std::copysign(kInf, c) * a;
      y = std::copysign(kInf, c) * b;
    } else if ((std::isinf(a) || std::isinf(b)) && std::isfinite(c) && std::isfinite(e)) {
      a = std::copysign(std::isinf(a) ? 1.0 : 0.0, a);
      b = std::copysign(std::isinf(b) ? 1.0 : 0.0, b);
      x = kInf * (a * c + b * e);
      y = kInf * (b * c - a * e);
    } else if ((std::isinf(c) || std::isinf(e)) && std::isfinite(a) && std::isfinite(b)) {
      c = std::copysign(std::isinf(c) ? 1.0 : 0.0, c);
      e = std::copysign(std::isinf(e) ? 1.0 : 0.0, e);
      x = 0.0 * (a * c + b * e);
      y = 0.0 * (b * c - a * e);
    }
  }
  return {x, y};
}

C cosh_step(C z, C c) {
  const C q = complex_quotient(complex_cosh({z.real() + c.real(), z.imag() + c.imag()}),
                               complex_tan({z.real() - c.real(), z.imag() - c.imag()}));
  return {q.real() + c.real(), q.imag() + c.imag()};
}

}  // namespace vf
