// Helpers for the generator tests: the random generator recomputed from its definition, runs of
// a generator with a clock and a key script, and range checks of parameter draws.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dos/numeric.h"
#include "dos/random.h"
#include "tests/harness.h"

namespace vf::test {

// The program's random generator, written again from its definition, independent of the code
// under test: seed = seed * 22695477 + 1 (mod 2^32); rand = (seed >> 16) & 32767;
// random(n) = rand * n / 32768.
struct ReferenceRandom {
  std::uint32_t seed;
  explicit ReferenceRandom(std::int64_t clock) : seed(static_cast<std::uint32_t>(clock & 0xFFFF)) {}
  int rand() {
    seed = seed * 22695477u + 1u;
    return static_cast<int>((seed >> 16) & 32767u);
  }
  int random(int n) { return rand() * n / 32768; }
  // rand() / di in extended precision.
  extended fraction(extended di) { return static_cast<extended>(rand()) / di; }
  // random(6) + 9, drawn again while it equals one of `taken`.
  int colour_unlike(const std::vector<int>& taken) {
    for (;;) {
      const int c = random(6) + 9;
      if (std::find(taken.begin(), taken.end(), c) == taken.end()) return c;
    }
  }
};

// The first draws of mix3 and circ against `ref` at the seed: the budget, then rr and r.
template <class P>
void expect_budget_and_two_colours(const P& p, ReferenceRandom& ref) {
  EXPECT_EQ(p.numits, ref.random(32700) + 100000);
  const int rr = ref.colour_unlike({});
  EXPECT_EQ(p.colours.rr, rr);
  EXPECT_EQ(p.colours.r, ref.colour_unlike({rr}));
}

// The budget random(32700) + 100000 that a generator draws first after seeding from `clock`.
inline std::int32_t first_budget(std::int64_t clock) {
  return ReferenceRandom(clock).random(32700) + 100000;
}

using Routine = char (*)(char);

// Runs a generator headless on 640 x 480 with the clock and keys given.
inline Outcome run_generator(Routine g, std::int64_t clock, const std::string& keys = "") {
  return run({.keys = keys, .clock = clock}, [g] { return int(g(0)); });
}

// The number of pixels that show a plotted point: neither background (0) nor the status line's
// colour (6).
inline long plotted(const Outcome& o) {
  return static_cast<long>(o.pixels.size()) - count_colour(o, 0) - count_colour(o, 6);
}

// A key ('x', which only stops the drawing) seen by the (after + 1)-th kbhit() call, that is in
// iteration after + 1 of the first pass: the pass ends there, and at most `most` pixels show a
// plotted point. When `most` is above 0, some of the clocks do show points.
struct KeyStop {
  int after;
  long most;
};
inline void expect_key_stops(Routine g, const std::vector<std::int64_t>& clocks,
                             const std::vector<KeyStop>& cases) {
  for (const KeyStop& c : cases) {
    long shown = 0;
    for (std::int64_t clock : clocks) {
      const Outcome o = run_generator(g, clock, "<after " + std::to_string(c.after) + ">x");
      EXPECT_FALSE(o.returned);
      EXPECT_EQ(o.kbhits, c.after + 1) << "clock " << clock;
      EXPECT_LE(plotted(o), c.most) << "clock " << clock << " after " << c.after;
      shown += plotted(o);
    }
    if (c.most > 0) {
      EXPECT_GT(shown, 0) << "after " << c.after;
    }
  }
}

// 'p' seen in iteration after + 1 of the first pass: the fit uses the bounds gathered so far and
// a whole second pass follows. A box of zero width and height gives a pass that shows nothing
// (and the program goes on); `shows` says which is expected.
struct FitAfterKey {
  int after;
  bool shows;
};
inline void expect_fits_after_key(Routine g, const std::vector<std::int64_t>& clocks,
                                  const std::vector<FitAfterKey>& cases) {
  for (const FitAfterKey& c : cases) {
    for (std::int64_t clock : clocks) {
      const Outcome o = run_generator(g, clock, "<after " + std::to_string(c.after) + ">p");
      EXPECT_FALSE(o.returned);
      EXPECT_EQ(o.kbhits, c.after + 1 + first_budget(clock) - 1) << "clock " << clock;
      EXPECT_EQ(plotted(o) > 0, c.shows) << "clock " << clock << " after " << c.after;
    }
  }
}

// One drawn value of a parameter set and its range; `value` gives nothing when the value is
// not drawn for these parameters.
template <class P>
struct Drawn {
  std::string name;
  double lo, hi;
  std::function<std::optional<double>(const P&)> value;
};

// Draws parameters after srand(seed) for `seeds` seeds and checks that every value lies in
// [lo - tol, hi + tol], and that its smallest and largest values come within 3 % of the span
// of the ends (so that a wrong base or span shows).
template <class P>
void expect_ranges(const std::function<P()>& draw, const std::vector<Drawn<P>>& rows,
                   int seeds = 4000, double tol = 1e-9) {
  std::vector<double> lo(rows.size(), 1e300), hi(rows.size(), -1e300);
  for (int s = 0; s < seeds; ++s) {
    vf::srand(static_cast<std::uint16_t>(s * 16 + 3));
    const P p = draw();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const std::optional<double> v = rows[i].value(p);
      if (!v) continue;
      ASSERT_GE(*v, rows[i].lo - tol) << rows[i].name << " seed " << s * 16 + 3;
      ASSERT_LE(*v, rows[i].hi + tol) << rows[i].name << " seed " << s * 16 + 3;
      lo[i] = std::min(lo[i], *v);
      hi[i] = std::max(hi[i], *v);
    }
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const double slack = 0.03 * (rows[i].hi - rows[i].lo);
    EXPECT_LE(lo[i], rows[i].lo + slack) << rows[i].name << " never comes near its low end";
    EXPECT_GE(hi[i], rows[i].hi - slack) << rows[i].name << " never comes near its high end";
  }
}

}  // namespace vf::test
