// The tests that the swirl, the leaf rosette and the leaf variant share: each test program
// instantiates them with its generator's case. Expected values come from the generators'
// definitions: hand-computed ranges, the listed sign-change pairs, and seeds and pixels
// re-derived by tests/reference/chain_ref.py (the draws and orbits again, in exact arithmetic).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "generators/chain.h"
#include "generators/frame.h"
#include "dos/graphics.h"
#include "shell/program.h"
#include "dos/random.h"
#include "tests/generator_checks.h"
#include "tests/harness.h"
#include "tests/picture_check.h"

namespace vf::test {

// rand() / 32700 at its largest, 32767 / 32700: every range overshoots its nominal end by it.
inline constexpr double kMaxFraction = 32767.0 / 32700.0;

// c0 + s * rand() / 32700 / m: the shape of every coefficient formula.
struct Form {
  double c0, s, m;
  double at(int r) const { return c0 + s * r / 32700.0 / m; }
};

// A base-map coefficient's range worked out by hand from its formula, with the nominal end
// (the value the formula would reach if rand() / 32700 stopped at 1).
struct BaseRange {
  const char* name;
  double lo, hi, nominal;
};

// Which chain entries a random(2) may turn round, for one chain length: the first index of
// each pair (offsets) or each map (second row).
struct SignChanges {
  std::int16_t j;
  std::vector<int> ks;
};

struct Pixel {
  int x, y, colour;
};

// A fit after iterations 1 to `first` ("<after first>p"), and the points that iterations 11
// to `last` of the redraw plot ("<after last>x").
struct FitCase {
  std::int64_t clock;
  int first, last;
  std::vector<Pixel> points;
};

// A clock whose first parameter set's orbit escapes, and what follows.
struct EscapeCase {
  std::int64_t clock;
  long long polls_to_escape;  // kbhit() calls made before the escape
  long long polls_to_end;     // kbhit() calls until the key wait (no key pressed meanwhile)
  bool restarts;              // a fresh set is drawn (otherwise the pass ends, picture kept)
};

struct ChainCase {
  const char* name;
  ChainParams (*params)();
  char (*routine)(char);
  int which;  // the mixed show's draw random(12) + 1 that calls it

  // The parameter draw, as defined.
  Form base[2][6];  // a..f of base maps 1 and 2, in draw order
  int bc_div;       // chain b[k] and c[k] use rand() / 32700 / k / bc_div
  bool flips_rows;  // the sign change turns c[k], d[k] of a map (else the four offsets of a pair)
  bool real_half;   // the condition k > j / 2 divides as reals (else integer division)
  int flip_on;      // the value of random(2) that changes the sign
  BaseRange ranges[12];
  std::vector<SignChanges> sign_changes;

  // Screens. `clock`: a first set that does not escape early; `warm_up`: the points of
  // iteration 11 ("<after 11>x"); `zero_fit_polls`: kbhit() calls of "<after 0>p" until the
  // key wait.
  std::int64_t clock;
  std::vector<Pixel> warm_up;
  std::vector<FitCase> fits;
  long long zero_fit_polls;
  EscapeCase escape;
  std::int64_t show_clock;  // randomize() seeds the low 16 bits: the first draw is `which`
};

inline std::ostream& operator<<(std::ostream& os, const ChainCase& c) {
  return os << c.name;
}

class ChainGenerator : public ::testing::TestWithParam<ChainCase> {
 protected:
  const ChainCase& g() const { return GetParam(); }

  Outcome draw(const std::string& keys, std::int64_t clock) const {
    return run_generator(g().routine, clock, keys);
  }

  // The screen of a pass that plotted nothing: the status line alone.
  static std::vector<std::uint8_t> status_only() {
    start({});
    status_line(639, 479, kStandardStatus);
    return screen_pixels();
  }

  // The status line with `points` plotted over it in their order.
  static std::vector<std::uint8_t> with_points(const std::vector<Pixel>& points) {
    std::vector<std::uint8_t> s = status_only();
    for (const Pixel& p : points)
      s[static_cast<std::size_t>(p.y) * 640 + p.x] = std::uint8_t(p.colour);
    return s;
  }

  // The pixels that differ from the status line, for failure messages and counts.
  static std::vector<Pixel> changed(const Outcome& o) {
    const std::vector<std::uint8_t> s = status_only();
    std::vector<Pixel> out;
    for (int y = 0; y < o.height; ++y)
      for (int x = 0; x < o.width; ++x)
        if (o.pixel(x, y) != s[static_cast<std::size_t>(y) * 640 + x])
          out.push_back({x, y, o.pixel(x, y)});
    return out;
  }

  static std::string describe(const std::vector<Pixel>& ps) {
    std::string t;
    for (const Pixel& p : ps)
      t += "{" + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.colour) +
           "} ";
    return t;
  }
};

// ----- the parameter draw -------------------------------------------------------------------

// Table 'a' .. 'f' of the parameter set.
inline float* table(ChainParams& p, char t) {
  float* const tables[6] = {p.m.a, p.m.b, p.m.c, p.m.d, p.m.e, p.m.f};
  return tables[t - 'a'];
}

inline double tolerance(double v) {
  return 2e-7 * std::max(1.0, std::fabs(v));  // single precision's rounding, with room
}

// Every draw in its order: the draw is replayed with the reference random generator and each
// formula of the definition, and every stored value must be that formula of the right rand().
TEST_P(ChainGenerator, EveryDrawTakesItsRandInTheDefinedOrder) {
  for (int seed = 0; seed < 65536; seed += 7) {
    srand(static_cast<std::uint16_t>(seed));
    ChainParams p = g().params();
    const std::uint32_t after = rand_state();

    ReferenceRandom ref(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    expect_budget_and_two_colours(p, ref);
    ASSERT_EQ(p.j, ref.random(10) + 3);
    for (int m = 1; m <= 2; ++m)
      for (int t = 0; t < 6; ++t) {
        const double want = g().base[m - 1][t].at(ref.rand());
        ASSERT_NEAR(table(p, char('a' + t))[m], want, tolerance(want)) << char('a' + t) << m;
      }
    auto past_half = [&](int k) { return g().real_half ? k > p.j / 2.0 : k > p.j / 2; };
    for (int k = 3; k <= p.j; ++k) {
      const double bc = double(k) * g().bc_div;
      const double want[4] = {Form{0.99, -1, 2}.at(ref.rand()), Form{0.99, -1, bc}.at(ref.rand()),
                              Form{-0.99, 1, bc}.at(ref.rand()), Form{0.99, -1, 3}.at(ref.rand())};
      const double sign = g().flips_rows && past_half(k) && ref.random(2) == g().flip_on ? -1 : 1;
      ASSERT_NEAR(p.m.a[k], want[0], tolerance(want[0])) << "a" << k;
      ASSERT_NEAR(p.m.b[k], want[1], tolerance(want[1])) << "b" << k;
      ASSERT_NEAR(p.m.c[k], sign * want[2], tolerance(want[2])) << "c" << k;
      ASSERT_NEAR(p.m.d[k], sign * want[3], tolerance(want[3])) << "d" << k;
    }
    for (int k = 3; k <= p.j; k += 2) {
      const double want[4] = {Form{-25, 50, 1}.at(ref.rand()), Form{10, -20, 1}.at(ref.rand()),
                              Form{-25, 25, 1}.at(ref.rand()), Form{15, -30, 1}.at(ref.rand())};
      const double sign = !g().flips_rows && past_half(k) && ref.random(2) == g().flip_on ? -1 : 1;
      ASSERT_NEAR(p.m.e[k], sign * want[0], tolerance(want[0])) << "e" << k;
      ASSERT_NEAR(p.m.f[k], sign * want[1], tolerance(want[1])) << "f" << k;
      ASSERT_NEAR(p.m.e[k + 1], sign * want[2], tolerance(want[2])) << "e" << k + 1;
      ASSERT_NEAR(p.m.f[k + 1], sign * want[3], tolerance(want[3])) << "f" << k + 1;
    }
    ASSERT_EQ(ref.seed, after) << "the draw made more or fewer calls than defined";
  }
}

// The ranges over every seed: the base maps' worked out by hand, overshoot included; the
// chain maps' from their formulas at rand() = 0 and 32767; entries that a sign change may
// have turned round are checked against the negated range too.
TEST_P(ChainGenerator, EveryCoefficientStaysInItsRange) {
  double lo[12], hi[12];
  std::fill(lo, lo + 12, 1e30);
  std::fill(hi, hi + 12, -1e30);
  auto within = [](double v, double a, double b) {
    return v >= a - tolerance(a) && v <= b + tolerance(b);
  };
  for (int seed = 0; seed < 65536; ++seed) {
    srand(static_cast<std::uint16_t>(seed));
    ChainParams p = g().params();
    for (int i = 0; i < 12; ++i) {
      const double v = table(p, char('a' + i % 6))[1 + i / 6];
      lo[i] = std::min(lo[i], v);
      hi[i] = std::max(hi[i], v);
    }
    const bool rows_turn = g().flips_rows, offsets_turn = !g().flips_rows;
    for (int k = 3; k <= p.j; ++k) {
      const double w = kMaxFraction / (double(k) * g().bc_div);
      ASSERT_TRUE(within(p.m.a[k], 0.99 - kMaxFraction / 2, 0.99)) << seed << " a" << k;
      ASSERT_TRUE(within(p.m.b[k], 0.99 - w, 0.99)) << seed << " b" << k;
      const bool turned = rows_turn && p.m.c[k] > 0;
      const double s = turned ? -1 : 1;
      ASSERT_TRUE(within(s * p.m.c[k], -0.99, -0.99 + w)) << seed << " c" << k;
      ASSERT_TRUE(within(s * p.m.d[k], 0.99 - kMaxFraction / 3, 0.99)) << seed << " d" << k;
    }
    for (int k = 3; k <= p.j; k += 2) {
      const struct {
        float v;
        double a, b;
      } offsets[4] = {{p.m.e[k], -25, -25 + 50 * kMaxFraction},
                      {p.m.f[k], 10 - 20 * kMaxFraction, 10},
                      {p.m.e[k + 1], -25, -25 + 25 * kMaxFraction},
                      {p.m.f[k + 1], 15 - 30 * kMaxFraction, 15}};
      for (const auto& o : offsets)
        ASSERT_TRUE(within(o.v, o.a, o.b) || (offsets_turn && within(-o.v, o.a, o.b)))
            << seed << " offset of pair " << k << ": " << o.v;
    }
  }
  for (int i = 0; i < 12; ++i) {
    const BaseRange& want = g().ranges[i];
    SCOPED_TRACE(want.name);
    EXPECT_GE(lo[i], want.lo - tolerance(want.lo));
    EXPECT_LE(hi[i], want.hi + tolerance(want.hi));
    // Both ends are met, and the end that rand() / 32700 > 1 reaches lies past its nominal
    // value.
    const double span = want.hi - want.lo;
    EXPECT_LT(lo[i], want.lo + 0.01 * span);
    EXPECT_GT(hi[i], want.hi - 0.01 * span);
    if (std::fabs(want.nominal - want.hi) < std::fabs(want.nominal - want.lo))
      EXPECT_GT(hi[i], want.nominal);
    else
      EXPECT_LT(lo[i], want.nominal);
  }
}

// Number of rand() calls from srand(seed) to `state` (at most `most`).
inline int calls_to(std::uint16_t seed, std::uint32_t state, int most = 400) {
  ReferenceRandom ref(seed);
  int n = 0;
  while (ref.seed != state && n < most) ref.rand(), ++n;
  return n;
}

// Which pairs (or maps) change sign, by statistics over every seed with a given chain length:
// about half of those past half the chain are turned round, none of the others; and exactly
// one random(2) is drawn for each of the former.
TEST_P(ChainGenerator, OnlyEntriesPastHalfTheChainChangeSign) {
  for (const SignChanges& want : g().sign_changes) {
    SCOPED_TRACE("j = " + std::to_string(want.j));
    std::vector<int> turned(16, 0), seen(16, 0);
    int sets = 0;
    for (int seed = 0; seed < 65536; ++seed) {
      srand(static_cast<std::uint16_t>(seed));
      ChainParams p = g().params();
      const std::uint32_t after = rand_state();
      if (p.j != want.j) continue;
      ++sets;
      for (int k = 3; k <= p.j; k += g().flips_rows ? 1 : 2) {
        if (g().flips_rows) {
          // c[k] is negative as drawn and d[k] positive; both turn together.
          ASSERT_EQ(p.m.c[k] > 0, p.m.d[k] < 0) << seed << " map " << k;
          ++seen[k];
          turned[k] += p.m.c[k] > 0;
        } else if (std::fabs(p.m.e[k + 1]) > 0.06) {
          // e[k+1] lies in -25..0.05 as drawn: a clearly positive one was turned round.
          ++seen[k];
          turned[k] += p.m.e[k + 1] > 0;
        }
      }
      // The calls the draw makes: budget, rr, the r draws, j, twelve base coefficients, four
      // per chain map, four per pair of offsets, and one random(2) per entry past half.
      ReferenceRandom ref(seed);
      ref.rand();
      const int rr = ref.random(6);
      int r_draws = 1;
      while (ref.random(6) == rr) ++r_draws;
      const int pairs = (p.j - 1) / 2;
      const int defined = 3 + r_draws + 12 + 4 * (p.j - 2) + 4 * pairs + int(want.ks.size());
      ASSERT_EQ(calls_to(static_cast<std::uint16_t>(seed), after), defined) << seed;
    }
    ASSERT_GT(sets, 3000);
    for (int k = 3; k <= want.j; k += g().flips_rows ? 1 : 2) {
      const bool may = std::find(want.ks.begin(), want.ks.end(), k) != want.ks.end();
      SCOPED_TRACE("k = " + std::to_string(k));
      if (may) {
        EXPECT_GT(turned[k], seen[k] * 0.4);
        EXPECT_LT(turned[k], seen[k] * 0.6);
      } else {
        EXPECT_EQ(turned[k], 0);
      }
    }
  }
}

TEST_P(ChainGenerator, TheTwoBaseColoursDifferWithinNineToFourteen) {
  std::vector<int> seen(16, 0);
  for (int seed = 0; seed < 65536; ++seed) {
    srand(static_cast<std::uint16_t>(seed));
    const ChainParams p = g().params();
    ASSERT_NE(p.colours.r, p.colours.rr) << seed;
    ASSERT_TRUE(p.colours.r >= 9 && p.colours.r <= 14 && p.colours.rr >= 9 && p.colours.rr <= 14)
        << seed;
    ASSERT_TRUE(p.j >= 3 && p.j <= 12) << seed;
    ASSERT_TRUE(p.numits >= 100000 && p.numits <= 132699) << seed;
    ++seen[p.colours.r];
  }
  for (int c = 9; c <= 14; ++c) EXPECT_GT(seen[c], 0) << c;
}

// ----- the screens --------------------------------------------------------------------------

// The first ten iterations plot nothing: a key seen by the eleventh poll leaves the status
// line alone; one seen by the twelfth lets iteration 11 plot its base point and chain.
TEST_P(ChainGenerator, NothingIsPlottedBeforeIterationEleven) {
  const Outcome none = draw("<after 10>x", g().clock);
  EXPECT_FALSE(none.returned);
  EXPECT_EQ(none.kbhits, 11);
  EXPECT_TRUE(none.pixels == status_only()) << describe(changed(none));

  const Outcome first = draw("<after 11>x", g().clock);
  EXPECT_EQ(first.kbhits, 12);
  EXPECT_TRUE(first.pixels == with_points(g().warm_up)) << describe(changed(first));
}

// 'p' fits the window to the bounds gathered so far: after iteration 1 they hold the points
// that iteration's rule names, later the points of every iteration that count for the
// generator. The redraw's first plotted points show where the fit puts them.
TEST_P(ChainGenerator, AFitFramesTheBoundsGatheredSoFar) {
  for (const FitCase& f : g().fits) {
    SCOPED_TRACE("fit after iteration " + std::to_string(f.first));
    const Outcome o = draw(
        "<after " + std::to_string(f.first) + ">p<after " + std::to_string(f.last) + ">x", f.clock);
    EXPECT_FALSE(o.returned);
    EXPECT_EQ(o.kbhits, f.first + 1 + f.last + 1);
    EXPECT_TRUE(o.pixels == with_points(f.points)) << describe(changed(o));
  }
}

// 'p' seen by the very first poll fits to the preset bounds, a box of no width: the scale is
// infinite, the redraw plots nothing, runs its whole budget and ends in the key wait.
TEST_P(ChainGenerator, AFitToTheZeroWidthBoxDrawsNothingAndGoesOn) {
  const Outcome o = draw("<after 0>p", g().clock);
  EXPECT_FALSE(o.returned);
  EXPECT_EQ(o.kbhits, g().zero_fit_polls);
  EXPECT_TRUE(o.pixels == status_only()) << describe(changed(o));
}

// An orbit that runs away: the swirl keeps its picture and waits for a key; the leaf
// generators draw a fresh set at once and run it through.
TEST_P(ChainGenerator, AnEscapeEndsThePassOrStartsAFreshSet) {
  const EscapeCase& e = g().escape;
  const Outcome o = draw(" ", e.clock);
  ASSERT_TRUE(o.returned);
  EXPECT_EQ(o.result, ' ');
  EXPECT_EQ(o.kbhits, e.polls_to_end);
  EXPECT_GT(changed(o).size(), 100u);

  // A key pressed after the last poll before the escape: the leaf generators' new set sees it
  // at its first poll, with nothing plotted yet; the swirl polls no more, and its key wait
  // takes the key.
  const Outcome k = draw("<after " + std::to_string(e.polls_to_escape) + ">x", e.clock);
  EXPECT_FALSE(k.returned);
  EXPECT_EQ(k.kbhits, e.polls_to_escape + (e.restarts ? 1 : 0));
  if (e.restarts)
    EXPECT_TRUE(k.pixels == status_only()) << describe(changed(k));
  else
    EXPECT_TRUE(k.pixels == o.pixels);
}

// The mixed show: at a clock whose first draw names this generator, '1' draws its picture,
// the same on every run; the script runs out in its key wait.
TEST_P(ChainGenerator, TheMixedShowDrawsItAtItsClock) {
  ASSERT_EQ(ReferenceRandom(g().show_clock).random(12) + 1, g().which);

  auto show = [](const std::string& keys, std::int64_t clock) {
    return run({.keys = keys, .clock = clock}, [] {
      run_program();
      return 0;
    });
  };
  const Outcome once = show("1", g().show_clock);
  EXPECT_FALSE(once.returned);
  EXPECT_TRUE(once.pixels == show("1", g().show_clock).pixels);
  EXPECT_TRUE(once.pixels == draw("", g().show_clock).pixels);
  EXPECT_GT(changed(once).size(), 1000u);

  // 'p' redraws the picture fitted to the window: the box from the smallest to the largest
  // point spans columns 15.975 to 623.025 and rows 27.45 to 451.55.
  const Outcome fitted = show("1p", g().show_clock);
  EXPECT_FALSE(fitted.returned);
  EXPECT_TRUE(fitted.pixels == show("1p", g().show_clock).pixels);
  EXPECT_FALSE(fitted.pixels == once.pixels);
  // The redraw scatters its points anew over the same figure, so a few may pass the first
  // pass's extremes (and the leaf variant's base points are not in the box at all).
  const std::vector<Pixel> ps = changed(fitted);
  const long inside = std::count_if(ps.begin(), ps.end(), [](const Pixel& p) {
    return p.x >= 15 && p.x <= 623 && p.y >= 27 && p.y <= 451;
  });
  EXPECT_GT(inside, 0.99 * double(ps.size()));
  const Extent e = extent(pixels_where(fitted, [](int c) { return c != 0 && c != 6; }));
  EXPECT_GT(e.right - e.left, (623 - 15) / 2);
  EXPECT_GT(e.bottom - e.top, (451 - 27) / 2);
}

}  // namespace vf::test
