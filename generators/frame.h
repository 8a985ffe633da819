// The skeleton that the nine generators of the mixed show share: the status line, plotting
// through the view transform, the bounds, fit-to-window and the key wait, and the loop that
// ties them together. Each generator supplies its parameter draw and its drawing pass.
#pragma once

#include <cstdint>

#include "platform/numeric.h"

namespace vf {

inline constexpr const char* kStandardStatus =
    "ESC to Quit      Space Bar for New Image      Press 'P' to Fill Window";

// Screen set-up of every pass: clears the screen, draws the frame rectangle and the status text
// in colour 6.
void status_line(std::int16_t maxcol, std::int16_t maxrow, const char* text);

// Plots an orbit point at ((int)(x*zx + dx), (int)(y*zy + dy)), the sums in extended precision.
// A point with a non-finite coordinate is not plotted: after a fit to a box of zero width or
// height the scale is infinite, so such a pass shows only the status line (a second 'p' then
// fits to the bounds gathered meanwhile).
void plot(long double x, long double y, long double zx, long double zy, long double dx,
          long double dy, std::int16_t ko);

// One axis of the bounds: `small` and `large` widened by v (strict comparisons), each stored at
// its own precision.
template <class Small, class Large>
void widen(Small& small, Large& large, long double v) {
  if (v < small) small = static_cast<Small>(v);
  if (v > large) large = static_cast<Large>(v);
}

// Fit-to-window from the bounds, in this order, each result stored at the precision of the
// transform (T); the offsets use the scales just stored.
template <class T>
void fit_to_window(std::int16_t maxcol, std::int16_t maxrow, long double sx, long double lx,
                   long double sy, long double ly, T& zx, T& zy, T& dx, T& dy) {
  zx = static_cast<T>(maxcol * ext(0.95) / (lx - sx));
  zy = static_cast<T>(maxrow * ext(0.8854) / (ly - sy));
  dx = static_cast<T>(maxcol * ext(0.5) - (lx + sx) * zx / 2);
  dy = static_cast<T>(maxrow * ext(0.5) - (ly + sy) * zy / 2);
}

// What the key wait does with a key other than ESC, Space, Tab and 'p'.
enum class OtherKeys { ignored, returned };

// The key wait: blocks for a key. Returns ESC, Space or Tab (and, with OtherKeys::returned,
// any other key); returns 'p' when the window is to be fitted and the picture drawn again.
char key_wait(OtherKeys others = OtherKeys::ignored);

// How a drawing pass ended: by the budget, a key or an escape test that keeps the picture
// (stopped), or by an escape test that drops the parameters (restart).
enum class PassEnd { stopped, restart };

// The frame's loop after entry: draw a parameter set, then passes, each on a fresh status line,
// each followed by the key wait; 'p' fits and draws again; a restarting pass draws fresh
// parameters (without seeding again). Returns the key that ended the generator.
template <class Params, class Pass, class Fit>
char run_frame(std::int16_t maxcol, std::int16_t maxrow, const char* status, OtherKeys others,
               Params&& params, Pass&& pass, Fit&& fit) {
  for (;;) {
    params();
    for (;;) {
      status_line(maxcol, maxrow, status);
      if (pass() == PassEnd::restart) break;
      const char bd = key_wait(others);
      if (bd != 'p') return bd;
      fit();
    }
  }
}

}  // namespace vf
