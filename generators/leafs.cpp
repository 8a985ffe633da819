// The leaf rosette: two random base maps trace a leaf; every base point is carried through a
// chain of 1 to 10 turning maps, each chain point plotted in its map's colour, so the leaf
// comes back as a ring of turned leaves. The orbit is kept in extended precision. A parameter
// set whose orbit runs away is dropped and a fresh one drawn, within the same call.
#include "dos/keyboard.h"
#include "dos/random.h"
#include "generators/chain.h"
#include "generators/frame.h"
#include "generators/generators.h"

namespace vf {

ChainParams leafs_params() {
  const extended di = 32700.0;
  ChainParams p;
  draw_budget_colours_chain(p);
  p.m.a[1] = static_cast<float>(ext(-0.7) - frand() / di / 4);
  p.m.b[1] = static_cast<float>(ext(0.25) - frand() / di / 5);
  p.m.c[1] = static_cast<float>(ext(-0.25) - frand() / di / 5);
  p.m.d[1] = static_cast<float>(frand() / di / 4 + ext(0.7));
  p.m.e[1] = static_cast<float>(140 - 20 * frand() / di);
  p.m.f[1] = static_cast<float>(25 - 15 * frand() / di);
  p.m.a[2] = static_cast<float>(ext(0.5) - frand() / di / 5);
  p.m.b[2] = static_cast<float>(frand() / di / 5 + ext(0.2));
  p.m.c[2] = static_cast<float>(ext(-0.05) - frand() / di / 20);
  p.m.d[2] = static_cast<float>(ext(0.8) - frand() / di / 4);
  p.m.e[2] = static_cast<float>(3 * frand() / di - 5);
  p.m.f[2] = static_cast<float>(75 - 20 * frand() / di);
  for (std::int16_t k = 3; k <= p.j; ++k) draw_chain_linear(p, k, di, 1);
  // Only pairs past half the chain, j / 2 divided as reals (so 3 > 1.5 when j is 3), draw
  // random(2); a 1 turns the pair's four offsets round.
  draw_chain_offsets(p, di, [&](std::int16_t k) { return k > p.j / 2.0 && random(2) == 1; });
  return p;
}

char leafs(char) {
  // The orbit, the view transform and the largest bounds in extended precision; the view
  // starts at zx 0.5, zy 0.4, dx 230, dy 180 whatever the screen size.
  return chain_frame<extended>(
      leafs_params, {ext(0.5), ext(0.4), 230, 180},
      [](const ChainParams& p, const ChainView<extended>& view, ChainBounds<extended>& bounds) {
        extended x = 0, y = 0;  // the orbit reset, after the status text
        extended newx = 0, newy = 0;
        std::int32_t q = 1;
        // Iterations one at a time until the warm-up is over and the page is made.
        for (; q < p.numits && (q <= 10 || !page_made()); ++q) {
          const std::int16_t k = base_step(p, x, y, newx, newy);
          x = newx, y = newy;
          // A base point farther than 800 from the origin drops the parameters before the key
          // poll: it is neither counted in the bounds nor plotted.
          if (escaped(newx, newy)) return PassEnd::restart;
          if (kbhit()) return PassEnd::stopped;
          widen_bounds(bounds, newx, newy);
          plot_chain(p, k, q > 10, newx, newy, view, [&](extended cx, extended cy) {
            // In iteration 1 each chain point first sets the bounds back to the base point, so
            // they end up spanning the base point and the last chain point only.
            if (q == 1) set_bounds(bounds, x, y);
            widen_bounds(bounds, cx, cy);
          });
          // So does a last chain point farther than 800 from the origin.
          if (escaped(newx, newy)) return PassEnd::restart;
        }
        return chain_pairs(
            p, view, bounds,
            {.base_escapes = true, .bounds_base = BaseBounds::after_poll, .last_escapes = PassEnd::restart}, q, x, y);
      });
}

}  // namespace vf
