// What the generators built on two base maps and a chain of affine maps share: the tables of
// the maps, the draws they have in common, one map step, the walk along the chain with its
// colours, and the escape test.
//
// Map k of the tables is x' = a[k]x + b[k]y + e[k], y' = c[k]x + d[k]y + f[k]; maps 1 and 2
// are the base maps, maps 3 to j the chain maps; entry 0 is not used. Every formula is
// evaluated in extended precision (rand() converted to a real first) and rounded to single
// precision when it is stored in a table.
#pragma once

#include <cmath>
#include <cstdint>

#include "generators/frame.h"
#include "platform/graphics.h"
#include "shell/random.h"

namespace vf {

inline constexpr int kChainTable = 15;

// One parameter set: the iteration budget, the colours of the two base maps, the number of
// the last chain map and the coefficient tables.
struct ChainParams {
  std::int32_t numits = 0;
  std::int16_t r = 0, rr = 0;  // colours of the points of base map 1 and base map 2
  std::int16_t j = 0;          // chain maps are 3..j
  float a[kChainTable] = {}, b[kChainTable] = {}, c[kChainTable] = {};
  float d[kChainTable] = {}, e[kChainTable] = {}, f[kChainTable] = {};
};

// One rand() as a real, so that a product such as 50 * rand() is exact.
inline long double frand() {
  return rand();
}

// The first draws of a set, in this order: the budget random(32700) + 100000; the colour rr
// of base map 2, random(6) + 9; the colour r of base map 1, random(6) + 9, drawn again for as
// long as it equals rr; the chain length j = random(10) + 3.
void draw_budget_colours_chain(ChainParams& p);

// The linear part of chain map k, in this order: a = 0.99 - R/di/2, b = 0.99 - R/di/k/s,
// c = R/di/k/s - 0.99, d = 0.99 - R/di/3 (R one rand() each; s is 1, or 12 for the maps that
// stay closer to a quarter turn).
void draw_chain_linear(ChainParams& p, std::int16_t k, long double di, int s);

// The offsets of the chain maps by pairs, k = 3, 5, 7, ... while k <= j, in this order:
// e[k] = 50R/di - 25, f[k] = 10 - 20R/di, e[k+1] = 25R/di - 25, f[k+1] = 15 - 30R/di; then
// `flip(k)` decides whether the pair's four offsets change sign (it makes any draw that
// decision needs). With an odd j the last pair also fills entry j + 1, which no chain uses.
template <class Flip>
void draw_chain_offsets(ChainParams& p, long double di, Flip&& flip) {
  for (std::int16_t k = 3; k <= p.j; k += 2) {
    p.e[k] = static_cast<float>(50 * frand() / di - 25);
    p.f[k] = static_cast<float>(10 - 20 * frand() / di);
    p.e[k + 1] = static_cast<float>(25 * frand() / di - 25);
    p.f[k + 1] = static_cast<float>(15 - 30 * frand() / di);
    if (flip(k)) {
      p.e[k] = -p.e[k];
      p.f[k] = -p.f[k];
      p.e[k + 1] = -p.e[k + 1];
      p.f[k + 1] = -p.f[k + 1];
    }
  }
}

// Map k applied to (x, y), both results from the old point, evaluated in extended precision
// and stored at the orbit's precision.
template <class Real>
void apply_map(const ChainParams& p, std::int16_t k, Real x, Real y, Real& nx, Real& ny) {
  const long double lx = x, ly = y;
  nx = static_cast<Real>(p.a[k] * lx + p.b[k] * ly + p.e[k]);
  ny = static_cast<Real>(p.c[k] * lx + p.d[k] * ly + p.f[k]);
}

// The map step: base map k = random(2) + 1 (1 or 2 with equal chances) applied to (x, y),
// giving (newx, newy); returns k.
template <class Real>
std::int16_t base_step(const ChainParams& p, Real x, Real y, Real& newx, Real& newy) {
  const auto k = static_cast<std::int16_t>(random(2) + 1);
  apply_map(p, k, x, y, newx, newy);
  return k;
}

// Colour of the points of chain map k: 17 - k, except that 8 becomes 14, 7 becomes 11 and
// 6 becomes 10.
std::int16_t chain_colour(std::int16_t k);

// The view transform, at the precision of the generator's orbit.
template <class Real>
struct ChainView {
  Real zx, zy, dx, dy;
};

// The bounds: the smallest x and y in single precision, the largest at the orbit's.
template <class Real>
struct ChainBounds {
  float sx, sy;
  Real lx, ly;
};

// The bounds widened by one point (strict comparisons).
template <class Real>
void widen_bounds(ChainBounds<Real>& b, long double x, long double y) {
  widen(b.sx, b.lx, x);
  widen(b.sy, b.ly, y);
}

// The bounds set to one point.
template <class Real>
void set_bounds(ChainBounds<Real>& b, long double x, long double y) {
  b.sx = static_cast<float>(x);
  b.lx = static_cast<Real>(x);
  b.sy = static_cast<float>(y);
  b.ly = static_cast<Real>(y);
}

// Plots (x, y) through the view transform.
template <class Real>
void plot(const ChainView<Real>& v, long double x, long double y, std::int16_t ko) {
  plot(x, y, v.zx, v.zy, v.dx, v.dy, ko);
}

// The plotted part of an iteration: when `drawn` (past the warm-up), the base point (newx,
// newy) in the colour of base map k; then the chain: the point is carried through chain maps
// 3 to j in turn, each chain point plotted in its chain colour when `drawn` and then handed
// to `bound(x, y)`, which adds it to the bounds as the generator does. The last chain point is
// left in newx, newy.
template <class Real, class Bound>
void plot_chain(const ChainParams& p, std::int16_t k, bool drawn, Real& newx, Real& newy,
                const ChainView<Real>& v, Bound&& bound) {
  if (drawn) plot(v, newx, newy, k == 1 ? p.r : p.rr);
  for (k = 3; k <= p.j; ++k) {
    Real nextx, nexty;
    apply_map(p, k, newx, newy, nextx, nexty);
    newx = nextx;
    newy = nexty;
    if (drawn) plot(v, newx, newy, chain_colour(k));
    bound(newx, newy);
  }
}

// The escape test: sqrt(x² + y²) > 800, the sum of squares rounded to double for the square
// root. A point exactly 800 from the origin has not escaped.
inline bool escaped(long double x, long double y) {
  return std::sqrt(static_cast<double>(x * x + y * y)) > 800.0;
}

// A chain generator with its orbit in `Real`, from its entry: the screen size is read and the
// random generator seeded from the clock; each parameter set is `draw()` (made without seeding
// again after an escape) with the view transform `start` and the bounds preset to (230, 180);
// `pass(p, view, bounds)` draws one pass, fit-to-window works on the bounds, and the standard
// status text heads every pass. Returns the key that ended the generator.
template <class Real, class Draw, class Pass>
char run_chain(Draw&& draw, ChainView<Real> start, Pass&& pass) {
  const auto maxcol = static_cast<std::int16_t>(getmaxx());
  const auto maxrow = static_cast<std::int16_t>(getmaxy());
  randomize();
  ChainParams p;
  ChainView<Real> view{};
  ChainBounds<Real> bounds{};
  return run_frame(
      maxcol, maxrow, kStandardStatus, OtherKeys::ignored,
      [&] {
        // The view transform and the bounds preset take no draws: where they stand among
        // the draws makes no difference.
        p = draw();
        view = start;
        bounds = {230, 180, 230, 180};
      },
      [&] { return pass(p, view, bounds); },
      [&] {
        fit_to_window(maxcol, maxrow, bounds.sx, bounds.lx, bounds.sy, bounds.ly, view.zx, view.zy,
                      view.dx, view.dy);
      });
}

// The parameter draws of the generators built on this, for a random generator seeded by the
// caller.
ChainParams swirl2_params();
ChainParams leafs_params();
ChainParams leafs2_params();

}  // namespace vf
