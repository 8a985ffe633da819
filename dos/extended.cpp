#include "dos/extended.h"

#include <cmath>
#include <utility>

namespace vf {
namespace {

#ifdef __SIZEOF_INT128__
using Wide = unsigned __int128;

SoftExtended special(double v) {
  return {SoftExtended::Kind::special, std::signbit(v), 0, 0, v};
}

int top_bit(Wide v) {  // v non-zero
  const auto high = static_cast<std::uint64_t>(v >> 64);
  return high ? 127 - __builtin_clzll(high) : 63 - __builtin_clzll(static_cast<std::uint64_t>(v));
}

// magnitude * 2^exponent rounded to a 64-bit significand, to nearest, ties to even; `sticky`
// stands for non-zero bits below the magnitude's last one (only where it has more than 64 bits).
SoftExtended rounded(bool negative, Wide magnitude, std::int32_t exponent, bool sticky) {
  const int top = top_bit(magnitude);
  if (top <= 63) {
    const int up = 63 - top;
    return {SoftExtended::Kind::finite, negative, exponent - up,
            static_cast<std::uint64_t>(magnitude << up), 0};
  }
  const int shift = top - 63;
  auto significand = static_cast<std::uint64_t>(magnitude >> shift);
  const Wide rest = magnitude & ((Wide{1} << shift) - 1), half = Wide{1} << (shift - 1);
  if (rest > half || (rest == half && (sticky || (significand & 1)))) {
    if (++significand == 0) {  // carried out: 2^64
      significand = std::uint64_t{1} << 63;
      ++exponent;
    }
  }
  return {SoftExtended::Kind::finite, negative, exponent + shift, significand, 0};
}

// A finite operand as it acts on a special one: its sign alone.
double sign_of(const SoftExtended& a) {
  return a.kind == SoftExtended::Kind::special ? a.special : (a.negative ? -1.0 : 1.0);
}

bool magnitude_below(const SoftExtended& a, const SoftExtended& b) {  // both finite
  return a.exponent != b.exponent ? a.exponent < b.exponent : a.significand < b.significand;
}
#endif

}  // namespace

#ifdef __SIZEOF_INT128__
SoftExtended soft_from(double v) {
  if (v == 0 || !std::isfinite(v)) return special(v);
  int e;
  const double m = std::frexp(std::fabs(v), &e);  // in [0.5, 1), exact
  const auto significand = static_cast<std::uint64_t>(std::ldexp(m, 64));
  return {SoftExtended::Kind::finite, std::signbit(v), e - 64, significand, 0};
}

SoftExtended soft_add(SoftExtended a, SoftExtended b) {
  using K = SoftExtended::Kind;
  if (a.kind == K::special && b.kind == K::special) return special(a.special + b.special);
  if (a.kind == K::special) return a.special == 0 ? b : a;
  if (b.kind == K::special) return b.special == 0 ? a : b;
  if (magnitude_below(a, b)) std::swap(a, b);
  // 62 spare bits below the larger significand; what the smaller loses beyond them is kept as a
  // sticky last bit, far below where the sum rounds.
  constexpr int kSpare = 62;
  const Wide larger = Wide{a.significand} << kSpare;
  Wide smaller = Wide{b.significand} << kSpare;
  const std::int64_t apart = std::int64_t{a.exponent} - b.exponent;
  if (apart >= 126) {
    smaller = 1;
  } else if (apart > 0) {
    const bool lost = (smaller & ((Wide{1} << apart) - 1)) != 0;
    smaller = (smaller >> apart) | Wide{lost};
  }
  if (a.negative == b.negative)
    return rounded(a.negative, larger + smaller, a.exponent - kSpare, false);
  const Wide difference = larger - smaller;
  if (difference == 0) return special(0.0);  // x + (-x) is +0 when rounding to nearest
  return rounded(a.negative, difference, a.exponent - kSpare, false);
}

SoftExtended soft_sub(SoftExtended a, SoftExtended b) {
  b.negative = !b.negative;
  b.special = -b.special;
  return soft_add(a, b);
}

SoftExtended soft_mul(SoftExtended a, SoftExtended b) {
  using K = SoftExtended::Kind;
  if (a.kind == K::special || b.kind == K::special) return special(sign_of(a) * sign_of(b));
  return rounded(a.negative != b.negative, Wide{a.significand} * b.significand,
                 a.exponent + b.exponent, false);
}

SoftExtended soft_div(SoftExtended a, SoftExtended b) {
  using K = SoftExtended::Kind;
  if (a.kind == K::special || b.kind == K::special) return special(sign_of(a) / sign_of(b));
  // The quotient of the significands with 8 more bits, and whether anything remains.
  const Wide numerator = Wide{a.significand} << 64;
  const Wide quotient = numerator / b.significand, rest = numerator % b.significand;
  const Wide more = (rest << 8) / b.significand, left = (rest << 8) % b.significand;
  return rounded(a.negative != b.negative, (quotient << 8) | more, a.exponent - b.exponent - 64 - 8,
                 left != 0);
}

double soft_to_double(SoftExtended a) {
  if (a.kind == SoftExtended::Kind::special) return a.special;
  // The value's binary exponent, and the exponent of a double's last place there (subnormal
  // doubles keep that of the smallest one).
  const std::int32_t top = a.exponent + 63;
  const std::int32_t last_place = top - 52 > -1074 ? top - 52 : -1074;
  const std::int32_t shift = last_place - a.exponent;  // at least 11
  double magnitude = 0;
  if (shift <= 65) {
    const Wide s = a.significand;
    auto kept = static_cast<std::uint64_t>(s >> shift);
    const Wide rest = s & ((Wide{1} << shift) - 1), half = Wide{1} << (shift - 1);
    if (rest > half || (rest == half && (kept & 1))) ++kept;
    magnitude = std::ldexp(static_cast<double>(kept), last_place);  // exact, or an overflow
  }
  return a.negative ? -magnitude : magnitude;
}

bool soft_less(SoftExtended a, SoftExtended b) {
  using K = SoftExtended::Kind;
  if (a.kind == K::special || b.kind == K::special) {
    if (a.kind == K::special && b.kind == K::special) return a.special < b.special;
    if (std::isnan(a.special) || std::isnan(b.special)) return false;
    // A finite non-zero value against a zero or an infinity: its sign places it.
    return a.kind == K::special ? a.special < sign_of(b) * (a.special == 0 ? 1 : 0.5)
                                : sign_of(a) * (b.special == 0 ? 1 : 0.5) < b.special;
  }
  if (a.negative != b.negative) return a.negative;
  return a.negative ? magnitude_below(b, a) : magnitude_below(a, b);
}

double soft_step(double low, double high, std::int16_t cells) {
  return soft_to_double(soft_div(soft_sub(soft_from(high), soft_from(low)), soft_from(cells)));
}
double soft_coordinate(double low, double step, std::int16_t cell) {
  return soft_to_double(soft_add(soft_from(low), soft_mul(soft_from(cell), soft_from(step))));
}
#else
// Without 128-bit integers (32-bit x86) the format itself: long double is extended there.
static_assert(LDBL_MANT_DIG == 64, "no software form for this target");
double soft_step(double low, double high, std::int16_t cells) {
  return static_cast<double>((static_cast<long double>(high) - low) / cells);
}
double soft_coordinate(double low, double step, std::int16_t cell) {
  return static_cast<double>(low + cell * static_cast<long double>(step));
}
#endif

#if LDBL_MANT_DIG == 64
double extended_step(double low, double high, std::int16_t cells) {
  return static_cast<double>((static_cast<long double>(high) - low) / cells);
}
double extended_coordinate(double low, double step, std::int16_t cell) {
  return static_cast<double>(low + cell * static_cast<long double>(step));
}
bool extended_square_below(double x, double bound) {
  return static_cast<long double>(x) * x < bound;
}
bool extended_squares_above(double x, double y, double bound) {
  return static_cast<long double>(x) * x + static_cast<long double>(y) * y > bound;
}
#else
double extended_step(double low, double high, std::int16_t cells) {
  return soft_step(low, high, cells);
}
double extended_coordinate(double low, double step, std::int16_t cell) {
  return soft_coordinate(low, step, cell);
}
bool extended_square_below(double x, double bound) {
  return soft_less(soft_mul(soft_from(x), soft_from(x)), soft_from(bound));
}
bool extended_squares_above(double x, double y, double bound) {
  const SoftExtended sum =
      soft_add(soft_mul(soft_from(x), soft_from(x)), soft_mul(soft_from(y), soft_from(y)));
  return soft_less(soft_from(bound), sum);
}
#endif

}  // namespace vf
