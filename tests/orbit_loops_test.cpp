// The drawing loops of the swirl, the leaf rosette, the leaf variant, mix3, circ and the strange
// attractor hold their points in registers and put them on the page in batches. Here each
// generator's first picture (every pass up to the first key wait, restarts included) is held,
// pixel for pixel and poll for poll, against the plain loop of its definition: every value in a
// variable of its own precision, every point through putpixel as soon as it is computed. Over
// many clocks, and with a key pressed during the drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "dos/graphics.h"
#include "dos/keyboard.h"
#include "dos/random.h"
#include "generators/chain.h"
#include "generators/copy_chain.h"
#include "generators/frame.h"
#include "generators/generators.h"
#include "generators/strange_params.h"
#include "tests/harness.h"

namespace vf {
namespace {

using L = extended;

// Map k of a table applied to (x, y): the float coefficients widened, the sums in extended
// precision.
template <class Table>
L next_x(const Table& m, int k, L x, L y) {
  return L{m.a[k]} * x + L{m.b[k]} * y + L{m.e[k]};
}
template <class Table>
L next_y(const Table& m, int k, L x, L y) {
  return L{m.c[k]} * x + L{m.d[k]} * y + L{m.f[k]};
}

// Seeds and draws, then runs passes as the frame does: a pass that restarts (returns true)
// draws again, 'p' fits (fit(maxcol, maxrow)) and draws the pass again, another key ends.
template <class Draw, class Pass, class Fit>
int plain_frame(Draw&& draw, Pass&& pass, Fit&& fit, OtherKeys others = OtherKeys::ignored) {
  const auto maxcol = static_cast<std::int16_t>(getmaxx());
  const auto maxrow = static_cast<std::int16_t>(getmaxy());
  randomize();
  for (;;) {
    draw();
    for (;;) {
      status_line(maxcol, maxrow, kStandardStatus);
      if (pass()) break;
      const int key = key_wait(others);
      if (key != 'p') return key;
      fit(maxcol, maxrow);
    }
  }
}

// The swirl (Real double), the leaf rosette (extended) and the leaf variant (double).
enum class Chain { swirl2, leafs, leafs2 };

// The chain generators' bounds: the smallest x and y as floats, the largest at the orbit's
// precision, widened by strict comparisons.
template <class Real>
struct PlainBounds {
  float sx, sy;
  Real lx, ly;
  void set(L x, L y) {
    sx = static_cast<float>(x), lx = static_cast<Real>(x);
    sy = static_cast<float>(y), ly = static_cast<Real>(y);
  }
  void widen(L x, L y) {
    if (x < sx) sx = static_cast<float>(x);
    if (x > lx) lx = static_cast<Real>(x);
    if (y < sy) sy = static_cast<float>(y);
    if (y > ly) ly = static_cast<Real>(y);
  }
};

template <class Real>
int plain_chain(Chain kind, ChainParams (*params)(), ChainView<Real> start) {
  ChainParams p;
  ChainView<Real> v{};
  PlainBounds<Real> b{};
  return plain_frame(
      [&] {
        p = params();
        v = start;
        b = {230, 180, 230, 180};
      },
      [&] {
        Real x = 0, y = 0;
        for (std::int32_t q = 1; q < p.numits; ++q) {
          const auto k = static_cast<std::int16_t>(random(2) + 1);
          Real newx = static_cast<Real>(next_x(p.m, k, x, y));
          Real newy = static_cast<Real>(next_y(p.m, k, x, y));
          if (kind == Chain::leafs2 && escaped(newx, newy)) return true;
          x = newx, y = newy;
          if (kind == Chain::leafs && escaped(newx, newy)) return true;
          if (kbhit()) return false;
          if (kind != Chain::leafs2) b.widen(newx, newy);
          if (kind == Chain::leafs2 && q == 1) b.set(x, y);
          if (q > 10) plot(newx, newy, v.zx, v.zy, v.dx, v.dy, k == 1 ? p.colours.r : p.colours.rr);
          for (int n = 3; n <= p.j; ++n) {
            const Real cx = static_cast<Real>(next_x(p.m, n, newx, newy));
            const Real cy = static_cast<Real>(next_y(p.m, n, newx, newy));
            newx = cx, newy = cy;
            if (q > 10)
              plot(cx, cy, v.zx, v.zy, v.dx, v.dy, chain_colour(static_cast<std::int16_t>(n)));
            if (kind != Chain::leafs2 && q == 1) b.set(x, y);
            b.widen(cx, cy);
          }
          if (escaped(newx, newy)) return kind != Chain::swirl2;
        }
        return false;
      },
      [&](std::int16_t cols, std::int16_t rows) {
        fit_to_window(cols, rows, b.sx, b.lx, b.sy, b.ly, v.zx, v.zy, v.dx, v.dy);
      });
}

int plain_mix3() {
  Mix3Params p{};
  double sx = 230, sy = 180, lx = 230, ly = 180;
  return plain_frame(
      [&] { p = mix3_params(32700.0); },
      [&] {
        double x = 0, y = 0;
        static constexpr std::int16_t colour[13] = {0, 0, 0, 14, 13, 12, 11, 10, 9, 14, 11, 6, 5};
        for (std::int32_t q = 1; q < p.numits; ++q) {
          const auto k = static_cast<std::int16_t>(random(2) + 1);
          double newx = static_cast<double>(next_x(p.m, k, x, y));
          double newy = static_cast<double>(next_y(p.m, k, x, y));
          x = newx, y = newy;
          if (kbhit()) break;
          if (q > 10) plot(newx, newy, p.zx, p.zy, p.dx, p.dy, k == 1 ? p.colours.r : p.colours.rr);
          bound(q, 11, x, y, sx, lx, sy, ly);
          for (int n = 3; n <= p.j; ++n) {
            const double cx = static_cast<double>(next_x(p.m, n, newx, newy));
            const double cy = static_cast<double>(next_y(p.m, n, newx, newy));
            newx = cx, newy = cy;
            if (cx > 10000.0 || cy > 8000.0) break;
            if (q > 10) plot(cx, cy, p.zx, p.zy, p.dx, p.dy, colour[n]);
            widen(sx, lx, cx);
            widen(sy, ly, cy);
          }
          if (escaped(newx, newy)) break;
        }
        return false;
      },
      [&](std::int16_t cols, std::int16_t rows) {
        fit_to_window(cols, rows, sx, lx, sy, ly, p.zx, p.zy, p.dx, p.dy);
      });
}

int plain_circ() {
  CircParams p{};
  L zx = 0, zy = 0, dx = 0, dy = 0;
  L sx = 230, lx = 230, sy = 180, ly = 180;  // the preset, until iteration 10
  return plain_frame(
      [&] {  // once: circ never restarts
        p = circ_params(32700.0f);
        zx = p.zx, zy = p.zy, dx = p.dx, dy = p.dy;
      },
      [&] {
        static constexpr std::int16_t colour[11] = {0, 0, 0, 14, 13, 12, 11, 10, 9, 14, 14};
        L x = 0, y = 0;
        for (std::int32_t q = 1; q < p.numits; ++q) {
          const auto k = static_cast<std::int16_t>(random(2) + 1);
          L newx = next_x(p.m, k, x, y);
          L newy = next_y(p.m, k, x, y);
          x = newx, y = newy;
          if (q == 10) sx = lx = x, sy = ly = y;
          if (q >= 10) {
            if (x < sx) sx = x;
            if (x > lx) lx = x;
            if (y < sy) sy = y;
            if (y > ly) ly = y;
          }
          if (kbhit()) return false;
          if (q > 10) plot(newx, newy, zx, zy, dx, dy, k == 1 ? p.colours.r : p.colours.rr);
          for (int n = 3; n <= p.j; ++n) {
            const L cx = next_x(p.m, n, newx, newy);
            const L cy = next_y(p.m, n, newx, newy);
            newx = cx, newy = cy;
            if (q > 10) {
              plot(cx, cy, zx, zy, dx, dy, colour[n]);
              if (cx < sx) sx = cx;
              if (cx > lx) lx = cx;
              if (cy < sy) sy = cy;
              if (cy > ly) ly = cy;
            }
          }
          if (escaped(newx, newy)) return false;
        }
        return false;
      },
      [&](std::int16_t cols, std::int16_t rows) {
        fit_to_window(cols, rows, sx, lx, sy, ly, zx, zy, dx, dy);
      });
}

int plain_strange() {
  StrangeParams p;
  L sx = 0, lx = 0, sy = 0, ly = 0;  // the bounds, without ExtAxis's inner doubles
  L zx = 0, zy = 0, dx = 0, dy = 0;
  return plain_frame(
      [&] {
        zx = ext(1.6), zy = ext(1.2), dx = 230, dy = 180;
        p = strange_parameters();
        sx = lx = 230;
        sy = ly = 180;
      },
      [&] {
        L x = 0, y = 0;
        for (std::uint16_t q = 1; q < 65530; ++q) {
          const auto k = static_cast<std::int16_t>(random(2) + 1);
          x = std::cos(double{p.a[k]}) * x + std::sin(double{p.b[k]}) * y + p.e[k];
          y = std::cos(double{p.c[k]}) * x / p.sam + std::sin(double{p.d[k]}) * y + p.f[k];
          L newx = x, newy = y;
          if (kbhit()) return false;
          if (newx < sx) sx = newx;
          if (newx >= lx) lx = newx;
          if (newy < sy) sy = newy;
          if (newy >= ly) ly = newy;
          if (q > 10) plot(newx, newy, zx, zy, dx, dy, k == 1 ? p.r : p.rr);
          if (escaped(newx, newy)) return true;
          for (int n = 3; n <= p.j; ++n) {
            const L nextx = p.a[n] * newx + p.b[n] * newy + p.e[n];
            const L nexty = p.c[n] * newx + p.d[n] * newy + p.f[n];
            newx = nextx, newy = nexty;
            if (q > 10)
              plot(newx, newy, zx, zy, dx, dy, strange_chain_colour(static_cast<std::int16_t>(n)));
            if (q == 1) sx = lx = x, sy = ly = y;
            if (newx < sx) sx = newx;
            if (newx > lx) lx = newx;
            if (newy < sy) sy = newy;
            if (newy > ly) ly = newy;
            if (escaped(newx, newy)) return true;
          }
        }
        return false;
      },
      [&](std::int16_t cols, std::int16_t rows) {
        fit_to_window(cols, rows, sx, lx, sy, ly, zx, zy, dx, dy);
      },
      OtherKeys::returned);
}

struct Case {
  const char* name;
  int (*generator)();
  int (*plain)();
};

const Case kCases[] = {
    {"swirl2", [] { return int(swirl2(0)); },
     [] {
       return plain_chain<double>(Chain::swirl2, swirl2_params, {2.0, 1.5, 230, 180});
     }},
    {"leafs", [] { return int(leafs(0)); },
     [] {
       return plain_chain<L>(Chain::leafs, leafs_params, {ext(0.5), ext(0.4), 230, 180});
     }},
    {"leafs2", [] { return int(leafs2(0)); },
     [] {
       return plain_chain<double>(Chain::leafs2, leafs2_params, {0.5, 0.4, 230, 180});
     }},
    {"mix3", [] { return int(mix3(0)); }, plain_mix3},
    {"circ", [] { return int(circ(0)); }, plain_circ},
    {"strange", [] { return int(strange(0)); }, plain_strange},
};

// Clocks 0 to 19 and a few more; among them, leafs2's clock 121 and leafs's clock 2 restart
// (tests/leafs2_test.cpp, tests/leafs_test.cpp), and the keys stop passes at several points:
// after odd and even numbers of polls, since the loops take their iterations two at a time
// once past the first ones. A fit just after an early stop frames the few points seen so far,
// so it shows whether the stopped iteration's base point entered the bounds before its poll.
TEST(OrbitLoops, DrawAsThePlainLoopsOfTheirDefinitions) {
  const std::vector<std::int64_t> clocks = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,   10,
                                            11, 12, 13, 14, 15, 16, 17, 18, 19, 121, 31337};
  const std::vector<std::string> keys = {"",
                                         "p",
                                         "<after 11>x",
                                         "<after 12>x",
                                         "<after 11>xp",
                                         "<after 12>xp",
                                         "<after 500>x",
                                         "<after 501>xp",
                                         "<after 4321>xp"};
  for (const Case& c : kCases) {
    for (std::int64_t clock : clocks) {
      for (const std::string& k : keys) {
        if (!k.empty() && clock > 3) continue;  // the keys on a few clocks are enough
        const test::Outcome got = test::run({.keys = k, .clock = clock}, c.generator);
        const test::Outcome want = test::run({.keys = k, .clock = clock}, c.plain);
        EXPECT_EQ(got.kbhits, want.kbhits) << c.name << " clock " << clock << " keys " << k;
        EXPECT_TRUE(got.pixels == want.pixels)
            << c.name << " clock " << clock << " keys " << k << ": the pictures differ";
      }
    }
  }
}

}  // namespace
}  // namespace vf
