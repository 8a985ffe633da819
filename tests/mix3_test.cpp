// mix3: its coefficient table, the chain's linear parts and paired shifts, the one-sided chain
// stop, the key poll before anything is plotted, the bounds preset and their reset at
// iteration 11, and the chain colours.
#include <gtest/gtest.h>

#include <cmath>

#include "dos/numeric.h"
#include "generators/copy_chain.h"
#include "generators/generators.h"
#include "tests/generator_checks.h"

namespace vf {
namespace {

// R = rand()/32700 runs from 0 to 32767/32700 = 1.0020489.
constexpr double kRmax = 32767.0 / 32700.0;

TEST(Mix3, ParametersFollowTheirFormulasInDrawOrder) {
  const double di = 32700.0;
  for (int seed : {0, 5, 999, 31337, 65535}) {
    srand(static_cast<std::uint16_t>(seed));
    const Mix3Params p = mix3_params(di);
    const std::uint32_t state = rand_state();

    test::ReferenceRandom ref(seed);
    test::expect_budget_and_two_colours(p, ref);
    const auto R = [&] { return ref.fraction(di); };
    const auto f = [](extended v) { return static_cast<float>(v); };
    const int j = ref.random(10) + 3;
    ASSERT_EQ(p.j, j);
    const MapTable<15>& m = p.m;
    const float base[12] = {
        f(ext(-0.5) - ext(0.2) * R()),
        f(ext(0.4) * R() - ext(0.849)),
        f(ext(0.3) * R() + ext(0.717)),
        f(ext(0.3) - ext(0.2) * R()),
        f(R() - ext(1.5)),
        f(ext(1.3) - R()),
        f(ext(0.2) * R() - ext(0.6)),
        f(ext(0.4) * R() - ext(0.7)),
        f(ext(0.5) * R() - ext(0.7)),
        f(ext(0.35) - ext(0.2) * R()),
        f(R() - 2),
        f(3 - R()),
    };
    for (int k = 1; k <= 2; ++k) {
      const float* row = base + 6 * (k - 1);
      EXPECT_EQ(m.a[k], row[0]) << k;
      EXPECT_EQ(m.b[k], row[1]) << k;
      EXPECT_EQ(m.c[k], row[2]) << k;
      EXPECT_EQ(m.d[k], row[3]) << k;
      EXPECT_EQ(m.e[k], row[4]) << k;
      EXPECT_EQ(m.f[k], row[5]) << k;
    }
    for (int k = 3; k <= j; ++k) {
      EXPECT_EQ(m.a[k], f(ext(0.99) - 3 * R() / k)) << k;
      EXPECT_EQ(m.b[k], f(ext(0.99) - 3 * R() / k)) << k;
      EXPECT_EQ(m.c[k], f(3 * R() / k - ext(0.99))) << k;
      EXPECT_EQ(m.d[k], f(ext(0.99) - 3 * R() / k)) << k;
    }
    for (int k = 3; k <= j; k += 2) {
      float e0 = f(30 * R() / k - 5), f0 = f(5 - 30 * R() / k);
      float e1 = f(10 * R() - 5), f1 = f(5 - 10 * R());
      if (k > j / 2.0 && ref.random(2) == 1) {
        e0 = -e0, f0 = -f0, e1 = -e1, f1 = -f1;
      }
      EXPECT_EQ(m.e[k], e0) << k;
      EXPECT_EQ(m.f[k], f0) << k;
      EXPECT_EQ(m.e[k + 1], e1) << k + 1;
      EXPECT_EQ(m.f[k + 1], f1) << k + 1;
    }
    EXPECT_EQ(state, ref.seed) << "one rand() per draw, seed " << seed;
  }
}

TEST(Mix3, CoefficientsStayInTheirRanges) {
  using P = Mix3Params;
  using Value = std::function<std::optional<double>(const P&)>;
  std::vector<test::Drawn<P>> rows = {
      {"numits", 100000, 132699, [](const P& p) { return p.numits; }},
      {"r", 9, 14, [](const P& p) { return p.colours.r; }},
      {"rr", 9, 14, [](const P& p) { return p.colours.rr; }},
      {"j", 3, 12, [](const P& p) { return p.j; }},
      // The base maps, with the ends of each range worked out from its formula.
      {"a1", -0.5 - 0.2 * kRmax, -0.5, [](const P& p) { return p.m.a[1]; }},
      {"b1", -0.849, 0.4 * kRmax - 0.849, [](const P& p) { return p.m.b[1]; }},
      {"c1", 0.717, 0.3 * kRmax + 0.717, [](const P& p) { return p.m.c[1]; }},
      {"d1", 0.3 - 0.2 * kRmax, 0.3, [](const P& p) { return p.m.d[1]; }},
      {"e1", -1.5, kRmax - 1.5, [](const P& p) { return p.m.e[1]; }},
      {"f1", 1.3 - kRmax, 1.3, [](const P& p) { return p.m.f[1]; }},
      {"a2", -0.6, 0.2 * kRmax - 0.6, [](const P& p) { return p.m.a[2]; }},
      {"b2", -0.7, 0.4 * kRmax - 0.7, [](const P& p) { return p.m.b[2]; }},
      {"c2", -0.7, 0.5 * kRmax - 0.7, [](const P& p) { return p.m.c[2]; }},
      {"d2", 0.35 - 0.2 * kRmax, 0.35, [](const P& p) { return p.m.d[2]; }},
      {"e2", -2.0, kRmax - 2.0, [](const P& p) { return p.m.e[2]; }},
      {"f2", 3.0 - kRmax, 3.0, [](const P& p) { return p.m.f[2]; }},
  };
  for (int k = 3; k <= 12; ++k) {
    const std::string n = std::to_string(k);
    const auto chain = [k](auto get) -> Value {
      return [k, get](const P& p) -> std::optional<double> {
        if (k > p.j) return std::nullopt;
        return get(p);
      };
    };
    const double reach = 3 * kRmax / k;  // 0.99 - 3 R / k
    rows.push_back({"a" + n, 0.99 - reach, 0.99, chain([k](const P& p) { return p.m.a[k]; })});
    rows.push_back({"b" + n, 0.99 - reach, 0.99, chain([k](const P& p) { return p.m.b[k]; })});
    rows.push_back({"c" + n, -0.99, reach - 0.99, chain([k](const P& p) { return p.m.c[k]; })});
    rows.push_back({"d" + n, 0.99 - reach, 0.99, chain([k](const P& p) { return p.m.d[k]; })});
  }
  // The shifts of the pairs in the lower half of the chain (k <= j/2 <= 6), which never change
  // sign: e[k] = 30 R/k - 5, f[k] = 5 - 30 R/k, e[k+1] = 10 R - 5, f[k+1] = 5 - 10 R.
  for (int k : {3, 5}) {
    const std::string n = std::to_string(k), n1 = std::to_string(k + 1);
    const auto lower = [k](auto get) -> Value {
      return [k, get](const P& p) -> std::optional<double> {
        if (k > p.j / 2.0) return std::nullopt;
        return get(p);
      };
    };
    const double reach = 30 * kRmax / k;
    rows.push_back({"e" + n, -5, reach - 5, lower([k](const P& p) { return p.m.e[k]; })});
    rows.push_back({"f" + n, 5 - reach, 5, lower([k](const P& p) { return p.m.f[k]; })});
    rows.push_back({"e" + n1, -5, 10 * kRmax - 5, lower([k](const P& p) { return p.m.e[k + 1]; })});
    rows.push_back({"f" + n1, 5 - 10 * kRmax, 5, lower([k](const P& p) { return p.m.f[k + 1]; })});
  }
  test::expect_ranges<P>([] { return mix3_params(32700.0); }, rows, 4000, 1e-6);
}

// A pair in the upper half of the chain changes sign when random(2) gives 1. From map 7 on
// the unchanged e[k] = 30 R / k - 5 lies below 30 * 1.00205 / 7 - 5 = -0.705 and the changed
// one above 0.705, so its sign tells which happened; both happen often.
TEST(Mix3, UpperPairsChangeSignWithRandomTwo) {
  int flipped = 0, kept = 0;
  for (int s = 0; s < 3000; ++s) {
    srand(static_cast<std::uint16_t>(s * 21));
    const Mix3Params p = mix3_params(32700.0);
    for (int k = 7; k <= p.j; k += 2) {
      if (!(k > p.j / 2.0)) continue;
      const float e = p.m.e[k];
      ASSERT_GT(std::abs(e), 0.7) << "seed " << s * 21 << " map " << k;
      (e > 0 ? flipped : kept) += 1;
      // The pair changes sign together.
      EXPECT_EQ(p.m.f[k]<0, e> 0) << "seed " << s * 21 << " map " << k;
    }
  }
  EXPECT_GT(flipped, 300);
  EXPECT_GT(kept, 300);
}

TEST(Mix3, ChainStopIsOneSided) {
  struct Case {
    double x, y;
    bool stops;
  };
  const Case cases[] = {
      {10000.0, 0, false},     {10000.001, 0, true},  {0, 8000.0, false},
      {0, 8000.001, true},     {-1e6, 0, false},      {0, -1e9, false},
      {-1e300, -1e300, false}, {1e4 + 1, -9e9, true}, {3, 7, false},
  };
  for (const Case& c : cases) EXPECT_EQ(chain_stops(c.x, c.y), c.stops) << c.x << " " << c.y;
}

// The chain through a table of hand-made maps: map 3 sends every point to (e3, f3), map 4 is
// (x, y) -> (0.5 x + e4, y + f4). A stopping point ends the chain unvisited and stays the
// last point; large negative values go on.
TEST(Mix3, ChainEndsAtAStoppingPoint) {
  struct Visit {
    int k;
    double x, y;
    bool operator==(const Visit&) const = default;
  };
  struct Case {
    float e3, f3, e4, f4;
    int j;
    std::vector<Visit> visits;
    double lastx, lasty;
    bool escapes;
  };
  const Case cases[] = {
      {20000, 0, 0, 0, 4, {}, 20000, 0, true},
      {-20000, 0, 0, 0, 4, {{3, -20000, 0}, {4, -10000, 0}}, -10000, 0, true},
      {0, 8000, 0, 0.5f, 4, {{3, 0, 8000}}, 0, 8000.5, true},
      {0, -9000, 0, 0, 4, {{3, 0, -9000}, {4, 0, -9000}}, 0, -9000, true},
      {1, 2, 2, 1, 4, {{3, 1, 2}, {4, 2.5, 3}}, 2.5, 3, false},
      {10000.5f, 3, 0, 0, 3, {}, 10000.5, 3, true},
  };
  for (const Case& c : cases) {
    MapTable<15> m{};
    m.e[3] = c.e3;
    m.f[3] = c.f3;
    m.a[4] = 0.5f;
    m.d[4] = 1;
    m.e[4] = c.e4;
    m.f[4] = c.f4;
    double x = 7, y = -7;
    std::vector<Visit> visits;
    run_chain(m, c.j, x, y, chain_stops, [&](int k, extended vx, extended vy) {
      visits.push_back({k, static_cast<double>(vx), static_cast<double>(vy)});
    });
    EXPECT_EQ(visits, c.visits) << "e3 " << c.e3 << " f3 " << c.f3;
    EXPECT_EQ(x, c.lastx);
    EXPECT_EQ(y, c.lasty);
    EXPECT_EQ(escaped(x, y), c.escapes);
  }
}

// The key poll comes right after the base step: a key seen in iteration 11 leaves nothing
// plotted, one seen in iteration 12 leaves iteration 11's base point and chain.
TEST(Mix3, KeyPollBeforeAnythingIsPlotted) {
  test::expect_key_stops(mix3, {60, 61, 62, 63, 64}, {{0, 0}, {10, 0}, {11, 640 * 480}});
}

// The bounds start at the preset point (230, 180) and are reset at iteration 11. A key in
// iteration 11 (before the reset) leaves the preset in the box, far to the right and below
// the orbit, so the fitted pass lies in the left half of the screen; a key in iteration 12
// leaves a box of that iteration's points only.
TEST(Mix3, BoundsPresetUntilIterationEleven) {
  for (std::int64_t clock : {70, 71, 72}) {
    const test::Outcome early = test::run_generator(mix3, clock, "<after 10>p");
    EXPECT_FALSE(early.returned);
    long right = 0;
    for (int y = 0; y < early.height; ++y)
      for (int x = early.width / 2; x < early.width; ++x) {
        const int c = early.pixel(x, y);
        right += c != 0 && c != 6;
      }
    EXPECT_GT(test::plotted(early), 0) << "clock " << clock;
    EXPECT_EQ(right, 0) << "clock " << clock;
    const test::Outcome reset = test::run_generator(mix3, clock, "<after 11>p");
    long right_after_reset = 0;
    for (int y = 0; y < reset.height; ++y)
      for (int x = reset.width / 2; x < reset.width; ++x) {
        const int c = reset.pixel(x, y);
        right_after_reset += c != 0 && c != 6;
      }
    EXPECT_GT(right_after_reset, 0) << "clock " << clock;
  }
}

// Chain colour 5 belongs to map 12 alone, so only a chain of j = 12 shows it (after a fit,
// which frames every chain point).
TEST(Mix3, ChainColourFiveOnlyWithTwelveMaps) {
  int with_twelve = 0;
  for (std::int64_t clock = 0; clock < 200; ++clock) {
    srand(static_cast<std::uint16_t>(clock));
    const int j = mix3_params(32700.0).j;
    if (j < 10) continue;
    const test::Outcome o = test::run_generator(mix3, clock, "p");
    if (j == 12) {
      ++with_twelve;
      EXPECT_GT(test::count_colour(o, 5), 0) << "clock " << clock;
    } else {
      EXPECT_EQ(test::count_colour(o, 5), 0) << "clock " << clock;
    }
    if (with_twelve == 2) break;
  }
  EXPECT_EQ(with_twelve, 2);
}

}  // namespace
}  // namespace vf
