// The copy-chain generators mix3 and circ: two random base maps move the orbit, and every base
// point is carried through the chain maps 3 to j, each chain point plotted in its map's
// colour. What the two share (the map tables, the coefficient draw, the map step) and each
// one's parameter draw, a plain function of the random generator's state.
#pragma once

#include <cstdint>
#include <type_traits>

#include "dos/numeric.h"
#include "generators/map_common.h"

namespace vf {

// Map k sends (x, y) to (a[k] x + b[k] y + e[k], c[k] x + d[k] y + f[k]); indexed by map
// number from 1 (entry 0 unused).
template <int N>
struct MapTable {
  float a[N], b[N], c[N], d[N], e[N], f[N];
};

// A coefficient changes sign.
inline void flip(float& v) {
  v = -v;
}

// base + slope * R, R = rand()/di, evaluated in extended precision and stored as a float.
// A formula written "0.7 R - 0.9" is draw(-0.9, 0.7, di): the same number.
inline float draw(double base, double slope, extended di) {
  return static_cast<float>(ext(base) + ext(slope) * fraction(di));
}

// The new x and y of map k applied to (x, y), in extended precision with the coefficients
// widened; the caller stores them at its precision.
template <int N>
extended map_x(const MapTable<N>& m, int k, extended x, extended y) {
  return m.a[k] * x + m.b[k] * y + m.e[k];
}
template <int N>
extended map_y(const MapTable<N>& m, int k, extended x, extended y) {
  return m.c[k] * x + m.d[k] * y + m.f[k];
}

// map_x and map_y rounded to T, as a pass stores them (a double straight from the operands,
// which the software form can often find without its extended operations).
template <class T, int N>
T map_x_to(const MapTable<N>& m, int k, extended x, extended y) {
  if constexpr (std::is_same_v<T, double>)
    return affine_to_double(m.a[k], x, m.b[k], y, m.e[k]);
  else
    return static_cast<T>(map_x(m, k, x, y));
}
template <class T, int N>
T map_y_to(const MapTable<N>& m, int k, extended x, extended y) {
  if constexpr (std::is_same_v<T, double>)
    return affine_to_double(m.c[k], x, m.d[k], y, m.f[k]);
  else
    return static_cast<T>(map_y(m, k, x, y));
}

// Carries the base point (x, y) through the chain maps 3 to j: each chain point is computed
// from the previous one in extended precision and rounded to a T, then handed to
// visit(k, x, y) (as extendeds holding the Ts) unless stop(x, y) ends the chain at it. On
// return (x, y) is the last point computed, the one that stopped the chain if one did. The
// chain points are held as extendeds, exactly the Ts' values: a T would go out to memory and
// back (a double lives in another register file than the extended arithmetic) at every use.
template <class T, int N, class Stop, class Visit>
void run_chain(const MapTable<N>& m, int j, T& x, T& y, Stop&& stop, Visit&& visit) {
  extended cx = x, cy = y;  // in locals, which no store the visit makes can reach
  for (int k = 3; k <= j; ++k) {
    const extended nextx = map_x_to<T>(m, k, cx, cy);
    const extended nexty = map_y_to<T>(m, k, cx, cy);
    cx = nextx;
    cy = nexty;
    if (stop(cx, cy)) break;
    visit(k, cx, cy);
  }
  x = static_cast<T>(cx);
  y = static_cast<T>(cy);
}

// Two different colours from 9 to 14: rr first, then r (r for base map 1, rr for map 2).
struct TwoColours {
  std::int16_t r, rr;
};
inline TwoColours draw_two_colours() {
  const std::int16_t rr = colour_unlike({});
  return {colour_unlike({rr}), rr};
}

// mix3's parameters, drawn in this order: budget, view, colours, j, base maps, the chain maps'
// linear parts, their shifts in pairs.
struct Mix3Params {
  std::int32_t numits;
  double zx, zy, dx, dy;
  TwoColours colours;
  std::int16_t j;  // the last chain map, 3 to 12
  MapTable<15> m;
};
Mix3Params mix3_params(double di);

// mix3's chain stop: one-sided, x above 10000 or y above 8000; large negative values go on.
inline bool chain_stops(extended x, extended y) {
  return x > 10000 || y > 8000;
}

// circ's parameters, drawn in this order: budget, view, colours, j, base maps, su, mu, the
// chain maps' linear parts, their shifts.
struct CircParams {
  std::int32_t numits;
  extended zx, zy, dx, dy;
  TwoColours colours;
  std::int16_t j;   // the last chain map, 2 (no chain) to 10
  std::int16_t su;  // 0: the base maps' coefficients change sign, except f[1] and f[2]
  std::int16_t mu;  // sign pattern of the chain maps, 0 to 3
  MapTable<25> m;
};
CircParams circ_params(float di);

// Colours of circ's chain maps 3 to 10: 17 - k, except that maps 9 and 10 take 14.
inline constexpr std::int16_t kCircChainColours[11] = {0, 0, 0, 14, 13, 12, 11, 10, 9, 14, 14};

}  // namespace vf
