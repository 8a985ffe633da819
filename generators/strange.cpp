// The strange-attractor generator: two base maps built from cosines and sines of random
// angles move one point, and a chain of random affine maps carries every base point through
// copies in their own colours. A parameter set whose points run farther than 800 from the
// origin is dropped at once for a fresh one.
#include <cmath>

#include "dos/graphics.h"
#include "dos/keyboard.h"
#include "dos/random.h"
#include "dos/real_functions.h"
#include "generators/frame.h"
#include "generators/generators.h"
#include "generators/strange_params.h"

namespace vf {
namespace {

const extended di = 32700.0;  // rand() / di runs from 0 to 32767/32700, about 1.00205

// One rand() call, converted to a real before any arithmetic, so that products such as
// 10 * rand() are exact.
extended R() {
  return rand();
}

}  // namespace

StrangeParams strange_parameters() {
  StrangeParams p;
  p.rr = static_cast<std::int16_t>(random(6) + 9);
  do p.r = static_cast<std::int16_t>(random(6) + 9);
  while (p.r == p.rr);
  p.j = static_cast<std::int16_t>(random(20) + 3);
  p.sam = static_cast<std::int16_t>(random(2) + 1);
  auto &a = p.a, &b = p.b, &c = p.c, &d = p.d, &e = p.e, &f = p.f;
  // Every formula is evaluated in extended precision and stored as a float.
  const auto store = [](extended v) { return static_cast<float>(v); };
  if (p.sam == 2) {
    a[1] = store(ext(0.9) * R() / di + ext(0.09));
    b[1] = store(-ext(0.99) - ext(1.9) * R() / di);
    c[1] = store(-ext(0.09) - ext(1.9) * R() / di);
    d[1] = store(ext(0.59) - ext(1.9) * R() / di);
    e[1] = store(5 - 10 * R() / di);
    f[1] = store(5 - 15 * R() / di);
    a[2] = store(ext(0.9) * R() / di + ext(0.09));
    b[2] = store(ext(1.9) * R() / di - ext(0.99));
    c[2] = store(-ext(0.09) - ext(0.9) * R() / di);
    d[2] = store(ext(1.9) * R() / di - ext(0.99));
    e[2] = store(15 - 10 * R() / di);
    f[2] = store(5 - 10 * R() / di);
  } else {
    a[1] = store(ext(1.5) * R() / di - ext(0.8));
    b[1] = store(ext(0.05) - R() / di / 10);
    c[1] = store(ext(0.8) - ext(1.5) * R() / di);
    d[1] = store(ext(0.07) - R() / di / 5);
    e[1] = store(2 - 4 * R() / di);
    f[1] = store(2 - 4 * R() / di);
    a[2] = store(ext(0.8) - ext(1.5) * R() / di);
    b[2] = store(ext(0.08) - R() / di / 5);
    c[2] = store(ext(1.5) * R() / di - ext(0.8));
    d[2] = store(ext(0.08) - R() / di / 5);
    e[2] = store(3 * R() / di - 5);
    f[2] = store(2 - 4 * R() / di);
  }
  // The chain's linear parts: the families differ only in the divisor of the spread.
  const extended spread = p.sam == 2 ? 3 : 2;
  for (int k = 3; k <= p.j; ++k) {
    a[k] = store(ext(0.99) - R() / di / spread);
    b[k] = store(ext(0.99) - R() / di / spread);
    c[k] = store(R() / di / spread - ext(0.99));
    d[k] = store(ext(0.99) - R() / di / spread);
  }
  if (p.sam == 2)
    p.zee = random(2);
  else
    p.zip = random(2);
  // Offsets by pairs; past the middle of the chain the switch may turn the second map's
  // offset around.
  const bool flip = p.sam == 2 ? p.zee == 1 : p.zip == 0;
  for (int k = 3; k <= p.j; k += 2) {
    if (p.sam == 2) {
      e[k] = store(5 - 10 * R() / di);
      f[k] = store(5 - 10 * R() / di);
      e[k + 1] = store(10 * R() / di - 5);
      f[k + 1] = store(5 - 10 * R() / di);
    } else {
      e[k] = store(50 * R() / di - 25);
      f[k] = store(10 - 20 * R() / di);
      e[k + 1] = store(25 * R() / di - 25);
      f[k + 1] = store(15 - 30 * R() / di);
    }
    if (flip && k > p.j / ext(2.0)) {
      e[k + 1] = -e[k + 1];
      f[k + 1] = -f[k + 1];
    }
  }
  return p;
}

char strange(char) {
  const auto maxcol = static_cast<std::int16_t>(getmaxx());
  const auto maxrow = static_cast<std::int16_t>(getmaxy());
  randomize();
  const std::uint16_t numits = 65530;
  // Floating-point exceptions are masked: that is the default of this platform and nothing in
  // the program unmasks them, so an overflow or a division by zero gives an infinity or a NaN
  // and the drawing goes on.

  StrangeParams p;
  extended zx = 0, zy = 0, dx = 0, dy = 0;
  ExtAxis bx, by;  // the bounds
  const auto params = [&] {
    dx = 230;
    dy = 180;
    zx = ext(1.6);
    zy = ext(1.2);
    p = strange_parameters();
    set_axis(bx, 230);
    set_axis(by, 180);
  };
  // One pass. A point farther than 800 from the origin ends it with a restart: fresh
  // parameters from the running random sequence, a new screen and pass, no key wait.
  const auto pass = [&] {
    extended x = 0, y = 0;
    // The base maps' cosines and sines depend on the parameters alone: taken once per pass,
    // they are the values every iteration would take.
    double cos_a[3], sin_b[3], cos_c[3], sin_d[3];
    for (int m = 1; m <= 2; ++m) {
      cos_a[m] = real::cos(double{p.a[m]});
      sin_b[m] = real::sin(double{p.b[m]});
      cos_c[m] = real::cos(double{p.c[m]});
      sin_d[m] = real::sin(double{p.d[m]});
    }
    // The view comes in a copy of its own: the bounds are extendeds too, and for all the
    // compiler knows a store to them could change the view, which it would then load again at
    // every point.
    const auto iterate = [&]<class View>(View vzx, View vzy, View vdx, View vdy) {
      struct {
        View zx, zy, dx, dy;
      } view{vzx, vzy, vdx, vdy};
      // Base map k applied to (bx_, by_): the new x first, then the new y from it.
      const auto base_map = [&](std::int16_t k, extended& px, extended& py) {
        px = cos_a[k] * px + sin_b[k] * py + p.e[k];
        py = cos_c[k] * px / p.sam + sin_d[k] * py + p.f[k];
      };
      // An iteration up to its chain, from its base point: false when it ends the pass (`end`).
      const auto head = [&](std::int16_t k, PixelBatch<21>& points, bool drawn, PassEnd& end) {
        end = PassEnd::stopped;
        if (kbhit()) return false;
        widen_reaching(bx, x);  // the largest bounds also take a point equal to them
        widen_reaching(by, y);
        if (drawn) plot(points, x, y, view, k == 1 ? p.r : p.rr);
        if (escaped(x, y)) {
          put_batch(points);
          end = PassEnd::restart;
          return false;
        }
        return true;
      };
      PassEnd end;
      std::uint16_t q = 1;
      // Iterations one at a time until the warm-up is over and the page is made, and the last
      // one when it has no pair.
      const auto alone = [&] {
        const auto k = static_cast<std::int16_t>(random(2) + 1);
        base_map(k, x, y);
        // The iteration's points, put on the page before any end of the pass.
        PixelBatch<21> points;  // the base point and the chain points of maps 3 to j, j <= 22
        const bool drawn = q > 10;
        if (!head(k, points, drawn, end)) return false;
        extended newx = x, newy = y;
        for (int n = 3; n <= p.j; ++n) {
          const extended nextx = p.a[n] * newx + p.b[n] * newy + p.e[n];
          const extended nexty = p.c[n] * newx + p.d[n] * newy + p.f[n];
          newx = nextx;
          newy = nexty;
          if (drawn) plot(points, newx, newy, view, kStrangeChainColours[n]);
          if (q == 1) {  // iteration 1 keeps only the base point and the latest chain point
            set_axis(bx, x);
            set_axis(by, y);
          }
          widen(bx, newx);
          widen(by, newy);
          if (escaped(newx, newy)) {
            put_batch(points);
            end = PassEnd::restart;
            return false;
          }
        }
        put_batch(points);
        return true;
      };
      for (; q < numits && (q <= 10 || !page_made()); ++q)
        if (!alone()) return end;
      // Then two at a time: the next iteration's base step is taken ahead (its random draw
      // given back if this iteration ends the pass) and both chains are made together, the two
      // orbits' steps overlapped by the processor. What the next iteration puts on the page and
      // adds to the bounds waits until its key poll has passed: its pixels, and the chain points
      // that lay beyond the bounds when they were made (only those can widen the bounds, which
      // only grow). A next iteration that ends the pass, with a point farther than 800 from the
      // origin, is drawn again alone, its random draw given back first.
      PixelBatch<21> ahead;
      extended beyond_x[21], beyond_y[21];
      while (q < numits) {
        if (q + 1 == numits) return alone() ? PassEnd::stopped : end;
        const auto k = static_cast<std::int16_t>(random(2) + 1);
        base_map(k, x, y);
        PixelBatch<21> points;
        if (!head(k, points, true, end)) return end;
        const std::uint32_t drawn_so_far = rand_state();
        const auto next_k = static_cast<std::int16_t>(random(2) + 1);
        extended nextx = x, nexty = y;
        base_map(next_k, nextx, nexty);
        ahead.count = 0;
        plot(ahead, nextx, nexty, view, next_k == 1 ? p.r : p.rr);
        int beyond = 0;
        bool next_escapes = escaped(nextx, nexty);
        extended ax_ = x, ay_ = y, bx_ = nextx, by_ = nexty;
        for (int n = 3; n <= p.j; ++n) {
          const extended anx = p.a[n] * ax_ + p.b[n] * ay_ + p.e[n];
          const extended any = p.c[n] * ax_ + p.d[n] * ay_ + p.f[n];
          load_again();
          const extended bnx = p.a[n] * bx_ + p.b[n] * by_ + p.e[n];
          const extended bny = p.c[n] * bx_ + p.d[n] * by_ + p.f[n];
          ax_ = anx;
          ay_ = any;
          bx_ = bnx;
          by_ = bny;
          plot(points, ax_, ay_, view, kStrangeChainColours[n]);
          widen(bx, ax_);
          widen(by, ay_);
          if (escaped(ax_, ay_)) {
            put_batch(points);
            set_rand_state(drawn_so_far);
            return PassEnd::restart;
          }
          plot(ahead, bx_, by_, view, kStrangeChainColours[n]);
          if (beyond_widening(bx, bx_) || beyond_widening(by, by_)) [[unlikely]] {
            beyond_x[beyond] = bx_;
            beyond_y[beyond] = by_;
            ++beyond;
          }
          next_escapes = next_escapes || escaped(bx_, by_);
        }
        put_batch(points);
        ++q;
        // The next iteration.
        if (next_escapes) [[unlikely]] {
          set_rand_state(drawn_so_far);
          if (!alone()) return end;
        } else {
          x = nextx, y = nexty;
          if (kbhit()) return PassEnd::stopped;
          widen_reaching(bx, x);
          widen_reaching(by, y);
          put_batch(ahead);
          for (int i = 0; i < beyond; ++i) {
            widen(bx, beyond_x[i]);
            widen(by, beyond_y[i]);
          }
        }
        ++q;
      }
      return PassEnd::stopped;
    };
    return with_view(zx, zy, dx, dy, iterate);
  };
  const auto fit = [&](std::int16_t cols, std::int16_t rows) {
    fit_to_window(cols, rows, bx, by, zx, zy, dx, dy);
  };
  return run_frame(maxcol, maxrow, kStandardStatus, OtherKeys::returned, params, pass, fit);
}

}  // namespace vf
