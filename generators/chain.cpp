/*
 * Makes shared random draws whose order decides each seed's picture.
 */
#include "generators/chain.h"

namespace vf {

void draw_budget_colours_chain(ChainParams& p) {
  p.numits = random(32700) + 100000;
  p.colours = draw_two_colours();
  // j is 3 to 12, never an empty chain.
  p.j = static_cast<std::int16_t>(random(10) + 3);
}

void draw_chain_linear(ChainParams& p, std::int16_t k, extended di, int s) {
  p.m.a[k] = static_cast<float>(ext(0.99) - frand() / di / 2);
  // At k = 5, s = 12 the draw shrinks sixtyfold, holding b near 0.99.
  p.m.b[k] = static_cast<float>(ext(0.99) - frand() / di / k / s);
  p.m.c[k] = static_cast<float>(frand() / di / k / s - ext(0.99));
  p.m.d[k] = static_cast<float>(ext(0.99) - frand() / di / 3);
}

}  // namespace vf
