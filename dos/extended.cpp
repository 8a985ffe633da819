#include "dos/extended.h"

#include <cmath>

namespace vf {
namespace soft_detail {
namespace {

using S = SoftExtended;

constexpr S infinity(bool negative) {
  return {S::kTop, S::kSpecialExponent, negative};
}
constexpr S zero(bool negative) {
  return {0, S::kZeroExponent, negative};
}
// The format's default NaN, which an invalid operation gives.
constexpr S indefinite() {
  return {S::kTop | S::kTop >> 1, S::kSpecialExponent, true};
}

// The NaN an operation with a NaN operand gives: that operand, quiet; of two, the one with the
// larger significand.
S nan_of(S a, S b) {
  a.significand |= S::kTop >> 1;
  b.significand |= S::kTop >> 1;
  if (!a.is_nan()) return b;
  if (!b.is_nan()) return a;
  return b.significand > a.significand ? b : a;
}

// q = hi:lo / d and whether the remainder is above, at or below half of d (as `rest`: the part
// below q's last place, in rounded's terms). hi < d.
void divide(std::uint64_t hi, std::uint64_t lo, std::uint64_t d, std::uint64_t& q,
            std::uint64_t& rest) {
  std::uint64_t r;
  if ((d & 0xffffffff) == 0 && (lo & 0xffffffff) == 0) {
    // A divisor of 32 bits or fewer (whole numbers, floats): two 64-by-32-bit divisions.
    const std::uint64_t d32 = d >> 32;
    const std::uint64_t q1 = hi / d32, r1 = hi % d32;
    const std::uint64_t n0 = (r1 << 32) | (lo >> 32);
    q = (q1 << 32) | (n0 / d32);
    r = (n0 % d32) << 32;
  } else {
#ifdef __SIZEOF_INT128__
    const unsigned __int128 n = (static_cast<unsigned __int128>(hi) << 64) | lo;
    q = static_cast<std::uint64_t>(n / d);
    r = static_cast<std::uint64_t>(n % d);
#else
    // One bit at a time (32-bit x86, where the format itself computes the pictures).
    q = 0;
    r = hi;
    for (int i = 63; i >= 0; --i) {
      const bool carry = (r >> 63) != 0;
      r = (r << 1) | ((lo >> i) & 1);
      q <<= 1;
      if (carry || r >= d) {
        r -= d;
        q |= 1;
      }
    }
#endif
  }
  const std::uint64_t other = d - r;  // r < d: compare r with d / 2 without overflow
  rest = r > other ? S::kTop | 1 : r == other ? S::kTop : r != 0;
}

// `a` in a binary format of `fraction_bits` stored significand bits and `exponent_bits`
// exponent bits (double 52 and 11, float 23 and 8): its bits, correctly rounded.
std::uint64_t to_binary(S a, int fraction_bits, int exponent_bits) {
  const std::int32_t max_exponent = (1 << (exponent_bits - 1)) - 1, min_exponent = 1 - max_exponent;
  const std::uint64_t sign = static_cast<std::uint64_t>(a.negative)
                             << (fraction_bits + exponent_bits);
  const std::uint64_t infinite = ((std::uint64_t{1} << exponent_bits) - 1) << fraction_bits;
  if (a.exponent == S::kZeroExponent) return sign;
  if (a.exponent == S::kSpecialExponent) {
    if (a.significand == S::kTop) return sign | infinite;
    // A NaN: quiet, its payload kept as far as it goes.
    const std::uint64_t payload = (a.significand << 1) >> (64 - fraction_bits);
    return sign | infinite | payload | std::uint64_t{1} << (fraction_bits - 1);
  }
  if (a.exponent > max_exponent) return sign | infinite;
  // The bits below the result's last place: 63 - fraction_bits for a normal result, more for a
  // subnormal one.
  const std::int32_t below = a.exponent >= min_exponent ? 0 : min_exponent - a.exponent;
  const std::int64_t shift = std::int64_t{63} - fraction_bits + below;
  std::uint64_t kept = 0;
  if (shift == 64) {
    kept = a.significand > S::kTop;  // above half of the least subnormal (a tie gives zero)
  } else if (shift < 64) {
    kept = a.significand >> shift;
    const std::uint64_t rest = a.significand & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    kept += rest > half || (rest == half && (kept & 1));
  }
  // A normal result's leading bit adds one to its exponent field; a carry out of the
  // significand runs on into it, up to infinity.
  const std::uint64_t field = below ? 0 : static_cast<std::uint64_t>(a.exponent - min_exponent);
  return sign + (field << fraction_bits) + kept;
}

}  // namespace

S rounded_outside(bool negative, std::uint64_t hi, std::uint64_t lo, std::int32_t exponent) {
  if (exponent > S::kMaxExponent) return infinity(negative);
  // Below the normal range: rounded to the grid of the least subnormal, 2^(kMinNormal - 63),
  // which lies `drop` bits of hi:lo above its last one.
  const std::int64_t drop = std::int64_t{64} + (S::kMinNormal - exponent);
  std::uint64_t kept = 0;
  if (drop == 128) {
    kept = hi != S::kTop || lo != 0;  // above half of the least subnormal
  } else if (drop < 128) {
    const int s = static_cast<int>(drop - 64);  // 1 to 63
    kept = hi >> s;
    const std::uint64_t rest = hi & ((std::uint64_t{1} << s) - 1);
    const std::uint64_t half = std::uint64_t{1} << (s - 1);
    kept += rest > half || (rest == half && (lo != 0 || (kept & 1)));
  }
  if (kept == 0) return zero(negative);
  const int up = __builtin_clzll(kept);
  return {kept << up, S::kMinNormal - up, negative};
}

S add_special(std::uint64_t a_significand, std::int32_t a_exponent, bool a_negative,
              std::uint64_t b_significand, std::int32_t b_exponent, bool b_negative) {
  const S a(a_significand, a_exponent, a_negative), b(b_significand, b_exponent, b_negative);
  if (a.is_nan() || b.is_nan()) return nan_of(a, b);
  if (!a.is_finite()) return !b.is_finite() && a.negative != b.negative ? indefinite() : a;
  if (!b.is_finite()) return b;
  if (a.significand == 0 && b.significand == 0) return zero(a.negative && b.negative);
  return a.significand == 0 ? b : a;
}

S mul_special(std::uint64_t a_significand, std::int32_t a_exponent, bool a_negative,
              std::uint64_t b_significand, std::int32_t b_exponent, bool b_negative) {
  const S a(a_significand, a_exponent, a_negative), b(b_significand, b_exponent, b_negative);
  if (a.is_nan() || b.is_nan()) return nan_of(a, b);
  const bool negative = a.negative != b.negative;
  if (!a.is_finite() || !b.is_finite())
    return a.significand == 0 || b.significand == 0 ? indefinite() : infinity(negative);
  return zero(negative);
}

S mul_unusual_float(float a, std::uint64_t b_significand, std::int32_t b_exponent,
                    bool b_negative) {
  return soft_mul(S(a), S(b_significand, b_exponent, b_negative));
}

double to_double_outside(std::uint64_t significand, std::int32_t exponent, bool negative) {
  return __builtin_bit_cast(double, to_binary(S(significand, exponent, negative), 52, 11));
}
float to_float_outside(std::uint64_t significand, std::int32_t exponent, bool negative) {
  return __builtin_bit_cast(
      float, static_cast<std::uint32_t>(to_binary(S(significand, exponent, negative), 23, 8)));
}

}  // namespace soft_detail

using S = SoftExtended;

S soft_div(S a, S b) {
  const bool negative = a.negative != b.negative;
  if (a.is_special() || b.is_special()) [[unlikely]] {
    if (a.is_nan() || b.is_nan()) return soft_detail::nan_of(a, b);
    if (!a.is_finite())
      return !b.is_finite() ? soft_detail::indefinite() : soft_detail::infinity(negative);
    if (!b.is_finite()) return soft_detail::zero(negative);
    if (b.significand == 0)
      return a.significand == 0 ? soft_detail::indefinite() : soft_detail::infinity(negative);
    return soft_detail::zero(negative);
  }
  // The quotient of the significands as 64 bits with its top bit set: a's significand placed
  // 63 or 64 bits up.
  std::uint64_t hi, lo;
  std::int32_t exponent = a.exponent - b.exponent;
  if (a.significand >= b.significand) {
    hi = a.significand >> 1;
    lo = a.significand << 63;
  } else {
    hi = a.significand;
    lo = 0;
    --exponent;
  }
  std::uint64_t q, rest;
  soft_detail::divide(hi, lo, b.significand, q, rest);
  return soft_detail::rounded(negative, q, rest, exponent);
}

S::SoftExtended(long double v) {
  negative = std::signbit(v);
  if (v == 0) return;
  if (std::isnan(v)) {
    *this = soft_detail::indefinite();
    negative = std::signbit(v);
    return;
  }
  if (std::isinf(v)) {
    *this = soft_detail::infinity(negative);
    return;
  }
  int e;
  const long double m = std::frexp(std::fabs(v), &e);  // [0.5, 1)
  const long double whole = std::ldexp(m, 64);
  const long double top = std::floor(whole), below = std::ldexp(whole - top, 64);
  const auto hi = static_cast<std::uint64_t>(top);
  const auto lo_whole = std::floor(below);
  const std::uint64_t lo = static_cast<std::uint64_t>(lo_whole) | (below != lo_whole);
  *this = soft_detail::rounded(negative, hi, lo, e - 1);
}

S::operator long double() const {
  if (exponent == kZeroExponent) return negative ? -0.0L : 0.0L;
  if (exponent == kSpecialExponent) {
    const long double special = significand == kTop ? HUGE_VALL : NAN;
    return negative ? -special : special;
  }
  const long double magnitude = std::ldexp(static_cast<long double>(significand), exponent - 63);
  return negative ? -magnitude : magnitude;
}

namespace {
template <class E>
double step_in(double low, double high, std::int16_t cells) {
  return static_cast<double>((E(high) - E(low)) / E(cells));
}
template <class E>
double coordinate_in(double low, double step, std::int16_t cell) {
  return static_cast<double>(E(low) + E(cell) * E(step));
}
}  // namespace

double soft_step(double low, double high, std::int16_t cells) {
  return step_in<S>(low, high, cells);
}
double soft_coordinate(double low, double step, std::int16_t cell) {
  return coordinate_in<S>(low, step, cell);
}
double extended_step(double low, double high, std::int16_t cells) {
  return step_in<extended>(low, high, cells);
}
double extended_coordinate(double low, double step, std::int16_t cell) {
  return coordinate_in<extended>(low, step, cell);
}
double extended_coordinate(double low, double step, int index, int parts) {
  return static_cast<double>(low + extended(index) * step / parts);
}
bool extended_square_below(double x, double bound) {
  return extended(x) * x < bound;
}
bool extended_squares_above(double x, double y, double bound) {
  return extended(x) * x + extended(y) * y > bound;
}

}  // namespace vf
