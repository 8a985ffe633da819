// The 80-bit extended format's arithmetic, the same on every target: a 64-bit significand,
// rounded to nearest, ties to even, with the format's exponent range (results beyond it become
// infinite; below its normal range they keep fewer bits, as the format's subnormals do).
//
// `extended` is the type the pictures compute in. On x86, whose long double is that format, it
// is long double; elsewhere (64-bit ARM's and WebAssembly's long double has a 113-bit
// significand, which rounds differently, and is slow) it is SoftExtended below, a software
// form on 64-bit integers that gives the same results bit for bit. The software form is built
// on every target, so that x86 can check it against the format itself.
#pragma once

#include <cfloat>
#include <cstdint>
#include <type_traits>

namespace vf {

class SoftExtended;
SoftExtended soft_add(SoftExtended a, SoftExtended b);
SoftExtended soft_mul(SoftExtended a, SoftExtended b);
SoftExtended soft_div(SoftExtended a, SoftExtended b);
SoftExtended soft_mul_float(float a, SoftExtended b);

// A value: (-1)^negative * significand * 2^(exponent - 63). A finite non-zero value has the
// significand's top bit set (a value of the format's subnormal range too: it is held normalised,
// and rounded to the subnormal grid where it is made). Zero has a zero significand and
// kZeroExponent; infinities and NaNs have kSpecialExponent, an infinity with the top bit alone.
class SoftExtended {
 public:
  static constexpr std::int32_t kMaxExponent = 16383;  // of the largest finite values
  static constexpr std::int32_t kMinNormal = -16382;   // of the least normal value
  static constexpr std::int32_t kZeroExponent = -65536;
  static constexpr std::int32_t kSpecialExponent = 65536;
  static constexpr std::uint64_t kTop = std::uint64_t{1} << 63;

  std::uint64_t significand = 0;
  std::int32_t exponent = kZeroExponent;
  bool negative = false;

  constexpr SoftExtended() = default;
  constexpr SoftExtended(std::uint64_t s, std::int32_t e, bool neg)
      : significand(s), exponent(e), negative(neg) {}

  // Exact conversions, as loading a value into the format is.
  [[gnu::always_inline]] constexpr SoftExtended(
      double v) {  // NOLINT: implicit, as long double's is
    const auto bits = __builtin_bit_cast(std::uint64_t, v);
    negative = (bits >> 63) != 0;
    const auto biased = static_cast<std::int32_t>((bits >> 52) & 0x7ff);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased != 0 && biased != 0x7ff) {
      significand = (fraction | std::uint64_t{1} << 52) << 11;
      exponent = biased - 1023;
    } else {
      from_unusual(fraction << 11, biased == 0, -1074 - 11);
    }
  }
  [[gnu::always_inline]] constexpr SoftExtended(float v) {  // NOLINT
    const auto bits = __builtin_bit_cast(std::uint32_t, v);
    negative = (bits >> 31) != 0;
    const auto biased = static_cast<std::int32_t>((bits >> 23) & 0xff);
    const std::uint64_t fraction = bits & ((std::uint32_t{1} << 23) - 1);
    if (biased != 0 && biased != 0xff) {
      significand = (fraction | std::uint64_t{1} << 23) << 40;
      exponent = biased - 127;
    } else {
      from_unusual(fraction << 40, biased == 0, -149 - 40);
    }
  }
  constexpr SoftExtended(int v) : SoftExtended(static_cast<long long>(v)) {}   // NOLINT
  constexpr SoftExtended(long v) : SoftExtended(static_cast<long long>(v)) {}  // NOLINT
  constexpr SoftExtended(unsigned v)
      : SoftExtended(static_cast<unsigned long long>(v)) {}  // NOLINT
  constexpr SoftExtended(unsigned long v)                    // NOLINT
      : SoftExtended(static_cast<unsigned long long>(v)) {}
  constexpr SoftExtended(long long v) {  // NOLINT
    negative = v < 0;
    from_magnitude(negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v));
  }
  constexpr SoftExtended(unsigned long long v) { from_magnitude(v); }  // NOLINT
  // From this target's long double, rounded to the format where it has more bits (for tests and
  // the targets' own values; nothing that draws uses it).
  SoftExtended(long double v);  // NOLINT

  // Correctly rounded conversions, each straight from the 64-bit significand (a float is not
  // made through a double, which could round twice).
  explicit operator double() const;
  explicit operator float() const;
  explicit operator long double() const;

  bool is_nan() const { return exponent == kSpecialExponent && significand != kTop; }
  bool is_finite() const { return exponent != kSpecialExponent; }
  // Zero, infinity or NaN.
  bool is_special() const { return exponent == kZeroExponent || exponent == kSpecialExponent; }
  // Whether a or b is, in one comparison each: a finite non-zero value's exponent lies strictly
  // between the two special ones.
  static bool either_special(SoftExtended a, SoftExtended b) {
    constexpr auto inside = static_cast<std::uint32_t>(kSpecialExponent - kZeroExponent - 1);
    return (static_cast<std::uint32_t>(a.exponent - kZeroExponent - 1) >= inside) |
           (static_cast<std::uint32_t>(b.exponent - kZeroExponent - 1) >= inside);
  }

  [[gnu::always_inline]] friend SoftExtended operator-(SoftExtended a) {
    a.negative = !a.negative;
    return a;
  }
  [[gnu::always_inline]] friend SoftExtended operator+(SoftExtended a, SoftExtended b) {
    return soft_add(a, b);
  }
  [[gnu::always_inline]] friend SoftExtended operator-(SoftExtended a, SoftExtended b) {
    return soft_add(a, -b);
  }
  [[gnu::always_inline]] friend SoftExtended operator*(SoftExtended a, SoftExtended b) {
    return soft_mul(a, b);
  }
  // A float has 24 significant bits: its product with a value takes two 64-bit products where
  // two full significands take four (see soft_mul_float). Only for a float itself: a double or
  // an integer would become a float on the way (a standard conversion beats the constructor).
  template <class F>
  requires std::is_same_v<F, float>
  [[gnu::always_inline]] friend SoftExtended operator*(F a, SoftExtended b) {
    return soft_mul_float(a, b);
  }
  template <class F>
  requires std::is_same_v<F, float>
  [[gnu::always_inline]] friend SoftExtended operator*(SoftExtended a, F b) {
    return soft_mul_float(b, a);
  }
  [[gnu::always_inline]] friend SoftExtended operator/(SoftExtended a, SoftExtended b) {
    return soft_div(a, b);
  }
  SoftExtended& operator+=(SoftExtended b) { return *this = *this + b; }
  SoftExtended& operator-=(SoftExtended b) { return *this = *this - b; }
  SoftExtended& operator*=(SoftExtended b) { return *this = *this * b; }
  SoftExtended& operator/=(SoftExtended b) { return *this = *this / b; }

  // IEEE comparisons: NaN is unordered (every one false but !=), -0 equals +0.
  [[gnu::always_inline]] friend bool operator<(SoftExtended a, SoftExtended b) {
    if (a.is_nan() || b.is_nan()) return false;
    if (a.negative != b.negative) return a.negative && (a.significand | b.significand) != 0;
    return a.negative ? magnitude_below(b, a) : magnitude_below(a, b);
  }
  [[gnu::always_inline]] friend bool operator>(SoftExtended a, SoftExtended b) { return b < a; }
  [[gnu::always_inline]] friend bool operator<=(SoftExtended a, SoftExtended b) {
    return !a.is_nan() && !b.is_nan() && !(b < a);
  }
  [[gnu::always_inline]] friend bool operator>=(SoftExtended a, SoftExtended b) { return b <= a; }
  [[gnu::always_inline]] friend bool operator==(SoftExtended a, SoftExtended b) {
    if (a.is_nan() || b.is_nan()) return false;
    if ((a.significand | b.significand) == 0) return true;
    return a.negative == b.negative && a.exponent == b.exponent && a.significand == b.significand;
  }
  [[gnu::always_inline]] friend bool operator!=(SoftExtended a, SoftExtended b) {
    return !(a == b);
  }

  static bool magnitude_below(SoftExtended a, SoftExtended b) {  // neither NaN
    return a.exponent != b.exponent ? a.exponent < b.exponent : a.significand < b.significand;
  }

 private:
  constexpr void from_magnitude(std::uint64_t m) {
    if (m == 0) return;
    const int up = __builtin_clzll(m);
    significand = m << up;
    exponent = 63 - up;
  }
  // A zero or subnormal (`small`, value fraction * 2^last_place), or an infinity or NaN.
  constexpr void from_unusual(std::uint64_t fraction, bool small, std::int32_t last_place) {
    if (small) {
      if (fraction == 0) return;  // zero
      const int up = __builtin_clzll(fraction);
      significand = fraction << up;
      exponent = last_place + 63 - up;
    } else {
      exponent = kSpecialExponent;
      significand = kTop | fraction | (fraction != 0 ? kTop >> 1 : 0);  // a NaN becomes quiet
    }
  }
};

// The truncation toward zero of v's whole part, its low 16 bits as a signed number (false for a
// non-finite v, `out` kept): to_int16's rule, in the software form.
inline bool soft_to_int16(SoftExtended v, std::int16_t& out);

// ---------------------------------------------------------------------------------------------
// The operations, inline where the pictures' loops call them (always: a call passes the values
// through memory, and the loops' operations are few and short).

namespace soft_detail {

// hi:lo = a * b.
inline void multiply(std::uint64_t a, std::uint64_t b, std::uint64_t& hi, std::uint64_t& lo) {
#if defined(__SIZEOF_INT128__) && !defined(__wasm__)
  const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
  hi = static_cast<std::uint64_t>(p >> 64);
  lo = static_cast<std::uint64_t>(p);
#else
  // WebAssembly has no high half of a product: four 32-bit products, as a library call would
  // make them, without the call's full 128-bit multiply.
  const std::uint64_t al = a & 0xffffffff, ah = a >> 32, bl = b & 0xffffffff, bh = b >> 32;
  const std::uint64_t ll = al * bl, lh = al * bh, hl = ah * bl, hh = ah * bh;
  const std::uint64_t middle = (ll >> 32) + (lh & 0xffffffff) + (hl & 0xffffffff);
  lo = (middle << 32) | (ll & 0xffffffff);
  hi = hh + (lh >> 32) + (hl >> 32) + (middle >> 32);
#endif
}

// The value hi:lo * 2^(exponent - 127) (hi's top bit set) rounded to the format; `lo` carries
// everything below the significand's last place (its last bit may stand for bits beyond it).
SoftExtended rounded_outside(bool negative, std::uint64_t hi, std::uint64_t lo,
                             std::int32_t exponent);
[[gnu::always_inline]] inline SoftExtended rounded(bool negative, std::uint64_t hi,
                                                   std::uint64_t lo, std::int32_t exponent) {
  if (exponent < SoftExtended::kMinNormal || exponent > SoftExtended::kMaxExponent) [[unlikely]]
    return rounded_outside(negative, hi, lo, exponent);
  constexpr std::uint64_t half = SoftExtended::kTop;
  const bool up = (lo > half) | ((lo == half) & (hi & 1));
  hi += up;
  if (hi == 0) [[unlikely]] {  // carried out to 2^64
    hi = SoftExtended::kTop;
    if (++exponent > SoftExtended::kMaxExponent)
      return {SoftExtended::kTop, SoftExtended::kSpecialExponent, negative};
  }
  return {hi, exponent, negative};
}

// The slow paths below take the values' fields one by one: a value passed whole goes through
// memory, and the inline operations would make its copy on their fast paths too.
// The operations where an operand is zero, infinite or NaN.
SoftExtended add_special(std::uint64_t a_significand, std::int32_t a_exponent, bool a_negative,
                         std::uint64_t b_significand, std::int32_t b_exponent, bool b_negative);
SoftExtended mul_special(std::uint64_t a_significand, std::int32_t a_exponent, bool a_negative,
                         std::uint64_t b_significand, std::int32_t b_exponent, bool b_negative);
// soft_mul(a, b) for a float a that is not normal or a special b.
SoftExtended mul_unusual_float(float a, std::uint64_t b_significand, std::int32_t b_exponent,
                               bool b_negative);
// To double or float where the result is not a normal one, or the value not finite and
// non-zero.
double to_double_outside(std::uint64_t significand, std::int32_t exponent, bool negative);
float to_float_outside(std::uint64_t significand, std::int32_t exponent, bool negative);

}  // namespace soft_detail

// Written without branches where the operands decide at random (which is larger, whether the
// signs agree): a mispredicted branch costs more than the few operations it would skip.
[[gnu::always_inline]] inline SoftExtended soft_add(SoftExtended a, SoftExtended b) {
  if (SoftExtended::either_special(a, b)) [[unlikely]]
    return soft_detail::add_special(a.significand, a.exponent, a.negative, b.significand,
                                    b.exponent, b.negative);
  const bool swap = SoftExtended::magnitude_below(a, b);
  const std::uint64_t large = swap ? b.significand : a.significand;
  const std::uint64_t small = swap ? a.significand : b.significand;
  const std::int32_t large_exponent = swap ? b.exponent : a.exponent;
  const bool negative = swap ? b.negative : a.negative;
  const bool subtract = a.negative != b.negative;
  // The smaller one 66 or more places down lies below a quarter of the larger's last place:
  // any such value gives the same rounded result, so the distance stops at 66.
  const std::int32_t gap = large_exponent - (swap ? a.exponent : b.exponent);
  const int apart = gap < 66 ? gap : 66;
  // The significands side by side in 128 bits, the larger's top at bit 126 so that a sum stays
  // in 128 bits. Up to 63 places down the smaller loses nothing; further down, what it loses is
  // kept as a sticky last bit.
  const std::uint64_t ahi = large >> 1, alo = large << 63;
  const bool near = apart < 64;
  const int far_shift = near ? 1 : apart - 63;  // 1 to 3
  std::uint64_t bhi = near ? (small >> apart) >> 1 : 0;
  std::uint64_t blo =
      near ? small << (63 - apart) : (small >> far_shift) | ((small << (64 - far_shift)) != 0);
  // A difference adds the two's complement.
  const std::uint64_t flip = 0 - static_cast<std::uint64_t>(subtract);
  blo = (blo ^ flip) + subtract;
  bhi = (bhi ^ flip) + (subtract & (blo == 0));
  std::uint64_t lo = alo + blo;
  std::uint64_t hi = ahi + bhi + (lo < alo);
  // Normalised to the top of 128 bits. The sticky bit only exists where the top has moved by at
  // most two places, so it stays far below the rounding place.
  std::int32_t exponent = large_exponent + 1;
  if (hi == 0) [[unlikely]] {
    if (lo == 0) return {};  // x - x is +0 when rounding to nearest
    hi = lo;
    lo = 0;
    exponent -= 64;
  }
  const int up = __builtin_clzll(hi);
  hi = (hi << up) | ((lo >> 1) >> (63 - up));
  lo <<= up;
  exponent -= up;
  return soft_detail::rounded(negative, hi, lo, exponent);
}

inline SoftExtended soft_sub(SoftExtended a, SoftExtended b) {
  return soft_add(a, -b);
}

[[gnu::always_inline]] inline SoftExtended soft_mul(SoftExtended a, SoftExtended b) {
  if (SoftExtended::either_special(a, b)) [[unlikely]]
    return soft_detail::mul_special(a.significand, a.exponent, a.negative, b.significand,
                                    b.exponent, b.negative);
  std::uint64_t hi, lo;
  soft_detail::multiply(a.significand, b.significand, hi, lo);
  std::int32_t exponent = a.exponent + b.exponent + 1;
  // The product of two significands in [2^63, 2^64) is at least 2^126: one place up or none
  // (without a branch, which would go either way at random).
  const std::uint64_t up = (hi >> 63) ^ 1;
  hi = (hi << up) | ((lo >> 63) & up);
  lo <<= up;
  exponent -= static_cast<std::int32_t>(up);
  return soft_detail::rounded(a.negative != b.negative, hi, lo, exponent);
}

// soft_mul(a, b) for a float a. A normal float's significand is A * 2^40 with A below 2^24, so
// the 128-bit product of the significands is (A * b's) * 2^40, an 88-bit product A * b's made
// of A times each 32-bit half of b's.
[[gnu::always_inline]] inline SoftExtended soft_mul_float(float a, SoftExtended b) {
  const auto bits = __builtin_bit_cast(std::uint32_t, a);
  const auto biased = static_cast<std::int32_t>((bits >> 23) & 0xff);
  if ((static_cast<std::uint32_t>(biased - 1) >= 0xfe) | b.is_special()) [[unlikely]]
    return soft_detail::mul_unusual_float(a, b.significand, b.exponent, b.negative);
  const std::uint64_t whole = (bits & 0x7fffff) | 0x800000;
  const std::uint64_t upper = whole * (b.significand >> 32);         // below 2^56
  const std::uint64_t lower = whole * (b.significand & 0xffffffff);  // below 2^56
  // The product (upper * 2^32 + lower) * 2^40 as hi:lo: hi its bits from 2^24 up.
  std::uint64_t hi = (upper << 8) + (lower >> 24);
  std::uint64_t lo = lower << 40;
  std::int32_t exponent = (biased - 127) + b.exponent + 1;
  const std::uint64_t up = (hi >> 63) ^ 1;
  hi = (hi << up) | ((lo >> 63) & up);
  lo <<= up;
  exponent -= static_cast<std::int32_t>(up);
  return soft_detail::rounded((bits >> 31) != b.negative, hi, lo, exponent);
}

[[gnu::always_inline]] inline SoftExtended::operator double() const {
  // Normal doubles: the top 53 bits, rounded by the 11 below; a carry out of the significand
  // runs into the exponent field, up to infinity.
  if (exponent >= -1022 && exponent <= 1023) {
    std::uint64_t kept = significand >> 11;
    const std::uint64_t rest = significand & 0x7ff;
    kept += rest > 0x400 || (rest == 0x400 && (kept & 1));
    const std::uint64_t bits = (static_cast<std::uint64_t>(negative) << 63) +
                               (static_cast<std::uint64_t>(exponent + 1022) << 52) + kept;
    return __builtin_bit_cast(double, bits);
  }
  return soft_detail::to_double_outside(significand, exponent, negative);
}

[[gnu::always_inline]] inline SoftExtended::operator float() const {
  if (exponent >= -126 && exponent <= 127) {  // the same for the top 24 bits
    std::uint64_t kept = significand >> 40;
    const std::uint64_t rest = significand & ((std::uint64_t{1} << 40) - 1),
                        half = std::uint64_t{1} << 39;
    kept += rest > half || (rest == half && (kept & 1));
    const std::uint64_t bits = (static_cast<std::uint64_t>(negative) << 31) +
                               (static_cast<std::uint64_t>(exponent + 126) << 23) + kept;
    return __builtin_bit_cast(float, static_cast<std::uint32_t>(bits));
  }
  return soft_detail::to_float_outside(significand, exponent, negative);
}

[[gnu::always_inline]] inline bool soft_to_int16(SoftExtended v, std::int16_t& out) {
  if (!v.is_finite()) return false;
  std::uint64_t low = 0;  // the whole part's magnitude, modulo 2^16
  if (v.exponent >= 0 && v.exponent <= 63)
    low = v.significand >> (63 - v.exponent);
  else if (v.exponent > 63 && v.exponent - 63 < 16)
    low = v.significand << (v.exponent - 63);
  if (v.negative) low = 0 - low;
  out = static_cast<std::int16_t>(static_cast<std::uint16_t>(low));
  return true;
}

// soft_to_int16(x * z + d). The sum is first made in double: it lies within 6 units of its last
// place of the exact sum (its operands' roundings, the product's and the sum's), and the extended
// result far closer. Where the truncations of the two ends of a wider margin around it agree, the
// extended result lies between them and truncates alike; elsewhere (near a whole number, beyond
// 2^52, not finite) the extended operations decide.
namespace soft_detail {
// The truncation of product + offset, where its double sum and a margin around it decide it.
[[gnu::always_inline]] inline bool truncation_if_certain(double product, double offset,
                                                         std::int16_t& out) {
  const double sum = product + offset;
  const double margin = (__builtin_fabs(product) + __builtin_fabs(offset)) * 0x1p-49;
  const double low = sum - margin, high = sum + margin;
  if (low > -0x1p52 && high < 0x1p52) {  // (false for NaN)
    const auto whole = static_cast<std::int64_t>(low);
    if (whole == static_cast<std::int64_t>(high)) {
      out = static_cast<std::int16_t>(static_cast<std::uint16_t>(whole));
      return true;
    }
  }
  return false;
}
}  // namespace soft_detail

// (z_double and d_double are z and d rounded to double, which a view made once can hold.)
[[gnu::always_inline]] inline bool soft_to_int16_of_sum(SoftExtended x, SoftExtended z,
                                                        double z_double, SoftExtended d,
                                                        double d_double, std::int16_t& out) {
  if (soft_detail::truncation_if_certain(static_cast<double>(x) * z_double, d_double, out))
    return true;
  return soft_to_int16(soft_add(soft_mul(x, z), d), out);
}
[[gnu::always_inline]] inline bool soft_to_int16_of_sum(SoftExtended x, SoftExtended z,
                                                        SoftExtended d, std::int16_t& out) {
  return soft_to_int16_of_sum(x, z, static_cast<double>(z), d, static_cast<double>(d), out);
}
// The same for a view of doubles, which need no conversion but in the rare exact case.
[[gnu::always_inline]] inline bool soft_to_int16_of_sum(SoftExtended x, double z, double d,
                                                        std::int16_t& out) {
  if (soft_detail::truncation_if_certain(static_cast<double>(x) * z, d, out)) return true;
  return soft_to_int16(soft_add(soft_mul(x, SoftExtended(z)), SoftExtended(d)), out);
}

namespace soft_detail {

// hi + lo = a + b exactly, hi the rounded sum.
[[gnu::always_inline]] inline void two_sum(double a, double b, double& hi, double& lo) {
  hi = a + b;
  const double b_part = hi - a;
  lo = (a - (hi - b_part)) + (b - b_part);
}

// The double v holds, when it holds one (zero, or of magnitude 2^-800 to 2^800, which no product
// with a float takes out of the normal doubles).
[[gnu::always_inline]] inline bool moderate_double(SoftExtended v, double& out) {
  if (v.exponent == SoftExtended::kZeroExponent) {
    out = 0;
    return true;
  }
  if (v.exponent < -800 || v.exponent > 800 || (v.significand & 0x7ff) != 0) return false;
  out = __builtin_bit_cast(double, (static_cast<std::uint64_t>(v.negative) << 63) |
                                       (static_cast<std::uint64_t>(v.exponent + 1023) << 52) |
                                       ((v.significand >> 11) & ((std::uint64_t{1} << 52) - 1)));
  return true;
}

}  // namespace soft_detail

// static_cast<double>(a * x + b * y + e), the products and sums in the format: a map step of
// the generators whose orbit is kept in doubles. Where x and y are doubles, the exact value of
// a * x + b * y + e is found in doubles: each product as two exact ones (x split into its upper
// 29 significant bits and the rest, each times a float's 24), and their sum with e as hi + lo,
// exactly but for a part below 2^-100 of `size`, the sum of their magnitudes. The format's four
// roundings move its result by at most 3 * 2^-64 * size from the exact value; where that value,
// widened by more than that, lies strictly inside the interval of the values that round to hi,
// the result rounded to double is hi. Elsewhere (near a tie between two doubles, out of the
// range, a zero sum) the format's operations decide.
[[gnu::always_inline]] inline double soft_affine_to_double(float a, SoftExtended x, float b,
                                                           SoftExtended y, float e) {
  double xd, yd;
  if (soft_detail::moderate_double(x, xd) && soft_detail::moderate_double(y, yd)) {
    constexpr std::uint64_t lower_bits = (std::uint64_t{1} << 24) - 1;
    const double xh =
        __builtin_bit_cast(double, __builtin_bit_cast(std::uint64_t, xd) & ~lower_bits);
    const double yh =
        __builtin_bit_cast(double, __builtin_bit_cast(std::uint64_t, yd) & ~lower_bits);
    const double ad = a, bd = b, ed = e;
    const double p1 = ad * xh, p2 = ad * (xd - xh), p3 = bd * yh, p4 = bd * (yd - yh);
    const double size =
        ((__builtin_fabs(p1) + __builtin_fabs(p2)) + (__builtin_fabs(p3) + __builtin_fabs(p4))) +
        __builtin_fabs(ed);
    double h, r1, r2, r3, r4, hi, lo;
    soft_detail::two_sum(p1, p3, h, r1);
    soft_detail::two_sum(h, p2, h, r2);
    soft_detail::two_sum(h, p4, h, r3);
    soft_detail::two_sum(h, ed, h, r4);
    soft_detail::two_sum(h, (r1 + r2) + (r3 + r4), hi, lo);
    const double magnitude = __builtin_fabs(hi);
    if (size < 0x1p900 && magnitude > 0x1p-900) {  // (false for NaN)
      // The neighbour of hi on lo's side: one step of its bits, away from zero where lo has
      // hi's sign.
      const auto hi_bits = __builtin_bit_cast(std::uint64_t, hi);
      const bool away = (hi < 0) == (lo < 0);
      const double neighbour = __builtin_bit_cast(double, away ? hi_bits + 1 : hi_bits - 1);
      const double half_gap = __builtin_fabs(neighbour - hi) * 0.5;
      if (__builtin_fabs(lo) + size * 0x1p-61 < half_gap) return hi;
    }
  }
  return static_cast<double>(a * x + b * y + e);
}

// v < d, v > d and v >= d for a double d, exactly, without the format's comparison where v
// rounded to double decides: rounding to nearest is monotone and d is a double, so v >= d rounds
// to a value >= d and v <= d to one <= d. Only a v that rounds to d itself is compared in the
// format. (A NaN on either side is unequal and fails the double comparison, as it fails the
// exact one.)
[[gnu::always_inline]] inline bool soft_less_than(SoftExtended v, double d) {
  const double r = static_cast<double>(v);
  return r != d ? r < d : v < SoftExtended(d);
}
[[gnu::always_inline]] inline bool soft_greater_than(SoftExtended v, double d) {
  const double r = static_cast<double>(v);
  return r != d ? r > d : v > SoftExtended(d);
}
[[gnu::always_inline]] inline bool soft_at_least(SoftExtended v, double d) {
  const double r = static_cast<double>(v);
  return r != d ? r > d : v >= SoftExtended(d);
}

// Whether long double is the 80-bit extended format on this target.
inline constexpr bool kLongDoubleIsExtended = LDBL_MANT_DIG == 64;

// The type the pictures compute in. (VF_SOFT_EXTENDED takes the software form where long double
// would do, to check the pictures drawn with it against the format's own.)
#if LDBL_MANT_DIG == 64 && !defined(VF_SOFT_EXTENDED)
#define VF_EXTENDED_IS_LONG_DOUBLE 1
using extended = long double;
#else
using extended = SoftExtended;
#endif

// The explorers' extended-precision steps, each rounded to double where it is stored.
// (high - low) / cells.
double extended_step(double low, double high, std::int16_t cells);
// low + cell * step.
double extended_coordinate(double low, double step, std::int16_t cell);
// low + index * step / parts: a point between those of the cells.
double extended_coordinate(double low, double step, int index, int parts);
// Whether x² < bound and whether x² + y² > bound, with the squares and the sum in extended
// precision.
bool extended_square_below(double x, double bound);
bool extended_squares_above(double x, double y, double bound);

// extended_step and extended_coordinate in the software form, on every target.
double soft_step(double low, double high, std::int16_t cells);
double soft_coordinate(double low, double step, std::int16_t cell);

}  // namespace vf
