// The hopalong generator: x' = y - sgn(x) * g(|b*x - c|), y' = a - x, for one of four
// functions g, coloured in bands of 2000 iterations. It draws no random numbers during a pass,
// so a fitted redraw traces exactly the same orbit.
#include <cmath>

#include "dos/graphics.h"
#include "dos/keyboard.h"
#include "dos/random.h"
#include "dos/real_functions.h"
#include "generators/frame.h"
#include "generators/generators.h"
#include "generators/hoppy_map.h"

namespace vf {
namespace hop {
namespace {

constexpr std::size_t kWholeCount = kWholeHighest - kWholeLowest + 1;

// Values of one function at the whole numbers, and which of them are taken yet. Zero-initialised
// (nothing known), so that the pages of the table are only made as its entries are filled.
struct WholeTable {
  double value[kWholeCount];
  bool known[kWholeCount];
};
WholeTable sines, cosines, tangents;

template <class F>
double remembered(WholeTable& t, int n, F&& f) {
  const auto i = static_cast<std::size_t>(n - kWholeLowest);
  if (!t.known[i]) {
    t.value[i] = f(static_cast<double>(n));
    t.known[i] = true;
  }
  return t.value[i];
}

}  // namespace

double whole_sin(int n) {
  return remembered(sines, n, [](double v) { return real::sin(v); });
}
double whole_cos(int n) {
  return remembered(cosines, n, [](double v) { return real::cos(v); });
}
double whole_tan(int n) {
  return remembered(tangents, n, [](double v) { return real::tan(v); });
}

float sgn(float v) {
  if (v < 0) v = -1;
  if (v >= 0 && static_cast<extended>(v) < ext(0.0001)) v = 0;
  if (v > 0) v = 1;
  return v;
}

std::int16_t abs16(std::int16_t v) {
  return v < 0 ? static_cast<std::int16_t>(-v) : v;  // -(-32768) wraps back to -32768
}

void step(std::int16_t j, float a, float b, float c, float& x, float& y) {
  const extended old_x = x;
  // A non-finite b*x - c (once x is NaN) truncates to -32768, like every non-finite value.
  const std::int16_t n = abs16(trunc16(b * old_x - c));
  const float z = n;
  const extended s = sgn(x);
  extended g = 0;
  switch (j) {
    case 0:
      g = whole_cos(n);
      break;
    case 1:
      // z is negative only for a truncated difference of -32768: its square root is NaN, so x
      // becomes NaN, and from then on every point is NaN and is not plotted (the picture stops
      // growing; the bounds keep what they had).
      g = std::sqrt(static_cast<double>(z));
      break;
    case 2:
      g = static_cast<extended>(whole_sin(n)) + whole_cos(n);
      break;
    default:
      if (abs16(trunc16(whole_tan(n))) < 10)
        g = static_cast<extended>(whole_sin(n)) + whole_tan(n);
      else
        g = whole_sin(2 - n);  // 2 - z, a whole number, exactly
      break;
  }
  x = static_cast<float>(y - s * g);
  y = static_cast<float>(a - old_x);
}

std::int16_t colour(std::int32_t q) {
  const auto ko = static_cast<std::int16_t>(q / 2000 + 9);
  return ko == 16 ? std::int16_t{14} : ko;
}

const char* status(std::int16_t maxcol) {
  return maxcol < 700 ? kStandardStatus : kLongStatus;
}

}  // namespace hop

char hoppy(char) {
  const auto maxcol = static_cast<std::int16_t>(getmaxx());
  const auto maxrow = static_cast<std::int16_t>(getmaxy());
  randomize();
  const std::int32_t numits = random(32700) + 32700;
  // Thick lines from here on, for this picture and every rectangle after it, until graphics
  // is started again.
  setlinestyle(0, 1, 3);
  const std::int16_t j = random(4);
  float dx = static_cast<float>(maxcol * ext(0.44));
  float dy = static_cast<float>(maxrow * ext(0.415));
  float zx = 1;
  float zy = static_cast<float>(0.8);
  float a, b, c;
  if (j == 3) {
    a = random(50) + 1;
    b = random(2) + 1;
    c = random(50) + 1;
  } else {
    a = random(75) + 1;
    b = random(75) + 1;
    if (random(2) == 0) b = random(2) + 1;
    c = random(75) + 1;
  }

  float x = 0, y = 0, sx = 0, sy = 0, lx = 0, ly = 0;
  const auto pass = [&] {
    x = y = 0;
    for (std::int32_t q = 1; q < numits; ++q) {
      hop::step(j, a, b, c, x, y);
      if (q == 1) {
        sx = lx = x;
        sy = ly = y;
      }
      widen(sx, lx, x);
      widen(sy, ly, y);
      plot(x, y, zx, zy, dx, dy, hop::colour(q));
      if (kbhit()) break;
    }
    return PassEnd::stopped;  // no escape test: only the budget or a key ends a pass
  };
  const auto fit = [&](std::int16_t cols, std::int16_t rows) {
    fit_to_window(cols, rows, sx, lx, sy, ly, zx, zy, dx, dy);
  };
  return run_frame(
      maxcol, maxrow, hop::status(maxcol), OtherKeys::ignored, [] {}, pass, fit);
}

}  // namespace vf
