// zappo: its parameter draw, the two shift modes, the first iteration that cannot escape, the
// escape restart with the same budget, the bounds from iteration 10 and the key poll.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>

#include "generators/complex_maps.h"
#include "generators/generators.h"
#include "dos/backend.h"
#include "dos/graphics.h"
#include "dos/numeric.h"
#include "tests/complex_map_checks.h"
#include "tests/generator_checks.h"

namespace vf {
namespace {

// The parameter draw against the formulas, rand() value by rand() value: the shift mode, then
// the colours and the complex coefficients (the budget is drawn before, once per call).
TEST(Zappo, ParametersFollowTheirFormulasInDrawOrder) {
  for (int seed : {0, 2, 4242, 50001, 65535}) {
    srand(static_cast<std::uint16_t>(seed));
    const ZappoParams p = zappo_params(32767.0);
    const std::uint32_t state = rand_state();
    test::ReferenceRandom ref(seed);
    EXPECT_EQ(p.su, ref.random(4));
    test::expect_complex_draws(p, ref, 12);
    EXPECT_EQ(state, ref.seed) << "one rand() per draw, seed " << seed;
  }
}

TEST(Zappo, CoefficientsStayInTheirRanges) {
  using P = ZappoParams;
  std::vector<test::Drawn<P>> rows = test::complex_map_ranges<P>(12);
  rows.push_back({"su", 0, 3, [](const P& p) { return p.su; }});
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
  test::expect_key_stops(zappo, {10, 20, 30, 40, 50}, {{0, 0}, {9, 0}, {10, 1}});
}

// The bounds are set in iteration 10: a key there leaves a box of one point; a key in
// iteration 11 a box of two points. A key in iteration 9 of the first pass, before the bounds
// have been set, must not stop the program: the fit frames the origin and the points so far.
TEST(Zappo, BoundsStartAtIterationTen) {
  test::expect_fits_after_key(zappo, {21, 22, 23}, {{8, true}, {9, false}, {10, true}});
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
