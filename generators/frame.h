// The skeleton that the nine generators of the mixed show share: the status line, plotting
// through the view transform, the bounds, fit-to-window and the key wait, and the loop that
// ties them together. Each generator supplies its parameter draw and its drawing pass.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>

#include "dos/graphics.h"
#include "dos/numeric.h"
#include "keep/poster.h"

namespace vf {

inline constexpr const char* kStandardStatus =
    "ESC to Quit      Space Bar for New Image      Press 'P' to Fill Window";

// Screen set-up of every pass: clears the screen, draws the frame rectangle and the status text
// in colour 6.
void status_line(std::int16_t maxcol, std::int16_t maxrow, const char* text);

// Plots an orbit point at ((int)(x*zx + dx), (int)(y*zy + dy)), the sums in extended precision,
// each truncated toward zero and wrapped to 16 bits; a point off the screen is not drawn. A point
// with a non-finite coordinate (after an overflow, a NaN orbit or a fit to a flat box) is not
// plotted at all.
// (Inline: it runs once per point, and extended-precision arguments are costly to pass.)
void plot(extended x, extended y, extended zx, extended zy, extended dx, extended dy,
          std::int16_t ko);

// v < bound and v > bound, for a bound of any precision (a float or a double compared as a
// double, which holds it exactly).
template <class Bound>
[[gnu::always_inline]] inline bool below_bound(extended v, Bound bound) {
  if constexpr (std::is_same_v<Bound, extended>)
    return v < bound;
  else
    return less_than(v, static_cast<double>(bound));
}
template <class Bound>
[[gnu::always_inline]] inline bool above_bound(extended v, Bound bound) {
  if constexpr (std::is_same_v<Bound, extended>)
    return v > bound;
  else
    return greater_than(v, static_cast<double>(bound));
}

// One axis of the bounds: `small` and `large` widened by v (strict comparisons), each stored at
// its own precision.
template <class Small, class Large>
VF_INLINE_WITH_SOFT void widen(Small& small, Large& large, extended v) {
  if (below_bound(v, small)) small = static_cast<Small>(v);
  if (above_bound(v, large)) large = static_cast<Large>(v);
}

// One axis of bounds kept in extended precision. Loading an extended number costs several
// times what a double does, and a drawing loop compares every point with both bounds; so each
// bound has a double beside it that lies within the bounds (small <= inner_small and
// inner_large <= large, or both NaN). A point that is not below inner_small cannot be below
// small, nor one not above inner_large above large: only a point beyond a double is compared
// with the extended bound, and the results are exactly those of comparing with the bounds alone.
struct ExtAxis {
  extended small = 0, large = 0;
  double inner_small = 0, inner_large = 0;
};

// The least double not below v, and the greatest not above it (NaN for NaN). When v rounds to
// the wrong side, the neighbouring double is one step of its bit pattern away: toward zero for
// a d beyond v on its own side of zero, away from zero otherwise (zero itself included, so that
// -0 steps to the least negative double). Written out rather than through the library's
// nextafter: a call in a drawing loop would push the loop's extended values out to memory.
inline double step_bits(double d, bool toward_zero) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);  // (not every library in use has std::bit_cast)
  bits = toward_zero ? bits - 1 : bits + 1;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}
inline double double_above(extended v) {
  const double d = static_cast<double>(v);
  return d < v ? step_bits(d, d < 0) : d;
}
inline double double_below(extended v) {
  const double d = static_cast<double>(v);
  return d > v ? step_bits(d, d > 0) : d;
}

VF_INLINE_WITH_SOFT void set_small(ExtAxis& a, extended v) {
  a.small = v;
  a.inner_small = double_above(v);
}
VF_INLINE_WITH_SOFT void set_large(ExtAxis& a, extended v) {
  a.large = v;
  a.inner_large = double_below(v);
}
// Both bounds to one value.
inline void set_axis(ExtAxis& a, extended v) {
  set_small(a, v);
  set_large(a, v);
}
// if (v < small) small = v; if (v > large) large = v.
VF_INLINE_WITH_SOFT void widen(ExtAxis& a, extended v) {
  if (less_than(v, a.inner_small) && v < a.small) set_small(a, v);
  if (greater_than(v, a.inner_large) && v > a.large) set_large(a, v);
}
// Whether widen(a, v) would change the bounds now. The bounds only grow, and with them their
// inner doubles, so a point for which it is false now leaves them alone later too.
VF_INLINE_WITH_SOFT bool beyond_widening(const ExtAxis& a, extended v) {
  return less_than(v, a.inner_small) || greater_than(v, a.inner_large);
}
// if (v < small) small = v; if (v >= large) large = v.
VF_INLINE_WITH_SOFT void widen_reaching(ExtAxis& a, extended v) {
  if (less_than(v, a.inner_small) && v < a.small) set_small(a, v);
  if (at_least(v, a.inner_large) && v >= a.large) set_large(a, v);
}

// Fit-to-window from the bounds, in this order, each result stored at the precision of the
// transform (T); the offsets use the scales just stored. The box (sx, sy)-(lx, ly) then spans
// columns 0.025 * maxcol to 0.975 * maxcol and rows 0.0573 * maxrow to 0.9427 * maxrow.
//
// A box of zero width or height (a pass stopped after its first point, or bounds still at a
// generator's preset) divides by zero, which does not trap: exceptions stay masked. That axis's
// scale becomes infinite and its offset infinite or NaN (NaN for a box at 0), and so does every
// point's coordinate on it, whatever the point: the next pass plots nothing and the screen shows
// only its status line. That pass gathers its bounds as usual, so a further 'p' fits to them.
// Infinite bounds likewise give a scale of 0 or NaN and a NaN offset: nothing is plotted.
template <class T>
void fit_to_window(std::int16_t maxcol, std::int16_t maxrow, extended sx, extended lx, extended sy,
                   extended ly, T& zx, T& zy, T& dx, T& dy) {
  zx = static_cast<T>(maxcol * ext(0.95) / (lx - sx));
  zy = static_cast<T>(maxrow * ext(0.8854) / (ly - sy));
  dx = static_cast<T>(maxcol * ext(0.5) - (lx + sx) * zx / 2);
  dy = static_cast<T>(maxrow * ext(0.5) - (ly + sy) * zy / 2);
}

// The escape test of an orbit point: true when (x, y) lies farther than 800 from the origin,
// that is when sqrt(d) > 800 for d the sum of squares formed in extended precision and rounded
// to double. A point exactly at the radius has not escaped, a point with a NaN coordinate never
// escapes and one with an infinite coordinate (and no NaN) always does.
//
// The square root is taken only where it decides. Rounding to double and the correctly rounded
// square root are both monotone, and 640000 = 800^2 and 640001 are doubles, so:
// - a sum s <= 640000 rounds to d <= 640000, whose root is at most sqrt(640000) = 800: inside;
// - a sum s >= 640001 (infinity too) rounds to d >= 640001, whose root is at least the double
//   nearest sqrt(640001) = 800.000624999..., far above 800 (a double step there is 1.1e-13):
//   outside;
// - in between, and for a NaN sum (which fails both comparisons, as its root fails "> 800"), the
//   root is taken as written.
template <class E>
bool escaped_as_written(E x, E y) {
  const E s = x * x + y * y;
  if (s <= 640000) return false;
  if (s >= 640001) return true;
  return std::sqrt(static_cast<double>(s)) > 800;
}

// The same in the software form, where the squares cost far more than in doubles: the test is
// first made there. The doubles' sum t lies within a relative 2^-50 of the exact x^2 + y^2, and
// the format's sum closer still, so t < 639999 puts the format's sum below 640000 and t > 640002
// above 640001, each with a margin of about 1; a double overflowing to infinity means a sum far
// above 640001 too. Only a t in between, or NaN, takes the format's operations. (Built on every
// target, so that x86 checks it against the format's own.)
inline bool soft_escaped(SoftExtended x, SoftExtended y) {
  const double xd = static_cast<double>(x), yd = static_cast<double>(y);
  const double t = xd * xd + yd * yd;
  if (t < 639999) return false;
  if (t > 640002) return true;
  return escaped_as_written(x, y);
}

inline bool escaped(extended x, extended y) {
#ifdef VF_EXTENDED_IS_LONG_DOUBLE
  return escaped_as_written(x, y);
#else
  return soft_escaped(x, y);
#endif
}

// Fit-to-window from bounds kept with ExtAxis.
template <class T>
void fit_to_window(std::int16_t maxcol, std::int16_t maxrow, const ExtAxis& x, const ExtAxis& y,
                   T& zx, T& zy, T& dx, T& dy) {
  fit_to_window(maxcol, maxrow, x.small, x.large, y.small, y.large, zx, zy, dx, dy);
}

// Tells the compiler that v may have changed in memory, so that each use after this loads it
// from there. A drawing loop with its orbit on the x87 stack has no register left for the view:
// a double view the compiler had widened once, before the loop, would be kept as an extended in
// memory and loaded with the slow 80-bit load at every point, where a double load (or an
// operand taken from memory) is cheap. Elsewhere it does nothing.
template <class T>
[[gnu::always_inline]] inline void reload_each_use(T& v) {
#if defined(__x86_64__) || defined(__i386__)
  asm("" : "+m"(v));
#else
  (void)v;
#endif
}

// A compiler barrier: every value in memory is loaded again after it. Between the steps of two
// chains that use the same coefficients, it keeps the compiler from loading each coefficient
// once for both and then, with no x87 register left to hold it, keeping it as an extended in
// memory, loaded with the slow 80-bit load at each use. Elsewhere it does nothing.
[[gnu::always_inline]] inline void load_again() {
#if defined(__x86_64__) || defined(__i386__)
  asm("" ::: "memory");
#endif
}

// Calls draw(zx, zy, dx, dy) with the view as doubles when each of its values is one (as the
// view a picture starts with is), otherwise as extendeds. A double widens exactly, so every
// product and sum is the same; but a double operand is loaded in one cheap instruction, where an
// extended one, which a drawing loop with its orbit on the x87 stack cannot keep there, takes a
// slow 80-bit load at every point.
template <class Draw>
decltype(auto) with_view(extended zx, extended zy, extended dx, extended dy, Draw&& draw) {
  const auto is_double = [](extended v) { return static_cast<double>(v) == v; };
  if (is_double(zx) && is_double(zy) && is_double(dx) && is_double(dy))
    return draw(static_cast<double>(zx), static_cast<double>(zy), static_cast<double>(dx),
                static_cast<double>(dy));
  return draw(zx, zy, dx, dy);
}

// What the key wait does with a key other than ESC, Space, Tab and 'p'.
enum class OtherKeys { ignored, returned };

// The key wait: blocks for a key. Returns ESC, Space or Tab (and, with OtherKeys::returned,
// any other key); returns 'p' when the window is to be fitted and the picture drawn again.
char key_wait(OtherKeys others = OtherKeys::ignored);

// How a drawing pass ended: by the budget, a key or an escape test that keeps the picture
// (stopped), or by an escape test that drops the parameters (restart).
enum class PassEnd { stopped, restart };

// A poster of the generator's picture: its 'p' redraw on a screen k times as wide and as high,
// without the status line. It is drawn in a copy of the process, so that the redraw's random
// draws and bounds stay out of the picture on the screen. fit(cols, rows) fits the view to the
// bounds for a screen of cols x rows steps; pass() draws one pass.
PosterDraw generator_poster(const std::function<void(std::int16_t, std::int16_t)>& fit,
                            const std::function<PassEnd()>& pass);

// The frame's loop after entry: draw a parameter set, then passes, each on a fresh status line,
// each followed by the key wait; 'p' fits (fit(maxcol, maxrow)) and draws again; a restarting
// pass draws fresh parameters (without seeding again). Returns the key that ended the generator.
// While it runs, its picture is the one a poster shows.
template <class Params, class Pass, class Fit>
char run_frame(std::int16_t maxcol, std::int16_t maxrow, const char* status, OtherKeys others,
               Params&& params, Pass&& pass, Fit&& fit) {
  const std::function<void(std::int16_t, std::int16_t)> poster_fit =
      [&fit](std::int16_t cols, std::int16_t rows) { fit(cols, rows); };
  const std::function<PassEnd()> poster_pass = [&pass] { return pass(); };
  const PosterSource poster(generator_poster(poster_fit, poster_pass));
  for (;;) {
    params();
    for (;;) {
      status_line(maxcol, maxrow, status);
      if (pass() == PassEnd::restart) break;
      const char bd = key_wait(others);
      if (bd != 'p') return bd;
      fit(maxcol, maxrow);
    }
  }
}

// ---------------------------------------------------------------------------------------------

// to_int16_of_sum(x, z, d, out), out of line.
bool screen_coordinate_apart(extended x, extended z, extended d, std::int16_t& out);

// to_int16_of_sum(x, z, d, out). With the x87 format and SSE3 the sum is truncated by fisttp
// at once, without comparing it with the 64-bit range first: a sum beyond that range, or NaN,
// stores the integer indefinite (the least 64-bit integer, as the exceptions are masked), and
// only that value takes the general conversion, which also decides the sum that is exactly it.
[[gnu::always_inline]] inline bool screen_coordinate(extended x, extended z, extended d,
                                                     std::int16_t& out) {
#if defined(VF_EXTENDED_IS_LONG_DOUBLE) && defined(__SSE3__)
  std::int64_t whole;
  asm("fisttpll %0" : "=m"(whole) : "t"(x * z + d) : "st");
  if (whole != INT64_MIN) [[likely]] {
    out = static_cast<std::int16_t>(static_cast<std::uint16_t>(whole));
    return true;
  }
  // (A call, so that the loop need not keep a copy of the sum for this rare case.)
  return screen_coordinate_apart(x, z, d, out);
#else
  return to_int16_of_sum(x, z, d, out);
#endif
}

// The same for a view of doubles: in the software form they need no conversion.
[[gnu::always_inline]] inline bool screen_coordinate(extended x, double z, double d,
                                                     std::int16_t& out) {
#ifdef VF_EXTENDED_IS_LONG_DOUBLE
  return screen_coordinate(x, extended(z), extended(d), out);
#else
  return soft_to_int16_of_sum(x, z, d, out);
#endif
}

VF_INLINE_WITH_SOFT void plot(extended x, extended y, extended zx, extended zy, extended dx,
                              extended dy, std::int16_t ko) {
  std::int16_t col, row;
  if (screen_coordinate(x, zx, dx, col) && screen_coordinate(y, zy, dy, row))
    putpixel(col, row, ko);
}

// The same, into a batch of points (see PixelBatch). Always inline: a call would pass the six
// extended-precision arguments through memory.
// (View values of doubles are taken as they are: see screen_coordinate.)
template <int N, class Z>
[[gnu::always_inline]] inline void plot(PixelBatch<N>& batch, extended x, extended y, Z zx, Z zy,
                                        Z dx, Z dy, std::int16_t ko) {
  std::int16_t col, row;
  if (screen_coordinate(x, zx, dx, col) && screen_coordinate(y, zy, dy, row))
    batch_pixel(batch, col, row, ko);
}

// The same through a view (zx, zy, dx, dy), each value taken from memory just where it is used
// (see reload_each_use): in a loop that holds several points, a view loaded earlier would be
// spilled, as extendeds.
template <int N, class View>
[[gnu::always_inline]] inline void plot(PixelBatch<N>& batch, extended x, extended y, View& view,
                                        std::int16_t ko) {
  std::int16_t col, row;
  reload_each_use(view.zx);
  reload_each_use(view.dx);
  if (!screen_coordinate(x, view.zx, view.dx, col)) return;
  reload_each_use(view.zy);
  reload_each_use(view.dy);
  if (screen_coordinate(y, view.zy, view.dy, row)) batch_pixel(batch, col, row, ko);
}

}  // namespace vf
