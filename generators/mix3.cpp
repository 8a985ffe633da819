// mix3: two random base maps move the orbit; every base point is carried through the chain
// maps 3 to j, so the picture shows the base figure with up to ten transformed copies. The
// pass ends early, the picture kept, when the end of the chain runs away.
#include <algorithm>

#include "dos/graphics.h"
#include "dos/keyboard.h"
#include "dos/random.h"
#include "generators/copy_chain.h"
#include "generators/frame.h"
#include "generators/generators.h"

namespace vf {
namespace {

// Colours of the chain maps 3 to 12: 17 - k, except that map 7 takes 11 and map 8 takes 14.
constexpr std::int16_t kChainColour[13] = {0, 0, 0, 14, 13, 12, 11, 10, 9, 14, 11, 6, 5};

// Two chains' points, entry 2 the base point, entries 3 to j those of the chain maps.
struct ChainPoints {
  double ax[13], ay[13], bx[13], by[13];
  // Where each chain ends: at the point that stops it, or past map j (j + 1). The points
  // before that are the chain's; its last point is that one, or map j's.
  int a_end, b_end;
};

// Both chains to map j, each point stored as a double, and where each one stops (its steps past
// that point are made too, and not used). Out of line, apart from the plotting: inlined into the
// pass, the compiler passed every coefficient through an SSE register and the stack on its way
// to the x87, where here each step takes them straight from memory.
[[gnu::noinline]] void two_chains(const MapTable<15>& m, int j, double ax, double ay, double bx,
                                  double by, ChainPoints& out) {
  out.ax[2] = ax, out.ay[2] = ay, out.bx[2] = bx, out.by[2] = by;
  int a_end = j + 1, b_end = j + 1;
  for (int n = 3; n <= j; ++n) {
    const double anx = map_x_to<double>(m, n, ax, ay);
    const double any = map_y_to<double>(m, n, ax, ay);
    load_again();
    const double bnx = map_x_to<double>(m, n, bx, by);
    const double bny = map_y_to<double>(m, n, bx, by);
    ax = out.ax[n] = anx, ay = out.ay[n] = any;
    bx = out.bx[n] = bnx, by = out.by[n] = bny;
    if (a_end > j && chain_stops(anx, any)) a_end = n;
    if (b_end > j && chain_stops(bnx, bny)) b_end = n;
  }
  out.a_end = a_end, out.b_end = b_end;
}

}  // namespace

Mix3Params mix3_params(double di) {
  Mix3Params p{};
  p.numits = random(32700) + 100000;
  p.dx = 230.0;
  p.dy = 180.0;
  p.zx = 16.0;
  p.zy = 12.0;
  p.colours = draw_two_colours();
  p.j = static_cast<std::int16_t>(random(10) + 3);
  MapTable<15>& m = p.m;
  m.a[1] = draw(-0.5, -0.2, di);
  m.b[1] = draw(-0.849, 0.4, di);
  m.c[1] = draw(0.717, 0.3, di);
  m.d[1] = draw(0.3, -0.2, di);
  m.e[1] = draw(-1.5, 1, di);
  m.f[1] = draw(1.3, -1, di);
  m.a[2] = draw(-0.6, 0.2, di);
  m.b[2] = draw(-0.7, 0.4, di);
  m.c[2] = draw(-0.7, 0.5, di);
  m.d[2] = draw(0.35, -0.2, di);
  m.e[2] = draw(-2.0, 1, di);
  m.f[2] = draw(3.0, -1, di);
  // The chain's linear parts shrink with the map number: 0.99 - 3 R / k.
  for (int k = 3; k <= p.j; ++k) {
    m.a[k] = static_cast<float>(ext(0.99) - 3 * fraction(di) / k);
    m.b[k] = static_cast<float>(ext(0.99) - 3 * fraction(di) / k);
    m.c[k] = static_cast<float>(3 * fraction(di) / k - ext(0.99));
    m.d[k] = static_cast<float>(ext(0.99) - 3 * fraction(di) / k);
  }
  // The shifts in pairs; the upper half of the chain may mirror a pair through the origin.
  // With j odd the last pair also sets the unused entries j + 1.
  for (int k = 3; k <= p.j; k += 2) {
    m.e[k] = static_cast<float>(30 * fraction(di) / k - ext(5.0));
    m.f[k] = static_cast<float>(ext(5.0) - 30 * fraction(di) / k);
    m.e[k + 1] = static_cast<float>(10 * fraction(di) - ext(5.0));
    m.f[k + 1] = static_cast<float>(ext(5.0) - 10 * fraction(di));
    if (k > p.j / 2.0 && random(2) == 1) {
      flip(m.e[k]);
      flip(m.f[k]);
      flip(m.e[k + 1]);
      flip(m.f[k + 1]);
    }
  }
  return p;
}

char mix3(char) {
  const auto maxcol = static_cast<std::int16_t>(getmaxx());
  const auto maxrow = static_cast<std::int16_t>(getmaxy());
  const double di = 32700.0;
  randomize();
  const Mix3Params p = mix3_params(di);
  const MapTable<15>& m = p.m;
  double zx = p.zx, zy = p.zy, dx = p.dx, dy = p.dy;
  double sx = 230.0, sy = 180.0, lx = 230.0, ly = 180.0;

  const auto pass = [&] {
    // The view in copies of its own: the bounds are doubles too, and for all the compiler knows
    // a store to them could change the view, which it would then load again at every point.
    struct {
      double zx, zy, dx, dy;
    } view{zx, zy, dx, dy};
    double x = 0, y = 0;
    // One iteration as written: false when it ends the pass. Past the bounds' start (iteration
    // 11), the bounds are only widened.
    const auto alone = [&](std::int32_t q) {
      const std::int16_t k = static_cast<std::int16_t>(random(2) + 1);
      double newx = map_x_to<double>(m, k, x, y);
      double newy = map_y_to<double>(m, k, x, y);
      x = newx;
      y = newy;
      if (kbhit()) return false;  // nothing of this iteration is plotted
      PixelBatch<11> points;      // the base point and the chain points of maps 3 to j, j <= 12
      const bool drawn = q > 10;
      if (drawn) plot(points, newx, newy, view, k == 1 ? p.colours.r : p.colours.rr);
      bound(q, 11, x, y, sx, lx, sy, ly);  // earlier: the preset, widened
      // A chain point that stops the chain is neither plotted nor bounded.
      run_chain(m, p.j, newx, newy, chain_stops, [&](int n, extended cx, extended cy) {
        if (drawn) plot(points, cx, cy, view, kChainColour[n]);
        widen(sx, lx, cx);
        widen(sy, ly, cy);
      });
      put_batch(points);
      // The last point the chain computed, also the one that stopped it.
      return !escaped(newx, newy);
    };
    std::int32_t q = 1;
    // Iterations one at a time until the bounds have their start and the page is made.
    for (; q < p.numits && (q <= 11 || !page_made()); ++q)
      if (!alone(q)) return PassEnd::stopped;
    // Then two at a time: the next iteration's base step is taken ahead (its random draw given
    // back if this iteration ends the pass) and both chains are made together, the two orbits'
    // steps overlapped by the processor. What the next iteration puts on the page and adds to
    // the bounds waits until its key poll has passed: its pixels, and the chain points that lay
    // beyond the bounds when they were made (only those can widen the bounds, which only grow).
    const auto beyond = [&](double cx, double cy) {
      return cx < sx || cx > lx || cy < sy || cy > ly;
    };
    PixelBatch<11> ahead;
    double beyond_x[11], beyond_y[11];
    for (; q + 1 < p.numits; q += 2) {
      const std::int16_t k = static_cast<std::int16_t>(random(2) + 1);
      double ax = map_x_to<double>(m, k, x, y);
      double ay = map_y_to<double>(m, k, x, y);
      x = ax;
      y = ay;
      if (kbhit()) return PassEnd::stopped;
      PixelBatch<11> points;
      plot(points, ax, ay, view, k == 1 ? p.colours.r : p.colours.rr);
      widen(sx, lx, ax);
      widen(sy, ly, ay);
      const std::uint32_t drawn_so_far = rand_state();
      const std::int16_t next_k = static_cast<std::int16_t>(random(2) + 1);
      const double nextx = map_x_to<double>(m, next_k, x, y);
      const double nexty = map_y_to<double>(m, next_k, x, y);
      ahead.count = 0;
      plot(ahead, nextx, nexty, view, next_k == 1 ? p.colours.r : p.colours.rr);
      // First the arithmetic of both chains.
      ChainPoints two;
      two_chains(m, p.j, ax, ay, nextx, nexty, two);
      // Then each chain up to the point that stops it, if one does (it is neither plotted nor
      // bounded, and the points made past it are not the chain's); that point, or map j's,
      // is the chain's last. This iteration's points widen the bounds as they come; of the
      // next one's, those beyond the bounds are kept (checked against bounds that already hold
      // this iteration's chain: a point within them is within the bounds it meets later too).
      int n = 3;
      for (; n < two.a_end; ++n) {
        plot(points, two.ax[n], two.ay[n], view, kChainColour[n]);
        widen(sx, lx, two.ax[n]);
        widen(sy, ly, two.ay[n]);
      }
      const int a_last = std::min<int>(two.a_end, p.j);
      put_batch(points);
      if (escaped(two.ax[a_last], two.ay[a_last])) {
        set_rand_state(drawn_so_far);
        return PassEnd::stopped;
      }
      int beyond_count = 0;
      for (n = 3; n < two.b_end; ++n) {
        plot(ahead, two.bx[n], two.by[n], view, kChainColour[n]);
        if (beyond(two.bx[n], two.by[n])) [[unlikely]] {
          beyond_x[beyond_count] = two.bx[n];
          beyond_y[beyond_count] = two.by[n];
          ++beyond_count;
        }
      }
      const int b_last = std::min<int>(two.b_end, p.j);
      const double bx = two.bx[b_last], by = two.by[b_last];
      // The next iteration.
      x = nextx;
      y = nexty;
      if (kbhit()) return PassEnd::stopped;
      widen(sx, lx, nextx);
      widen(sy, ly, nexty);
      put_batch(ahead);
      for (int i = 0; i < beyond_count; ++i) {
        widen(sx, lx, beyond_x[i]);
        widen(sy, ly, beyond_y[i]);
      }
      if (escaped(bx, by)) return PassEnd::stopped;
    }
    if (q < p.numits) alone(q);  // the last iteration, when it has no pair
    return PassEnd::stopped;
  };
  const auto fit = [&](std::int16_t cols, std::int16_t rows) {
    fit_to_window(cols, rows, sx, lx, sy, ly, zx, zy, dx, dy);
  };
  return run_frame(
      maxcol, maxrow, kStandardStatus, OtherKeys::ignored, [] {}, pass, fit);
}

}  // namespace vf
