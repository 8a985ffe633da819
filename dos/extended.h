// The explorers' extended-precision arithmetic, the same on every target: the operations are
// those of the 80-bit extended format (a 64-bit significand, rounded to nearest, ties to even)
// and the results are rounded once more to double where they are stored. On x86, whose long
// double is that format, long double computes them; elsewhere (64-bit ARM's and WebAssembly's
// long double has a 113-bit significand, which rounds differently) a small exact software form
// below does, with the same results bit for bit.
#pragma once

#include <cfloat>
#include <cstdint>

namespace vf {

// (high - low) / cells, in extended precision, rounded to double.
double extended_step(double low, double high, std::int16_t cells);
// low + cell * step, in extended precision, rounded to double.
double extended_coordinate(double low, double step, std::int16_t cell);
// Whether x² < bound and whether x² + y² > bound, with the squares and the sum in extended
// precision (bound a whole number below 2^53).
bool extended_square_below(double x, double bound);
bool extended_squares_above(double x, double y, double bound);

// The software form: a finite non-zero value is (-1)^negative * significand * 2^exponent with the
// significand's top bit set. Zero, infinities and NaN are kept as the double they came from (the
// explorers' operands are doubles and small integers, so no extended result overflows or goes
// subnormal: only a non-finite or zero operand gives a special result).
struct SoftExtended {
  enum class Kind : std::uint8_t { finite, special } kind;
  bool negative;
  std::int32_t exponent;
  std::uint64_t significand;
  double special;  // the zero, infinity or NaN, for Kind::special
};

SoftExtended soft_from(double v);
SoftExtended soft_add(SoftExtended a, SoftExtended b);
SoftExtended soft_sub(SoftExtended a, SoftExtended b);
SoftExtended soft_mul(SoftExtended a, SoftExtended b);
SoftExtended soft_div(SoftExtended a, SoftExtended b);
double soft_to_double(SoftExtended a);
// a < b, false where either is NaN.
bool soft_less(SoftExtended a, SoftExtended b);
// extended_step and extended_coordinate in the software form (on every target).
double soft_step(double low, double high, std::int16_t cells);
double soft_coordinate(double low, double step, std::int16_t cell);

// Whether this target's long double is the 80-bit extended format.
inline constexpr bool kLongDoubleIsExtended = LDBL_MANT_DIG == 64;

}  // namespace vf
