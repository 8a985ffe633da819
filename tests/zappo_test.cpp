// zappo: its parameter draw, the two shift modes, the first iteration that cannot escape, the
// escape restart with the same budget, the bounds from iteration 10 and the key poll.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>

#include "generators/complex_maps.h"
#include "generators/generators.h"
#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/numeric.h"
#include "tests/generator_checks.h"

namespace vf {
namespace {

TEST(Zappo, ParametersFollowTheirFormulasInDrawOrder) {
  const double di = 32767.0;
  for (int seed : {0, 2, 4242, 50001, 65535}) {
    srand(static_cast<std::uint16_t>(seed));
    const ZappoParams p = zappo_params(di);
    const std::uint32_t state = rand_state();

    test::ReferenceRandom ref(seed);
    EXPECT_EQ(p.su, ref.random(4));
    const int rr = ref.colour_unlike({});
    const int r = ref.colour_unlike({rr});
    const int r1 = ref.colour_unlike({r, rr});
    const int r2 = ref.colour_unlike({r1, r, rr});
    EXPECT_EQ(p.colours.of_map[0], r);
    EXPECT_EQ(p.colours.of_map[1], rr);
    EXPECT_EQ(p.colours.of_map[2], r1);
    EXPECT_EQ(p.colours.of_map[3], r2);
    // base - rand() * span / di, each part's rand() in turn: imaginary part first.
    const auto part = [&](long double base, long double span) {
      return static_cast<double>(base - ref.rand() * span / di);
    };
    for (int k = 0; k < 4; ++k) {
      const double im = part(ext(0.65), ext(1.3));
      EXPECT_EQ(p.a[k].imag(), im) << "a" << k << " seed " << seed;
      EXPECT_EQ(p.a[k].real(), part(ext(0.65), ext(1.3))) << "a" << k << " seed " << seed;
    }
    const double im0 = part(ext(6.5), 13);
    EXPECT_EQ(p.b[0].imag(), im0);
    EXPECT_EQ(p.b[0].real(), part(6, 12));
    for (int k = 1; k < 4; ++k) {
      const double im = part(ext(6.5), 13);
      EXPECT_EQ(p.b[k].imag(), im) << "b" << k << " seed " << seed;
      EXPECT_EQ(p.b[k].real(), part(ext(6.5), 13)) << "b" << k << " seed " << seed;
    }
    EXPECT_EQ(state, ref.seed) << "one rand() per draw, seed " << seed;
    EXPECT_EQ(p.zx, 16.0);
    EXPECT_EQ(p.zy, 12.0);
    EXPECT_EQ(p.dx, 230.0);
    EXPECT_EQ(p.dy, 180.0);
  }
}

TEST(Zappo, CoefficientsStayInTheirRanges) {
  using P = ZappoParams;
  std::vector<test::Drawn<P>> rows = {
      {"su", 0, 3, [](const P& p) { return p.su; }},
  };
  for (int k = 0; k < 4; ++k) {
    const std::string n = std::to_string(k);
    rows.push_back({"colour " + n, 9, 14, [k](const P& p) { return p.colours.of_map[k]; }});
    rows.push_back({"re a" + n, -0.65, 0.65, [k](const P& p) { return p.a[k].real(); }});
    rows.push_back({"im a" + n, -0.65, 0.65, [k](const P& p) { return p.a[k].imag(); }});
    // b[0]'s real part runs from 6 - 12 = -6 to 6; every other part from -6.5 to 6.5.
    rows.push_back({"re b" + n, k == 0 ? -6.0 : -6.5, k == 0 ? 6.0 : 6.5,
                    [k](const P& p) { return p.b[k].real(); }});
    rows.push_back({"im b" + n, -6.5, 6.5, [k](const P& p) { return p.b[k].imag(); }});
  }
  test::expect_ranges<P>([] { return zappo_params(32767.0); }, rows);
}

TEST(Zappo, ShiftIsTenTimesBOrItsExponential) {
  struct Case {
    std::int16_t su;
    complex b, expected;
    double tol;
  };
  const double pi = std::acos(-1.0);
  const Case cases[] = {
      {0, {0.5, -0.25}, {5, -2.5}, 0},
      {1, {-6.5, 6.5}, {-65, 65}, 0},
      {2, {0, 0}, {1, 0}, 0},
      {3, {std::log(2.0), 0}, {2, 0}, 1e-15},
      {2, {0, pi / 2}, {0, 1}, 1e-15},  // e^(i pi/2) = i
      {3, {1, pi}, {-std::exp(1.0), 0}, 1e-15},
  };
  for (const Case& c : cases) {
    const complex s = zappo_shift(c.su, c.b);
    EXPECT_NEAR(s.real(), c.expected.real(), c.tol) << "su " << c.su << " b " << c.b;
    EXPECT_NEAR(s.imag(), c.expected.imag(), c.tol) << "su " << c.su << " b " << c.b;
  }
}

// From z = 0 the first point is a map's shift: |10 b| <= 10 * 6.5 sqrt(2) = 91.93 and
// |exp(b)| <= e^6.5 = 665.14, both below 800, so the first iteration never escapes.
TEST(Zappo, FirstIterationNeverEscapes) {
  for (int s = 0; s < 65536; s += 7) {
    srand(static_cast<std::uint16_t>(s));
    const ZappoParams p = zappo_params(32767.0);
    for (int k = 0; k < 4; ++k) {
      const complex first = affine(p.a[k], complex(0, 0), zappo_shift(p.su, p.b[k]));
      ASSERT_LE(std::abs(first), p.su < 2 ? 91.93 : 665.15) << "seed " << s << " map " << k;
      ASSERT_FALSE(escaped(first)) << "seed " << s << " map " << k;
    }
  }
}

// Counts the kbhit() polls of each pass: a pass starts with a cleared screen and a status
// line (at least two changes of the page between two polls), while within a pass at most one
// point is plotted between two polls. Counts the blocking reads that found no key, too.
class PassCounter : public Backend {
 public:
  std::vector<long> polls;
  int waits = 0;
  void poll(std::deque<std::uint8_t>&) override {
    const std::uint64_t g = screen_generation();
    if (polls.empty() || g - last_ >= 2) polls.push_back(0);
    ++polls.back();
    last_ = g;
  }
  void wait(std::deque<std::uint8_t>&) override {
    ++waits;
    throw ProgramEnd{0};
  }

 private:
  std::uint64_t last_ = 0;
};

// An orbit that runs away starts a new picture at once: no key is read, and the new pass has
// the budget of the first. The first clocks from 0 on where this happens are searched.
TEST(Zappo, EscapeRestartsWithTheSameBudgetWithoutAKey) {
  int restarts_seen = 0;
  for (std::int64_t clock = 0; clock < 40 && restarts_seen < 2; ++clock) {
    test::start({.keys = "", .clock = clock});
    auto counter = std::make_unique<PassCounter>();
    PassCounter* c = counter.get();
    set_backend(std::move(counter));
    bool returned = false;
    try {
      zappo(0);
      returned = true;
    } catch (const ProgramEnd&) {
    }
    EXPECT_FALSE(returned);
    const std::int32_t numits = test::first_budget(clock);
    ASSERT_FALSE(c->polls.empty());
    EXPECT_EQ(c->waits, 1) << "only the key wait after the last pass reads a key";
    EXPECT_EQ(c->polls.back(), numits - 1) << "clock " << clock;
    for (std::size_t i = 0; i + 1 < c->polls.size(); ++i)
      EXPECT_LT(c->polls[i], numits - 1) << "an escaped pass ends early, clock " << clock;
    if (c->polls.size() > 1) ++restarts_seen;
    set_backend(nullptr);
  }
  EXPECT_EQ(restarts_seen, 2);
}

// The key poll is the last step: a key seen in iteration 11 leaves that iteration's point.
TEST(Zappo, WarmUpAndKeyPollAtTheEnd) {
  struct Case {
    int after;
    long most;
  };
  const Case cases[] = {{0, 0}, {9, 0}, {10, 1}};
  long on_screen_in_11 = 0;
  for (std::int64_t clock : {10, 20, 30, 40, 50}) {
    for (const Case& c : cases) {
      const test::Outcome o =
          test::run_generator(zappo, clock, "<after " + std::to_string(c.after) + ">x");
      EXPECT_EQ(o.kbhits, c.after + 1) << "clock " << clock;
      EXPECT_LE(test::plotted(o), c.most) << "clock " << clock << " after " << c.after;
      if (c.after == 10) on_screen_in_11 += test::plotted(o);
    }
  }
  EXPECT_GT(on_screen_in_11, 0);
}

// The bounds are set in iteration 10: a key there leaves a box of one point (the fitted pass
// shows nothing); a key in iteration 11 a box of two points. A key in iteration 9 of the first
// pass, before the bounds have been set, must not stop the program: the fit frames the origin
// and the points so far, and a whole pass follows.
TEST(Zappo, BoundsStartAtIterationTen) {
  struct Case {
    int after;
    bool shows;
  };
  const Case cases[] = {{8, true}, {9, false}, {10, true}};
  for (std::int64_t clock : {21, 22, 23}) {
    for (const Case& c : cases) {
      const test::Outcome o =
          test::run_generator(zappo, clock, "<after " + std::to_string(c.after) + ">p");
      EXPECT_FALSE(o.returned);
      EXPECT_EQ(o.kbhits, c.after + 1 + test::first_budget(clock) - 1) << "clock " << clock;
      EXPECT_EQ(test::plotted(o) > 0, c.shows) << "clock " << clock << " after " << c.after;
    }
  }
}

TEST(Zappo, PlotsOnlyColoursNineToFourteen) {
  for (std::int64_t clock : {31, 32, 33}) {
    const test::Outcome o = test::run_generator(zappo, clock);
    long drawn = 0;
    for (int c = 9; c <= 14; ++c) drawn += test::count_colour(o, c);
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(drawn, test::plotted(o)) << "clock " << clock;
  }
}

}  // namespace
}  // namespace vf
