/*
 * Draws the random coefficients of four complex affine maps, applies a map and tests for escape.
 * The draws consume one random sequence, so their order decides the picture. The map step, the
 * test and the shift keep no state.
 */
#include "generators/complex_maps.h"

#include <cmath>

#include "dos/numeric.h"
#include "dos/real_functions.h"
#include "generators/map_common.h"

namespace vf {

FourColours draw_four_colours() {
  const std::int16_t rr = colour_unlike({});
  const std::int16_t r = colour_unlike({rr});
  const std::int16_t r1 = colour_unlike({r, rr});
  // Three of the six colours are still free here, so a draw can succeed.
  const std::int16_t r2 = colour_unlike({r1, r, rr});
  return {{r, rr, r1, r2}};
}

complex draw_complex(extended re0, extended re_span, extended im0, extended im_span, extended di) {
  // Separate statements keep the imaginary part's rand() first; inside the braces the real part's
  // would run first.
  const auto im = static_cast<double>(im0 - im_span * rand() / di);
  const auto re = static_cast<double>(re0 - re_span * rand() / di);
  return {re, im};
}

void draw_multipliers(complex* a, extended di) {
  for (int k = 0; k < 4; ++k) a[k] = draw_complex(ext(0.65), ext(1.3), ext(0.65), ext(1.3), di);
}

void draw_shift_parameters(complex* b, extended b0_re_span, extended di) {
  b[0] = draw_complex(6, b0_re_span, ext(6.5), 13, di);
  for (int k = 1; k < 4; ++k) b[k] = draw_complex(ext(6.5), 13, ext(6.5), 13, di);
}

complex affine(complex a, complex z, complex s) {
  // The complex product written out, in double arithmetic as the complex type computes it.
  const complex product(a.real() * z.real() - a.imag() * z.imag(),
                        a.real() * z.imag() + a.imag() * z.real());
  return product + s;
}

bool escaped(complex z) {
  return escaped(z.real(), z.imag());
}

complex zappo_shift(std::int16_t su, complex b) {
  // Double arithmetic, as the complex type computes a double times a complex number.
  if (su < 2) return 10.0 * b;
  // With b's real part at most 6.5, as drawn, m stays below 666; b = 0 gives (1, 0).
  const double m = real::exp(b.real());
  return {m * real::cos(b.imag()), m * real::sin(b.imag())};
}

}  // namespace vf
