// zap2: the attractor of a random system of four contracting complex affine maps z -> a*z + b,
// one chosen at random in every iteration; each map plots in a colour of its own.
#include "dos/graphics.h"
#include "dos/keyboard.h"
#include "dos/random.h"
#include "generators/complex_maps.h"
#include "generators/frame.h"
#include "generators/generators.h"
#include "generators/map_common.h"

namespace vf {

Zap2Params zap2_params(extended di) {
  Zap2Params p{};
  p.numits = random(32700) + 100000;
  draw_four_maps(p, 13, di);
  return p;
}

char zap2(char) {
  const auto maxcol = static_cast<std::int16_t>(getmaxx());
  const auto maxrow = static_cast<std::int16_t>(getmaxy());
  randomize();
  const extended di = 32767.0;
  const Zap2Params p = zap2_params(di);
  extended zx = p.zx, zy = p.zy, dx = p.dx, dy = p.dy;
  ExtAxis bx, by;  // the bounds, set in the first iteration of every pass

  const auto pass = [&] {
    complex z(0, 0);
    for (std::int32_t q = 1; q < p.numits; ++q) {
      const std::int16_t k = random(4);
      z = affine(p.a[k], z, p.b[k]);
      const extended x = z.real(), y = z.imag();
      const std::int16_t ko = p.colours.of_map[k];
      if (q > 10) plot(x, y, zx, zy, dx, dy, ko);
      bound(q, 1, x, y, bx, by);  // the warm-up points count
      if (kbhit()) break;
      if (escaped(z)) break;  // the partial picture stays
    }
    return PassEnd::stopped;
  };
  const auto fit = [&](std::int16_t cols, std::int16_t rows) {
    fit_to_window(cols, rows, bx, by, zx, zy, dx, dy);
  };
  return run_frame(
      maxcol, maxrow, kStandardStatus, OtherKeys::ignored, [] {}, pass, fit);
}

}  // namespace vf
