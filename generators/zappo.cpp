// zappo: the attractor of a random system of four complex affine maps z -> a*z + c, the shift
// c being 10*b or exp(b) by a mode drawn per picture. An orbit that runs away discards the
// picture: fresh parameters and a new pass, without a key and with the same budget.
#include "dos/graphics.h"
#include "dos/keyboard.h"
#include "dos/random.h"
#include "generators/complex_maps.h"
#include "generators/frame.h"
#include "generators/generators.h"
#include "generators/map_common.h"

namespace vf {

ZappoParams zappo_params(double di) {
  ZappoParams p{};
  p.su = random(4);
  draw_four_maps(p, 12, di);
  return p;
}

char zappo(char) {
  const auto maxcol = static_cast<std::int16_t>(getmaxx());
  const auto maxrow = static_cast<std::int16_t>(getmaxy());
  randomize();
  const double di = 32767.0;
  const std::int32_t numits = random(32700) + 100000;  // once per call: a restart keeps it
  ZappoParams p{};
  complex shift[4];
  double zx = 0, zy = 0, dx = 0, dy = 0;
  // The bounds are first set in iteration 10 of a pass. A key that stops the first pass of a
  // call earlier leaves them at the origin widened by the points met so far, so that a fit
  // then frames those points and the origin.
  double sx = 0, sy = 0, lx = 0, ly = 0;

  const auto params = [&] {
    p = zappo_params(di);
    for (int k = 0; k < 4; ++k) shift[k] = zappo_shift(p.su, p.b[k]);
    zx = p.zx;
    zy = p.zy;
    dx = p.dx;
    dy = p.dy;
  };
  const auto pass = [&] {
    complex z(0, 0);
    for (std::int32_t q = 1; q < numits; ++q) {
      const std::int16_t k = random(4);
      z = affine(p.a[k], z, shift[k]);
      if (escaped(z)) return PassEnd::restart;  // neither plotted nor in the bounds
      const double x = z.real(), y = z.imag();
      const std::int16_t ko = p.colours.of_map[k];
      if (q > 10) plot(x, y, zx, zy, dx, dy, ko);
      bound(q, 10, x, y, sx, lx, sy, ly);  // iterations 1 to 9 are overwritten in 10
      if (kbhit()) break;
    }
    return PassEnd::stopped;
  };
  const auto fit = [&](std::int16_t cols, std::int16_t rows) {
    fit_to_window(cols, rows, sx, lx, sy, ly, zx, zy, dx, dy);
  };
  return run_frame(maxcol, maxrow, kStandardStatus, OtherKeys::ignored, params, pass, fit);
}

}  // namespace vf
