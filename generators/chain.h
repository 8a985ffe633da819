// The swirl, the leaf rosette and the leaf variant: two random base maps move one point, and
// every base point is carried through the chain maps 3 to j, each chain point plotted in its
// map's colour. What the three share beyond the copy chains' tables and map step: the draws
// they have in common, the chain colours, the view and bounds, the walk along the chain and the
// frame around a pass. circ, a copy-chain generator, takes its iterations two at a time through
// the same pair loop.
//
// Every coefficient formula is evaluated in extended precision (rand() converted to a real
// first) and rounded to single precision when it is stored in a table.
#pragma once

#include <array>
#include <cstdint>

#include "dos/graphics.h"
#include "dos/keyboard.h"
#include "dos/random.h"
#include "generators/copy_chain.h"
#include "generators/frame.h"

namespace vf {

// One parameter set: the iteration budget, the colours of the two base maps, the number of
// the last chain map and the coefficient tables (maps 1 and 2 the base maps, 3 to j the
// chain, entry 0 unused).
struct ChainParams {
  std::int32_t numits = 0;
  TwoColours colours{};  // r for the points of base map 1, rr for base map 2
  std::int16_t j = 0;    // chain maps are 3..j
  MapTable<15> m{};
};

// One rand() as a real, so that a product such as 50 * rand() is exact.
inline extended frand() {
  return rand();
}

// The first draws of a set, in this order: the budget random(32700) + 100000; the colour rr
// of base map 2, random(6) + 9; the colour r of base map 1, random(6) + 9, drawn again for as
// long as it equals rr; the chain length j = random(10) + 3.
void draw_budget_colours_chain(ChainParams& p);

// The linear part of chain map k, in this order: a = 0.99 - R/di/2, b = 0.99 - R/di/k/s,
// c = R/di/k/s - 0.99, d = 0.99 - R/di/3 (R one rand() each; s is 1, or 12 for the maps that
// stay closer to a quarter turn).
void draw_chain_linear(ChainParams& p, std::int16_t k, extended di, int s);

// The offsets of the chain maps by pairs, k = 3, 5, 7, ... while k <= j, in this order:
// e[k] = 50R/di - 25, f[k] = 10 - 20R/di, e[k+1] = 25R/di - 25, f[k+1] = 15 - 30R/di; then
// `turn(k)` decides whether the pair's four offsets change sign (it makes any draw that
// decision needs). With an odd j the last pair also fills entry j + 1, which no chain uses.
template <class Turn>
void draw_chain_offsets(ChainParams& p, extended di, Turn&& turn) {
  for (std::int16_t k = 3; k <= p.j; k += 2) {
    p.m.e[k] = static_cast<float>(50 * frand() / di - 25);
    p.m.f[k] = static_cast<float>(10 - 20 * frand() / di);
    p.m.e[k + 1] = static_cast<float>(25 * frand() / di - 25);
    p.m.f[k + 1] = static_cast<float>(15 - 30 * frand() / di);
    if (turn(k)) {
      flip(p.m.e[k]);
      flip(p.m.f[k]);
      flip(p.m.e[k + 1]);
      flip(p.m.f[k + 1]);
    }
  }
}

// The map step: base map k = random(2) + 1 (1 or 2 with equal chances) applied to (x, y),
// both results from the old point, evaluated in extended precision and stored at the orbit's
// precision in (newx, newy); returns k. (Params: ChainParams or circ's CircParams.)
template <class Real, class Params>
[[gnu::always_inline]] inline std::int16_t base_step(const Params& p, Real x, Real y, Real& newx,
                                                     Real& newy) {
  const auto k = static_cast<std::int16_t>(random(2) + 1);
  newx = map_x_to<Real>(p.m, k, x, y);
  newy = map_y_to<Real>(p.m, k, x, y);
  return k;
}

// Colour of the points of chain map k: 17 - k, except that 8 becomes 14, 7 becomes 11 and
// 6 becomes 10.
constexpr std::int16_t chain_colour(std::int16_t k) {
  auto ko = static_cast<std::int16_t>(17 - k);
  if (ko == 8) ko = 14;
  if (ko == 7) ko = 11;
  if (ko == 6) ko = 10;
  return ko;
}

// chain_colour(k) for the chain maps 3 to 14, looked up rather than worked out at every point.
inline constexpr auto kChainColours = [] {
  std::array<std::int16_t, 15> colours{};
  for (std::int16_t k = 3; k < 15; ++k) colours[k] = chain_colour(k);
  return colours;
}();

// The colours of the chain maps, by map number, of a parameter set's generator.
inline const std::int16_t* chain_colours(const ChainParams&) {
  return kChainColours.data();
}
inline const std::int16_t* chain_colours(const CircParams&) {
  return kCircChainColours;
}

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

// With the largest bounds in extended precision, each has a double beside it that is not above
// it (as ExtAxis keeps them): a point not above the double cannot be above the bound, so only a
// point beyond the double is compared with the bound itself, whose 80-bit load costs several
// double ones.
template <>
struct ChainBounds<extended> {
  float sx, sy;
  extended lx, ly;
  double inner_lx, inner_ly;
};

// Bounds kept in extended precision on both sides, each with its inner double (circ).
struct ExtBounds {
  ExtAxis x, y;
};

// The bounds widened by one point (strict comparisons).
inline void widen_bounds(ExtBounds& b, extended x, extended y) {
  widen(b.x, x);
  widen(b.y, y);
}
template <class Real>
void widen_bounds(ChainBounds<Real>& b, extended x, extended y) {
  widen(b.sx, b.lx, x);
  widen(b.sy, b.ly, y);
}
inline void widen_bounds(ChainBounds<extended>& b, extended x, extended y) {
  if (x < b.sx) b.sx = static_cast<float>(x);
  if (x > b.inner_lx && x > b.lx) b.lx = x, b.inner_lx = double_below(x);
  if (y < b.sy) b.sy = static_cast<float>(y);
  if (y > b.inner_ly && y > b.ly) b.ly = y, b.inner_ly = double_below(y);
}

// The bounds set to one point.
template <class Real>
void set_bounds(ChainBounds<Real>& b, extended x, extended y) {
  b.sx = static_cast<float>(x);
  b.lx = static_cast<Real>(x);
  b.sy = static_cast<float>(y);
  b.ly = static_cast<Real>(y);
}
inline void set_bounds(ChainBounds<extended>& b, extended x, extended y) {
  b.sx = static_cast<float>(x);
  b.lx = x;
  b.inner_lx = double_below(x);
  b.sy = static_cast<float>(y);
  b.ly = y;
  b.inner_ly = double_below(y);
}

// The plotted part of an iteration: when `drawn` (past the warm-up), the base point (newx,
// newy) in the colour of base map k; then the chain: the point is carried through chain maps
// 3 to j in turn, each chain point plotted in its chain colour when `drawn` and then handed
// to `bound(x, y)`, which adds it to the bounds as the generator does. The last chain point is
// left in newx, newy.
template <class Real, class Params, class View, class Bound>
void plot_chain(const Params& p, std::int16_t k, bool drawn, Real& newx, Real& newy, const View& v,
                Bound&& bound) {
  // The view is worked on in a copy: `bound` stores to the bounds, which are Reals too and
  // might, for all the compiler knows, be the view; it would load the view again at every point.
  const View view = v;
  const std::int16_t* const colours = chain_colours(p);
  PixelBatch<15> points;  // the base point and the chain points of maps 3 to j, j < 15
  const auto put = [&](extended x, extended y, std::int16_t ko) {
    if (drawn) plot(points, x, y, view.zx, view.zy, view.dx, view.dy, ko);
  };
  put(newx, newy, k == 1 ? p.colours.r : p.colours.rr);
  run_chain(
      p.m, p.j, newx, newy, [](extended, extended) { return false; },  // it always runs through
      [&](int n, extended cx, extended cy) {
        put(cx, cy, colours[n]);
        bound(cx, cy);
      });
  put_batch(points);
}

// Whether (x, y) might widen the bounds now; false only when it cannot, now or later (the
// bounds only grow).
template <class Real>
bool beyond(const ChainBounds<Real>& b, extended x, extended y) {
  return x < b.sx || x > b.lx || y < b.sy || y > b.ly;
}
inline bool beyond(const ChainBounds<extended>& b, extended x, extended y) {
  return x < b.sx || x > b.inner_lx || y < b.sy || y > b.inner_ly;
}
inline bool beyond(const ExtBounds& b, extended x, extended y) {
  return beyond_widening(b.x, x) || beyond_widening(b.y, y);
}

// The plotted part of the iteration after the current one, made beside the current one's by
// plot_two_chains and kept until that iteration is known to be drawn: its pixels, and those of
// its chain points that lay beyond the bounds when they were computed. Only those can widen the
// bounds: the bounds only grow, so a point within them then is within them later too.
struct ChainAhead {
  PixelBatch<15> points;
  extended beyond_x[15], beyond_y[15];
  int beyond = 0;
};

// The iteration after the current one is drawn: its pixels are put and its chain points added
// to the bounds, as plot_chain would have done.
template <class Bounds>
void commit_ahead(ChainAhead& ahead, Bounds& bounds) {
  put_batch(ahead.points);
  for (int i = 0; i < ahead.beyond; ++i) widen_bounds(bounds, ahead.beyond_x[i], ahead.beyond_y[i]);
}

// plot_chain for two iterations at once, past the warm-up (both drawn) and once the page is
// made, for a generator that adds every chain point to the bounds: the current iteration's
// base point (ax, ay) of base map ka, whose points are put and bounded at once; and the next
// iteration's, (bx, by) of base map kb, whose points go to `ahead` (commit_ahead puts them, once
// that iteration is drawn). Each chain's last point is left in its (x, y). The two chains do not
// depend on each other, so the processor overlaps their steps, where a chain alone waits for
// each step's result before it can begin the next.
template <class Real, class Params, class View, class Bounds>
void plot_two_chains(const Params& p, const View& v, Bounds& bounds, std::int16_t ka, Real& ax,
                     Real& ay, std::int16_t kb, Real& bx, Real& by, ChainAhead& ahead) {
  View view = v;  // (as in plot_chain)
  const std::int16_t* const colours = chain_colours(p);
  PixelBatch<15> points;
  ahead.points.count = 0;
  ahead.beyond = 0;
  plot(points, ax, ay, view.zx, view.zy, view.dx, view.dy, ka == 1 ? p.colours.r : p.colours.rr);
  plot(ahead.points, bx, by, view.zx, view.zy, view.dx, view.dy,
       kb == 1 ? p.colours.r : p.colours.rr);
  // The chains in Reals: with four points and their sums held at once, the compiler keeps some
  // of them in memory, where a Real is stored and loaded at far less cost than an extended.
  Real acx = ax, acy = ay, bcx = bx, bcy = by;
  for (int k = 3; k <= p.j; ++k) {
    const Real anx = static_cast<Real>(map_x(p.m, k, acx, acy));
    const Real any = static_cast<Real>(map_y(p.m, k, acx, acy));
    load_again();
    const Real bnx = static_cast<Real>(map_x(p.m, k, bcx, bcy));
    const Real bny = static_cast<Real>(map_y(p.m, k, bcx, bcy));
    acx = anx;
    acy = any;
    bcx = bnx;
    bcy = bny;
    const std::int16_t ko = colours[k];
    plot(points, acx, acy, view, ko);
    widen_bounds(bounds, acx, acy);
    plot(ahead.points, bcx, bcy, view, ko);
    if (beyond(bounds, bcx, bcy)) [[unlikely]] {
      ahead.beyond_x[ahead.beyond] = bcx;
      ahead.beyond_y[ahead.beyond] = bcy;
      ++ahead.beyond;
    }
  }
  ax = acx;
  ay = acy;
  bx = bcx;
  by = bcy;
  put_batch(points);
}

// Whether and when the base point widens the bounds.
enum class BaseBounds { no, after_poll, before_poll };

// What differs between the iterations of the chain generators past their first ones.
struct ChainRules {
  bool base_escapes;       // a base point farther than 800 from the origin ends the pass, with
                           // a restart, before the key poll
  BaseBounds bounds_base;  // when the base point widens the bounds
  PassEnd last_escapes;    // how a last chain point farther than 800 from the origin ends it
};

// The iterations of a pass from q on, past the warm-up (every point drawn, every chain point
// widening the bounds) and once the page is made, from the orbit point (x, y): two at a time.
// The next iteration's base step is taken ahead, its random draw given back should the current
// iteration end the pass, and both chains are made together (plot_two_chains); what the next
// one adds to the page and the bounds waits until its key poll has passed.
template <class Real, class Params, class Bounds>
PassEnd chain_pairs(const Params& p, const ChainView<Real>& start_view, Bounds& bounds,
                    ChainRules rules, std::int32_t q, Real x, Real y) {
  return with_view(start_view.zx, start_view.zy, start_view.dx, start_view.dy,
                   [&](auto zx, auto zy, auto dx, auto dy) {
                     const ChainView<decltype(zx)> view{zx, zy, dx, dy};
                     // An iteration up to its key poll, from its base point: whether it goes on to
                     // its chain.
                     const auto head = [&](Real basex, Real basey, PassEnd& end) {
                       if (rules.base_escapes && escaped(basex, basey)) {
                         end = PassEnd::restart;
                         return false;
                       }
                       x = basex, y = basey;
                       if (rules.bounds_base == BaseBounds::before_poll)
                         widen_bounds(bounds, basex, basey);
                       end = PassEnd::stopped;
                       if (kbhit()) return false;
                       if (rules.bounds_base == BaseBounds::after_poll)
                         widen_bounds(bounds, basex, basey);
                       return true;
                     };
                     const auto bound = [&](extended cx, extended cy) {
                       widen_bounds(bounds, cx, cy);
                     };
                     ChainAhead ahead;
                     PassEnd end;
                     for (; q < p.numits; q += 2) {
                       Real newx, newy;
                       const std::int16_t k = base_step(p, x, y, newx, newy);
                       if (!head(newx, newy, end)) return end;
                       if (q + 1 == p.numits) {  // the last iteration has no pair
                         plot_chain(p, k, true, newx, newy, view, bound);
                         return escaped(newx, newy) ? rules.last_escapes : PassEnd::stopped;
                       }
                       const std::uint32_t drawn_so_far = rand_state();
                       Real nextx, nexty;
                       const std::int16_t next_k = base_step(p, x, y, nextx, nexty);
                       Real lastx = nextx, lasty = nexty;
                       plot_two_chains(p, view, bounds, k, newx, newy, next_k, lastx, lasty, ahead);
                       if (escaped(newx, newy)) {
                         set_rand_state(drawn_so_far);
                         return rules.last_escapes;
                       }
                       if (!head(nextx, nexty, end)) return end;
                       commit_ahead(ahead, bounds);
                       if (escaped(lastx, lasty)) return rules.last_escapes;
                     }
                     return PassEnd::stopped;
                   });
}

// A chain generator with its orbit in `Real`, from its entry: the screen size is read and the
// random generator seeded from the clock; each parameter set is `draw()` (made without seeding
// again after an escape) with the view transform `start` and the bounds preset to (230, 180);
// `pass(p, view, bounds)` draws one pass, fit-to-window works on the bounds, and the standard
// status text heads every pass. Returns the key that ended the generator.
template <class Real, class Draw, class Pass>
char chain_frame(Draw&& draw, ChainView<Real> start, Pass&& pass) {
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
        set_bounds(bounds, 230, 180);
      },
      [&] { return pass(p, view, bounds); },
      [&](std::int16_t cols, std::int16_t rows) {
        fit_to_window(cols, rows, bounds.sx, bounds.lx, bounds.sy, bounds.ly, view.zx, view.zy,
                      view.dx, view.dy);
      });
}

// The parameter draws of the generators built on this, for a random generator seeded by the
// caller.
ChainParams swirl2_params();
ChainParams leafs_params();
ChainParams leafs2_params();

}  // namespace vf
