// circ: two random base maps move the orbit; every base point is carried through up to eight
// chain maps whose sign patterns, drawn per picture, set the copies of the base figure around a
// common centre. The orbit is kept in extended precision.
#include "dos/graphics.h"
#include "dos/keyboard.h"
#include "dos/random.h"
#include "generators/copy_chain.h"
#include "generators/frame.h"
#include "generators/generators.h"

namespace vf {
namespace {

// Colours of the chain maps 3 to 10: 17 - k, except that maps 9 and 10 take 14.
constexpr std::int16_t kChainColour[11] = {0, 0, 0, 14, 13, 12, 11, 10, 9, 14, 14};

// Every chain map is applied.
bool no_chain_stop(extended, extended) {
  return false;
}

}  // namespace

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
  ExtAxis bx, by;  // the bounds
  set_axis(bx, 230.0);
  set_axis(by, 180.0);

  const auto pass = [&] {
    const PlotView view = plot_view(zx, zy, dx, dy);
    extended x = 0, y = 0;
    for (std::int32_t q = 1; q < p.numits; ++q) {
      const std::int16_t k = static_cast<std::int16_t>(random(2) + 1);
      extended newx = map_x(m, k, x, y);
      extended newy = map_y(m, k, x, y);
      x = newx;
      y = newy;
      // The preset stays until iteration 10 sets the bounds to its (unplotted) base point;
      // widening by that same point changes nothing, so updates count from iteration 11.
      if (q >= 10) bound(q, 10, newx, newy, bx, by);
      if (kbhit()) break;  // after the bounds, before anything of this iteration is plotted
      if (q > 10) plot(newx, newy, view, k == 1 ? p.colours.r : p.colours.rr);
      run_chain(m, p.j, newx, newy, no_chain_stop, [&](int n, extended cx, extended cy) {
        if (q > 10) {
          plot(cx, cy, view, kChainColour[n]);
          widen(bx, cx);
          widen(by, cy);
        }
      });
      // The last chain point, or the base point when there is no chain map.
      if (escaped(newx, newy)) break;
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
