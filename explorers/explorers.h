// The two escape-time explorers. Each keeps control until it returns the key that ended it.
// Beside them, the pure computation of one pixel of each, which the drawing and the threads
// that compute pixels ahead of it share.
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>

#include "dos/numeric.h"

namespace vf {

char mandel(char);
char cosh1(char);

// An explorer's view: its region and its mirror drawing (mult 2 while in force, else 1).
struct ExplorerRegion {
  double xmin, xmax, ymin, ymax;
  std::int16_t mult;
};
inline constexpr ExplorerRegion kMandelFirstView{-2.7, 1.7, -2.0, 2.0, 2};
inline constexpr ExplorerRegion kCoshFirstView{-3.0, 3.0, -3.0, 3.0, 2};
// The explorers taken up at a view, as at their restart point (the history runs the program
// again from there); mandel(c) is mandel_at(kMandelFirstView), cosh1 likewise.
char mandel_at(const ExplorerRegion& view);
char cosh1_at(const ExplorerRegion& view);

// The end of a point's iteration: how many iterations were made (1 to the limit) and the
// real and imaginary part of the last iterate.
struct Iterate {
  std::int16_t count;
  double x, y;
};

// The same real for the iteration: the same bits, or both NaN. Which NaN an operation gives
// differs between processors and compilers and never shows: a NaN iterate never escapes, and
// the colour of its point comes from the count alone.
inline bool same_value(double a, double b) {
  return double_bits(a) == double_bits(b) || (std::isnan(a) && std::isnan(b));
}
inline bool same_iterate(const Iterate& a, const Iterate& b) {
  return a.count == b.count && same_value(a.x, b.x) && same_value(a.y, b.y);
}

// The modulus of the complex type: the square root of re² + im² (not hypot). Like the type's
// other operations it works in double.
inline double modulus(std::complex<double> z) {
  return std::sqrt(z.real() * z.real() + z.imag() * z.imag());
}

// z = z * z + c from z = 0, until maxiter iterations or |z| >= 4.
Iterate mandel_point(std::complex<double> c, std::int16_t maxiter);
// The colour the Mandelbrot explorer plots for a point, or -1 when its plot test leaves the
// pixel as it is.
int mandel_colour(const Iterate& p);

// z = cosh(z + c) / tan(z - c) + c from z = 0, until maxiteration iterations or |z| >= 10.5.
Iterate cosh_point(std::complex<double> c, std::int16_t maxiteration);
// The colour the hyperbolic cosine explorer draws a point in (every computed point is drawn).
int cosh_colour(const Iterate& p);

}  // namespace vf
