// circ: its coefficient table, the su and mu sign patterns, j = 2 without a chain, the bounds
// preset and their start at iteration 10, and the key poll after the base point's bounds.
#include <gtest/gtest.h>

#include <set>

#include "dos/numeric.h"
#include "generators/copy_chain.h"
#include "generators/generators.h"
#include "tests/generator_checks.h"

namespace vf {
namespace {

// R = rand()/32700 runs from 0 to 32767/32700 = 1.0020489.
constexpr double kRmax = 32767.0 / 32700.0;

CircParams draw_circ(int seed) {
  srand(static_cast<std::uint16_t>(seed));
  return circ_params(32700.0f);
}

TEST(Circ, ParametersFollowTheirFormulasInDrawOrder) {
  const float di = 32700.0f;
  for (int seed : {0, 8, 1001, 27182, 65535}) {
    const CircParams p = draw_circ(seed);
    const std::uint32_t state = rand_state();

    test::ReferenceRandom ref(seed);
    test::expect_budget_and_two_colours(p, ref);
    const auto R = [&] { return ref.fraction(di); };
    const auto f = [](extended v) { return static_cast<float>(v); };
    const int j = ref.random(9) + 2;
    ASSERT_EQ(p.j, j);
    float base[2][6] = {
        {f(ext(0.3) - ext(0.6) * R()), f(ext(0.7) - ext(0.3) * R()), f(ext(0.7) * R() - ext(0.9)),
         f(ext(0.7) - ext(0.99) * R()), f(5 - 13 * R()), f(10 - 8 * R())},
        {f(ext(0.7) - ext(0.5) * R()), f(ext(0.8) - ext(0.3) * R()), f(ext(0.7) - ext(0.4) * R()),
         f(ext(0.2) * R() - ext(0.5)), f(6 - 3 * R()), f(15 - 30 * R())},
    };
    const int su = ref.random(2);
    EXPECT_EQ(p.su, su);
    for (int k = 1; k <= 2; ++k) {
      const float s = su == 0 ? -1.0f : 1.0f;  // f keeps its sign
      EXPECT_EQ(p.m.a[k], s * base[k - 1][0]) << k;
      EXPECT_EQ(p.m.b[k], s * base[k - 1][1]) << k;
      EXPECT_EQ(p.m.c[k], s * base[k - 1][2]) << k;
      EXPECT_EQ(p.m.d[k], s * base[k - 1][3]) << k;
      EXPECT_EQ(p.m.e[k], s * base[k - 1][4]) << k;
      EXPECT_EQ(p.m.f[k], base[k - 1][5]) << k;
    }
    const int mu = ref.random(4);
    EXPECT_EQ(p.mu, mu);
    for (int k = 3; k <= j; ++k) {
      float a = f(ext(0.7) - ext(0.3) * R()), b = f(ext(0.7) - ext(0.3) * R());
      float c = f(ext(0.3) * R() - ext(0.7)), d = f(ext(0.7) - ext(0.3) * R());
      if (mu == 0 || (mu == 1 && k > j / 2.0)) c = -c, d = -d;
      if (mu == 2) a = -a, b = -b, c = -c, d = -d;
      EXPECT_EQ(p.m.a[k], a) << k;
      EXPECT_EQ(p.m.b[k], b) << k;
      EXPECT_EQ(p.m.c[k], c) << k;
      EXPECT_EQ(p.m.d[k], d) << k;
    }
    for (int k = 3; k <= j; ++k) {
      EXPECT_EQ(p.m.e[k], f(15 - 6 * R())) << k;
      EXPECT_EQ(p.m.f[k], f(15 - 6 * R())) << k;
    }
    EXPECT_EQ(state, ref.seed) << "one rand() per draw, seed " << seed;
    EXPECT_EQ(p.zx, 8.0L);
    EXPECT_EQ(p.zy, 6.0L);
    EXPECT_EQ(p.dx, 180.0L);
    EXPECT_EQ(p.dy, 180.0L);
  }
}

TEST(Circ, CoefficientsStayInTheirRanges) {
  using P = CircParams;
  using Value = std::function<std::optional<double>(const P&)>;
  std::vector<test::Drawn<P>> rows = {
      {"numits", 100000, 132699, [](const P& p) { return p.numits; }},
      {"r", 9, 14, [](const P& p) { return p.colours.r; }},
      {"rr", 9, 14, [](const P& p) { return p.colours.rr; }},
      {"j", 2, 10, [](const P& p) { return p.j; }},
      {"su", 0, 1, [](const P& p) { return p.su; }},
      {"mu", 0, 3, [](const P& p) { return p.mu; }},
  };
  // The base maps as drawn (su = 1), the ends of each range worked out from its formula; with
  // su = 0 every range but f's is mirrored.
  struct Base {
    const char* name;
    double lo, hi;
    float (*get)(const P&);
  };
  const Base base[] = {
      {"a1", 0.3 - 0.6 * kRmax, 0.3, [](const P& p) { return p.m.a[1]; }},
      {"b1", 0.7 - 0.3 * kRmax, 0.7, [](const P& p) { return p.m.b[1]; }},
      {"c1", -0.9, 0.7 * kRmax - 0.9, [](const P& p) { return p.m.c[1]; }},
      {"d1", 0.7 - 0.99 * kRmax, 0.7, [](const P& p) { return p.m.d[1]; }},
      {"e1", 5.0 - 13.0 * kRmax, 5.0, [](const P& p) { return p.m.e[1]; }},
      {"f1", 10.0 - 8.0 * kRmax, 10.0, [](const P& p) { return p.m.f[1]; }},
      {"a2", 0.7 - 0.5 * kRmax, 0.7, [](const P& p) { return p.m.a[2]; }},
      {"b2", 0.8 - 0.3 * kRmax, 0.8, [](const P& p) { return p.m.b[2]; }},
      {"c2", 0.7 - 0.4 * kRmax, 0.7, [](const P& p) { return p.m.c[2]; }},
      {"d2", -0.5, 0.2 * kRmax - 0.5, [](const P& p) { return p.m.d[2]; }},
      {"e2", 6.0 - 3.0 * kRmax, 6.0, [](const P& p) { return p.m.e[2]; }},
      {"f2", 15.0 - 30.0 * kRmax, 15.0, [](const P& p) { return p.m.f[2]; }},
  };
  for (const Base& b : base) {
    const auto get = b.get;
    rows.push_back(
        {std::string(b.name) + " su 1", b.lo, b.hi, [get](const P& p) -> Value::result_type {
           if (p.su != 1) return std::nullopt;
           return get(p);
         }});
    const bool kept = b.name[0] == 'f';
    rows.push_back({std::string(b.name) + " su 0", kept ? b.lo : -b.hi, kept ? b.hi : -b.lo,
                    [get](const P& p) -> Value::result_type {
                      if (p.su != 0) return std::nullopt;
                      return get(p);
                    }});
  }
  // The chain maps: linear parts of size 0.7 - 0.3 R (their signs are checked below), shifts
  // 15 - 6 R.
  for (int k = 3; k <= 10; ++k) {
    const std::string n = std::to_string(k);
    const auto chain = [k](float (*get)(const P&, int)) -> Value {
      return [k, get](const P& p) -> std::optional<double> {
        if (k > p.j) return std::nullopt;
        return get(p, k);
      };
    };
    const double lo = 0.7 - 0.3 * kRmax, hi = 0.7;
    rows.push_back(
        {"|a" + n + "|", lo, hi, chain([](const P& p, int i) { return std::abs(p.m.a[i]); })});
    rows.push_back(
        {"|b" + n + "|", lo, hi, chain([](const P& p, int i) { return std::abs(p.m.b[i]); })});
    rows.push_back(
        {"|c" + n + "|", lo, hi, chain([](const P& p, int i) { return std::abs(p.m.c[i]); })});
    rows.push_back(
        {"|d" + n + "|", lo, hi, chain([](const P& p, int i) { return std::abs(p.m.d[i]); })});
    rows.push_back(
        {"e" + n, 15 - 6 * kRmax, 15, chain([](const P& p, int i) { return p.m.e[i]; })});
    rows.push_back(
        {"f" + n, 15 - 6 * kRmax, 15, chain([](const P& p, int i) { return p.m.f[i]; })});
  }
  test::expect_ranges<P>([] { return circ_params(32700.0f); }, rows, 4000, 1e-6);
}

// The sign patterns of the chain maps: drawn, a, b and d are positive and c negative; mu 0
// turns c and d of every chain map, mu 1 only of the maps above j/2 (compared as reals), mu 2
// all four entries, mu 3 none.
TEST(Circ, MuSignPatterns) {
  struct Case {
    int mu, j;
    std::set<int> cd, abcd;  // maps whose c and d, or all four entries, change sign
  };
  const Case cases[] = {
      {0, 10, {3, 4, 5, 6, 7, 8, 9, 10}, {}},
      {0, 3, {3}, {}},
      {1, 10, {6, 7, 8, 9, 10}, {}},
      {1, 5, {3, 4, 5}, {}},
      {1, 6, {4, 5, 6}, {}},
      {1, 3, {3}, {}},
      {2, 7, {}, {3, 4, 5, 6, 7}},
      {3, 9, {}, {}},
  };
  for (const Case& c : cases) {
    int found = 0;
    for (int seed = 0; seed < 65536 && found < 3; ++seed) {
      const CircParams p = draw_circ(seed);
      if (p.mu != c.mu || p.j != c.j) continue;
      ++found;
      for (int k = 3; k <= c.j; ++k) {
        const bool cd = c.cd.count(k) > 0, all = c.abcd.count(k) > 0;
        EXPECT_EQ(p.m.a[k] < 0, all) << "mu " << c.mu << " j " << c.j << " map " << k;
        EXPECT_EQ(p.m.b[k] < 0, all) << "mu " << c.mu << " j " << c.j << " map " << k;
        EXPECT_EQ(p.m.c[k] > 0, cd || all) << "mu " << c.mu << " j " << c.j << " map " << k;
        EXPECT_EQ(p.m.d[k] < 0, cd || all) << "mu " << c.mu << " j " << c.j << " map " << k;
      }
    }
    EXPECT_EQ(found, 3) << "mu " << c.mu << " j " << c.j;
  }
}

// With j = 2 there is no chain map: nothing is drawn for maps 3 and on, and the picture shows
// the base figure in the two base colours only.
TEST(Circ, NoChainWithJTwo) {
  int found = 0;
  for (std::int64_t clock = 0; clock < 400 && found < 2; ++clock) {
    const CircParams p = draw_circ(static_cast<int>(clock));
    if (p.j != 2) continue;
    ++found;
    for (int k = 3; k < 25; ++k) {
      EXPECT_EQ(p.m.a[k], 0.0f);
      EXPECT_EQ(p.m.e[k], 0.0f);
    }
    const test::Outcome o = test::run_generator(circ, clock);
    EXPECT_EQ(o.kbhits, test::first_budget(clock) - 1);
    EXPECT_GT(test::count_colour(o, p.colours.r), 0) << "clock " << clock;
    EXPECT_GT(test::count_colour(o, p.colours.rr), 0) << "clock " << clock;
    EXPECT_EQ(test::count_colour(o, p.colours.r) + test::count_colour(o, p.colours.rr),
              test::plotted(o))
        << "clock " << clock;
  }
  EXPECT_EQ(found, 2);
}

// The key poll comes after the base point's bounds update and before anything of the
// iteration is plotted.
TEST(Circ, KeyPollBeforeAnythingIsPlotted) {
  test::expect_key_stops(circ, {80, 81, 82, 83, 84}, {{0, 0}, {10, 0}, {11, 640 * 480}});
}

// The bounds are the preset point (230, 180) until iteration 10 sets them to its base point;
// updates follow from iteration 11 on, before the key poll. A key in iterations 9 or 10 leaves
// a box of one point; a key in iteration 11 a box of two base points.
TEST(Circ, BoundsFromIterationTen) {
  test::expect_fits_after_key(circ, {90, 91, 92}, {{8, false}, {9, false}, {10, true}});
}

}  // namespace
}  // namespace vf
