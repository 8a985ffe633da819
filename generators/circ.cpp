// circ: two random base maps move the orbit; every base point is carried through up to eight
// chain maps whose sign patterns, drawn per picture, set the copies of the base figure around a
// common centre. The orbit is kept in extended precision.
#include "dos/graphics.h"
#include "dos/keyboard.h"
#include "dos/random.h"
#include "generators/chain.h"
#include "generators/copy_chain.h"
#include "generators/frame.h"
#include "generators/generators.h"

namespace vf {

CircParams circ_params(float di) {
  CircParams p{};
  p.numits = random(32700) + 100000;
  p.dx = 180.0;
  p.dy = 180.0;
  p.zx = 8.0;
  p.zy = 6.0;
  p.colours = draw_two_colours();
  p.j = static_cast<std::int16_t>(random(9) + 2);
  MapTable<25>& m = p.m;
  m.a[1] = draw(0.3, -0.6, di);
  m.b[1] = draw(0.7, -0.3, di);
  m.c[1] = draw(-0.9, 0.7, di);
  m.d[1] = draw(0.7, -0.99, di);
  m.e[1] = draw(5.0, -13.0, di);
  m.f[1] = draw(10.0, -8.0, di);
  m.a[2] = draw(0.7, -0.5, di);
  m.b[2] = draw(0.8, -0.3, di);
  m.c[2] = draw(0.7, -0.4, di);
  m.d[2] = draw(-0.5, 0.2, di);
  m.e[2] = draw(6.0, -3.0, di);
  m.f[2] = draw(15.0, -30.0, di);
  p.su = random(2);
  if (p.su == 0) {
    for (int k = 1; k <= 2; ++k) {
      flip(m.a[k]);
      flip(m.b[k]);
      flip(m.c[k]);
      flip(m.d[k]);
      flip(m.e[k]);
    }
  }
  p.mu = random(4);
  for (int k = 3; k <= p.j; ++k) {
    m.a[k] = draw(0.7, -0.3, di);
    m.b[k] = draw(0.7, -0.3, di);
    m.c[k] = draw(-0.7, 0.3, di);
    m.d[k] = draw(0.7, -0.3, di);
    const bool turn = p.mu == 0 || (p.mu == 1 && k > p.j / 2.0);
    if (turn) {
      flip(m.c[k]);
      flip(m.d[k]);
    }
    if (p.mu == 2) {
      flip(m.a[k]);
      flip(m.b[k]);
      flip(m.c[k]);
      flip(m.d[k]);
    }
  }
  for (int k = 3; k <= p.j; ++k) {
    m.e[k] = draw(15.0, -6.0, di);
    m.f[k] = draw(15.0, -6.0, di);
  }
  return p;
}

char circ(char) {
  const float di = 32700.0f;
  randomize();
  const auto maxcol = static_cast<std::int16_t>(getmaxx());
  const auto maxrow = static_cast<std::int16_t>(getmaxy());
  const CircParams p = circ_params(di);
  const MapTable<25>& m = p.m;
  extended zx = p.zx, zy = p.zy, dx = p.dx, dy = p.dy;
  ExtBounds bounds;
  set_axis(bounds.x, 230.0);
  set_axis(bounds.y, 180.0);

  const auto pass = [&] {
    extended x = 0, y = 0;
    std::int32_t q = 1;
    // Iterations one at a time until the warm-up is over and the page is made.
    for (; q < p.numits && (q <= 10 || !page_made()); ++q) {
      const std::int16_t k = static_cast<std::int16_t>(random(2) + 1);
      extended newx = map_x(m, k, x, y);
      extended newy = map_y(m, k, x, y);
      x = newx;
      y = newy;
      // The preset stays until iteration 10 sets the bounds to its (unplotted) base point;
      // widening by that same point changes nothing, so updates count from iteration 11.
      if (q >= 10) bound(q, 10, newx, newy, bounds.x, bounds.y);
      if (kbhit()) return PassEnd::stopped;  // after the bounds, before anything is plotted
      plot_chain(p, k, q > 10, newx, newy, ChainView<extended>{zx, zy, dx, dy},
                 [&](extended cx, extended cy) {
                   if (q > 10) widen_bounds(bounds, cx, cy);
                 });
      // The last chain point, or the base point when there is no chain map.
      if (escaped(newx, newy)) return PassEnd::stopped;
    }
    return chain_pairs(p, ChainView<extended>{zx, zy, dx, dy}, bounds,
                       {.base_escapes = false,
                        .bounds_base = BaseBounds::before_poll,
                        .last_escapes = PassEnd::stopped},
                       q, x, y);
  };
  const auto fit = [&](std::int16_t cols, std::int16_t rows) {
    fit_to_window(cols, rows, bounds.x, bounds.y, zx, zy, dx, dy);
  };
  return run_frame(
      maxcol, maxrow, kStandardStatus, OtherKeys::ignored, [] {}, pass, fit);
}

}  // namespace vf
