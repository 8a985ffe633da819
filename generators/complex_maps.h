// The random systems of four complex affine maps z -> a*z + shift that zap2 and zappo draw:
// what the two share (colours, coefficient draws, the map step, the escape test) and each
// one's parameter draw, a plain function of the random generator's state.
#pragma once

#include <complex>
#include <cstdint>

#include "dos/numeric.h"

namespace vf {

using complex = std::complex<double>;

// Four pairwise different colours from 9 to 14, drawn in the order rr, r, r1, r2 (each drawn
// again while it equals an earlier one); `of_map[k]` is the colour of map k: r, rr, r1, r2.
struct FourColours {
  std::int16_t of_map[4];
};
FourColours draw_four_colours();

// complex(re0 - re_span*R/di, im0 - im_span*R/di), R a fresh rand() each: the imaginary part's
// rand() is called first. Each part evaluated in extended precision, stored as a double.
complex draw_complex(extended re0, extended re_span, extended im0, extended im_span, extended di);

// The multipliers a[0..3], real and imaginary 0.65 - 1.3*R/di, in [-0.65, 0.65]: every map
// contracts.
void draw_multipliers(complex* a, extended di);

// The shift parameters b[0..3]: b[0] = (6 - b0_re_span*R/di, 6.5 - 13*R/di), the others
// (6.5 - 13*R/di, 6.5 - 13*R/di).
void draw_shift_parameters(complex* b, extended b0_re_span, extended di);

// What zap2 and zappo draw after their first draws, in this order: the initial view (column
// 16 x + 230, row 12 y + 180, drawing nothing), the colours, the multipliers and the shift
// parameters, b[0]'s real part being 6 - b0_re_span*R/di.
template <class P>
void draw_four_maps(P& p, extended b0_re_span, extended di) {
  p.dx = 230;
  p.dy = 180;
  p.zx = 16;
  p.zy = 12;
  p.colours = draw_four_colours();
  draw_multipliers(p.a, di);
  draw_shift_parameters(p.b, b0_re_span, di);
}

// a*z + s with the complex type's double arithmetic: the product written out as
// (ac - bd, ad + bc), then the sum.
complex affine(complex a, complex z, complex s);

// The modulus sqrt(re^2 + im^2) above 800.
bool escaped(complex z);

// zap2's parameters, drawn in this order: budget, view, colours, multipliers, shifts.
struct Zap2Params {
  std::int32_t numits;
  extended zx, zy, dx, dy;
  FourColours colours;
  complex a[5], b[5];  // indices 0 to 3 are used
};
Zap2Params zap2_params(extended di);

// zappo's parameters, drawn again at every escape restart (the budget is not among them):
// shift mode, view, colours, multipliers, shift parameters.
struct ZappoParams {
  std::int16_t su;  // below 2 the shift of map k is 10*b[k], otherwise exp(b[k])
  double zx, zy, dx, dy;
  FourColours colours;
  complex a[5], b[5];  // indices 0 to 3 are used
};
ZappoParams zappo_params(double di);

// The shift of a zappo map: 10*b with su below 2, otherwise exp(b) = e^re (cos im + i sin im);
// in double arithmetic, as the complex type computes it.
complex zappo_shift(std::int16_t su, complex b);

}  // namespace vf
