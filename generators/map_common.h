// Pieces shared by the generators that iterate a random system of maps (zap2, zappo, mix3,
// circ): colours unlike the ones already drawn, a random fraction, and the bounds.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "dos/random.h"
#include "generators/frame.h"

namespace vf {

// random(6) + 9, drawn again while it equals one of `taken`: a colour from 9 to 14 that no
// earlier map uses.
inline std::int16_t colour_unlike(std::initializer_list<std::int16_t> taken) {
  for (;;) {
    const auto ko = static_cast<std::int16_t>(random(6) + 9);
    bool clash = false;
    for (std::int16_t t : taken) clash = clash || ko == t;
    if (!clash) return ko;
  }
}

// rand() / di in extended precision: the value of rand() becomes a real before the division.
inline extended fraction(extended di) {
  return static_cast<extended>(rand()) / di;
}

// The bounds of the orbit: set to the point in the bounds-start iteration `start`, and widened
// by it (strict comparisons, x before y) in that iteration and every other one.
template <class T>
void bound(std::int32_t q, std::int32_t start, extended x, extended y, T& sx, T& lx, T& sy, T& ly) {
  if (q == start) {
    sx = lx = static_cast<T>(x);
    sy = ly = static_cast<T>(y);
  }
  widen(sx, lx, x);
  widen(sy, ly, y);
}

// The same for bounds kept with ExtAxis.
inline void bound(std::int32_t q, std::int32_t start, extended x, extended y, ExtAxis& bx,
                  ExtAxis& by) {
  if (q == start) {
    set_axis(bx, x);
    set_axis(by, y);
  }
  widen(bx, x);
  widen(by, y);
}

}  // namespace vf
