// The swirl: two random base maps move one point; every base point is carried through a chain
// of 1 to 10 turning maps, each chain point plotted in its map's colour, so the base figure
// comes back as a ring of turned copies. An orbit that runs away ends the pass.
#include "dos/keyboard.h"
#include "dos/random.h"
#include "generators/chain.h"
#include "generators/frame.h"
#include "generators/generators.h"

namespace vf {

ChainParams swirl2_params() {
  const double di = 32700.0;
  ChainParams p;
  draw_budget_colours_chain(p);
  p.m.a[1] = static_cast<float>(ext(0.5) - frand() / di / 2);
  p.m.b[1] = static_cast<float>(frand() / di / 3 + ext(0.5));
  p.m.c[1] = static_cast<float>(ext(-0.5) - frand() / di / 3);
  p.m.d[1] = static_cast<float>(ext(0.5) - frand() / di / 2);
  p.m.e[1] = static_cast<float>(20 * frand() / di + 10);
  p.m.f[1] = static_cast<float>(10 - 15 * frand() / di);
  p.m.a[2] = static_cast<float>(frand() / di / 5 + ext(0.5));
  p.m.b[2] = static_cast<float>(frand() / di / 3 + ext(0.5));
  p.m.c[2] = static_cast<float>(frand() / di / 3 - ext(0.5));
  p.m.d[2] = static_cast<float>(ext(0.3) - frand() / di / 3);
  p.m.e[2] = static_cast<float>(12 - 25 * frand() / di);
  p.m.f[2] = static_cast<float>(15 - 30 * frand() / di);
  for (std::int16_t k = 3; k <= p.j; ++k) draw_chain_linear(p, k, di, 1);
  // Only pairs past half the chain, j / 2 in integer division, draw random(2); a 0 turns the
  // pair's four offsets round.
  draw_chain_offsets(p, di, [&](std::int16_t k) { return k > p.j / 2 && random(2) == 0; });
  return p;
}

char swirl2(char) {
  // The orbit, the view transform and the largest bounds in double; the view starts at
  // zx 2.0, zy 1.5, dx 230, dy 180 whatever the screen size.
  return chain_frame<double>(
      swirl2_params, {2.0, 1.5, 230, 180},
      [](const ChainParams& p, const ChainView<double>& view, ChainBounds<double>& bounds) {
        double x = 0, y = 0;  // the orbit reset, after the status text
        double newx = 0, newy = 0;
        std::int32_t q = 1;
        // Iterations one at a time until the warm-up is over and the page is made.
        for (; q < p.numits && (q <= 10 || !page_made()); ++q) {
          const std::int16_t k = base_step(p, x, y, newx, newy);
          x = newx, y = newy;
          if (kbhit()) return PassEnd::stopped;  // polled before anything of the iteration counts
          widen_bounds(bounds, newx, newy);
          plot_chain(p, k, q > 10, newx, newy, view, [&](extended cx, extended cy) {
            // In iteration 1 each chain point first sets the bounds back to the base point, so
            // they end up spanning the base point and the last chain point only.
            if (q == 1) set_bounds(bounds, x, y);
            widen_bounds(bounds, cx, cy);
          });
          // The last chain point farther than 800 from the origin ends the pass: the picture
          // so far stays and the key wait follows.
          if (escaped(newx, newy)) return PassEnd::stopped;
        }
        return chain_pairs(
            p, view, bounds,
            {.base_escapes = false, .bounds_base = BaseBounds::after_poll, .last_escapes = PassEnd::stopped}, q, x,
            y);
      });
}

}  // namespace vf
