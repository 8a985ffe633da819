// The leaf variant: the leaf rosette's skeleton with other base maps, chain maps that stay
// closer to a quarter turn and may mirror, double precision, and bounds made of the chain
// points. Its base figure is a narrow, spiky spray. A parameter set whose orbit runs away is
// dropped and a fresh one drawn, within the same call.
#include "dos/keyboard.h"
#include "dos/random.h"
#include "generators/chain.h"
#include "generators/frame.h"
#include "generators/generators.h"

namespace vf {

ChainParams leafs2_params() {
  const double di = 32700.0;
  ChainParams p;
  draw_budget_colours_chain(p);
  p.m.a[1] = static_cast<float>(frand() / di / 4 - ext(0.7));
  p.m.b[1] = static_cast<float>(ext(0.5) - frand() / di / 5);
  p.m.c[1] = static_cast<float>(frand() / di - ext(0.7));
  p.m.d[1] = static_cast<float>(ext(0.7) - frand() / di / 4);
  p.m.e[1] = static_cast<float>(14 - 7 * frand() / di);
  p.m.f[1] = static_cast<float>(5 - 10 * frand() / di);
  p.m.a[2] = static_cast<float>(ext(0.5) - frand() / di / 5);
  p.m.b[2] = static_cast<float>(frand() / di / 3 + ext(0.2));
  p.m.c[2] = static_cast<float>(ext(-0.5) - frand() / di);
  p.m.d[2] = static_cast<float>(ext(0.8) - frand() / di);
  p.m.e[2] = static_cast<float>(3 * frand() / di - 5);
  p.m.f[2] = static_cast<float>(5 - 10 * frand() / di);
  for (std::int16_t k = 3; k <= p.j; ++k) {
    draw_chain_linear(p, k, di, 12);
    // Only maps past half the chain, j / 2 divided as reals, draw random(2), right after
    // their linear part; a 1 negates the map's second row.
    if (k > p.j / 2.0 && random(2) == 1) {
      flip(p.m.c[k]);
      flip(p.m.d[k]);
    }
  }
  // The offsets never change sign, and no draw is made for them.
  draw_chain_offsets(p, di, [](std::int16_t) { return false; });
  return p;
}

char leafs2(char) {
  // The orbit, the view transform and the largest bounds in double; the view starts at
  // zx 0.5, zy 0.4, dx 230, dy 180 whatever the screen size.
  return chain_frame<double>(
      leafs2_params, {0.5, 0.4, 230, 180},
      [](const ChainParams& p, const ChainView<double>& view, ChainBounds<double>& bounds) {
        double x = 0, y = 0;  // the orbit reset, after the status text
        double newx = 0, newy = 0;
        std::int32_t q = 1;
        // Iterations one at a time until the warm-up is over and the page is made.
        for (; q < p.numits && (q <= 10 || !page_made()); ++q) {
          const std::int16_t k = base_step(p, x, y, newx, newy);
          // A new base point farther than 800 from the origin drops the parameters before the
          // orbit takes it.
          if (escaped(newx, newy)) return PassEnd::restart;
          x = newx, y = newy;
          if (kbhit()) return PassEnd::stopped;
          // The base point enters the bounds once, in iteration 1; afterwards only chain
          // points do.
          if (q == 1) set_bounds(bounds, x, y);
          plot_chain(p, k, q > 10, newx, newy, view,
                     [&](extended cx, extended cy) { widen_bounds(bounds, cx, cy); });
          // So does a last chain point farther than 800 from the origin.
          if (escaped(newx, newy)) return PassEnd::restart;
        }
        return chain_pairs(
            p, view, bounds,
            {.base_escapes = true, .bounds_base = BaseBounds::no, .last_escapes = PassEnd::restart}, q, x,
            y);
      });
}

}  // namespace vf
