// Numeric conventions shared by every screen: extended-precision constants and the one
// conversion from a real to a 16-bit screen integer.
#pragma once

#include <cmath>
#include <cstdint>

#include "dos/extended.h"

// Inlined always where the software form computes: a call passes its values through memory,
// and the drawing loops make one at every point. (The x87 build leaves it to the compiler.)
#ifdef VF_EXTENDED_IS_LONG_DOUBLE
#define VF_INLINE_WITH_SOFT inline
#else
#define VF_INLINE_WITH_SOFT [[gnu::always_inline]] inline
#endif

namespace vf {

// The bits of a double and back (std::bit_cast, which not every C++ library the program is built
// with has yet).
constexpr std::uint64_t double_bits(double v) {
  return __builtin_bit_cast(std::uint64_t, v);
}
constexpr double double_from_bits(std::uint64_t b) {
  return __builtin_bit_cast(double, b);
}

// A double constant widened exactly, for expressions evaluated in extended precision.
// (A literal such as 0.9L is a different number from the double 0.9.)
constexpr extended ext(double v) {
  return v;
}

// Real to 16-bit int: truncate toward zero, then keep the low 16 bits as a signed number, so a
// coordinate beyond -32768..32767 wraps. A non-finite value is not converted: false, `out` kept.
inline bool to_int16(extended v, std::int16_t& out) {
#ifdef VF_EXTENDED_IS_LONG_DOUBLE
  // Nearly every value met is below 2^62 in magnitude: it converts exactly to a 64-bit integer
  // (truncated toward zero) whose low 16 bits are the wrapped result. Non-finite values fail
  // both comparisons and take the general route.
  if (v > -ext(0x1p62) && v < ext(0x1p62)) {
    out = static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::int64_t>(v)));
    return true;
  }
  if (!std::isfinite(v)) return false;
  const long double wrapped = std::fmod(std::trunc(v), 65536.0L);  // exact, in (-65536, 65536)
  out = static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::int32_t>(wrapped)));
  return true;
#else
  return soft_to_int16(v, out);
#endif
}

// to_int16(x * z + d), the product and the sum in extended precision: a point's screen
// coordinate.
[[gnu::always_inline]] inline bool to_int16_of_sum(extended x, extended z, extended d,
                                                   std::int16_t& out) {
#ifdef VF_EXTENDED_IS_LONG_DOUBLE
  return to_int16(x * z + d, out);
#else
  return soft_to_int16_of_sum(x, z, d, out);
#endif
}

// static_cast<double>(a * x + b * y + e), the products and sums in extended precision: a map
// step whose result is stored as a double.
[[gnu::always_inline]] inline double affine_to_double(float a, extended x, float b, extended y,
                                                      float e) {
#ifdef VF_EXTENDED_IS_LONG_DOUBLE
  return static_cast<double>(a * x + b * y + e);
#else
  return soft_affine_to_double(a, x, b, y, e);
#endif
}

// v < d, v > d and v >= d for a d stored as a double (a bound), exactly.
inline bool less_than(extended v, double d) {
#ifdef VF_EXTENDED_IS_LONG_DOUBLE
  return v < d;
#else
  return soft_less_than(v, d);
#endif
}
inline bool greater_than(extended v, double d) {
#ifdef VF_EXTENDED_IS_LONG_DOUBLE
  return v > d;
#else
  return soft_greater_than(v, d);
#endif
}
inline bool at_least(extended v, double d) {
#ifdef VF_EXTENDED_IS_LONG_DOUBLE
  return v >= d;
#else
  return soft_at_least(v, d);
#endif
}

// For a value that must become an integer whatever it is: a non-finite value gives -32768, the
// "integer indefinite" that the x87 stores for it.
inline std::int16_t trunc16(extended v) {
  std::int16_t r = INT16_MIN;
  to_int16(v, r);
  return r;
}

}  // namespace vf
