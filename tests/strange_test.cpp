// The strange-attractor generator. Expected tables and pictures come from
// tests/reference/strange_ref.py: python3 with exact fractions, every operation rounded as the
// generator rounds it (extended precision in expressions, coefficients stored as
// floats, sin/cos/sqrt in double), the random numbers from their published definition.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "generators/generators.h"
#include "generators/strange_params.h"
#include "dos/random.h"
#include "tests/harness.h"
#include "tests/picture_check.h"

namespace vf {
namespace {

// The largest fraction rand() / di: 32767 / 32700.
constexpr double kTop = 32767.0 / 32700.0;

test::Outcome run_strange(const std::string& keys, std::int64_t clock) {
  return test::run({.keys = keys, .clock = clock, .width = 640, .height = 480},
                   [] { return static_cast<unsigned char>(strange(0)); });
}

// Pixels that show a point: neither the background nor the status line's colour 6 (no point of
// this generator shows as 6).
bool shows_a_point(int colour) {
  return colour != 0 && colour != 6;
}

// The visible points as (column, row, colour).
std::set<std::tuple<int, int, int>> points(const test::Outcome& o) {
  std::set<std::tuple<int, int, int>> s;
  for (const auto& [x, y] : test::pixels_where(o, shows_a_point)) s.insert({x, y, o.pixel(x, y)});
  return s;
}

struct Summary {
  long count = 0, index_sum = 0, colour_sum = 0;  // index: row * 640 + column
  bool operator==(const Summary&) const = default;
};

Summary summary(const test::Outcome& o) {
  Summary s;
  for (const auto& [x, y, c] : points(o)) {
    ++s.count;
    s.index_sum += y * 640L + x;
    s.colour_sum += c;
  }
  return s;
}

// Clock 10 (seed 10): chain to map 9, family 1, base colours 14 and 9; python's double
// simulation of whole passes stays within 72 of the origin, so nothing escapes.
constexpr std::int64_t kSteady = 10;
// Clock 16: chain to map 9, family 2; its chain map 9 leaves the circle of radius 800 in
// iteration 59, after which a set with a chain to map 21, family 1, is drawn.
constexpr std::int64_t kRunaway = 16;

// ---------------------------------------------------------------------------------------------
// The parameter draw.

struct ParamCase {
  std::uint16_t seed;
  int rr, r, j, sam, sign_switch;  // sign_switch: zee in family 2, zip in family 1
  std::uint32_t state_after;       // the random state after the draw: the number of draws
  // Entries 1 .. j, and j + 1 when j is odd (its a..d are never drawn: 0).
  std::vector<float> a, b, c, d, e, f;
};

class StrangeParameters : public ::testing::TestWithParam<ParamCase> {};

TEST_P(StrangeParameters, EveryDrawInItsOrder) {
  const ParamCase& c = GetParam();
  srand(c.seed);
  const StrangeParams p = strange_parameters();
  EXPECT_EQ(p.rr, c.rr);
  EXPECT_EQ(p.r, c.r);
  EXPECT_EQ(p.j, c.j);
  EXPECT_EQ(p.sam, c.sam);
  EXPECT_EQ(c.sam == 2 ? p.zee : p.zip, c.sign_switch);
  EXPECT_EQ(rand_state(), c.state_after);
  const auto check = [&](const char* name, const std::array<float, kStrangeMaps>& got,
                         const std::vector<float>& want) {
    for (std::size_t i = 0; i < want.size(); ++i)
      EXPECT_EQ(got[i + 1], want[i]) << name << "[" << i + 1 << "]";
  };
  check("a", p.a, c.a);
  check("b", p.b, c.b);
  check("c", p.c, c.c);
  check("d", p.d, c.d);
  check("e", p.e, c.e);
  check("f", p.f, c.f);
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, StrangeParameters,
    ::testing::Values(
        // j = 3, family 2, zee 1: one pair, 3 > 1.5, so e[4] and f[4] are turned around.
        ParamCase{145,
                  12,
                  9,
                  3,
                  2,
                  1,
                  0xd51b09eeu,
                  {0.800201833f, 0.143999994f, 0.665779829f, 0},
                  {-1.50445259f, 0.633483171f, 0.837492347f, 0},
                  {-1.19920492f, -0.833532095f, -0.664617717f, 0},
                  {0.468330264f, 0.0561620779f, 0.950061142f, 0},
                  {1.42324162f, 12.1553516f, -4.56024456f, 2.09633017f},
                  {-8.32431221f, -2.57889915f, -1.47400606f, 1.66269112f}},
        // j = 3, family 1, zip 0: the same pair turned around.
        ParamCase{133,
                  11,
                  9,
                  3,
                  1,
                  0,
                  0xad81fff2u,
                  {0.580091715f, 0.557844043f, 0.746070325f, 0},
                  {-0.043440368f, -0.0840733945f, 0.662737012f, 0},
                  {-0.320504576f, 0.474862397f, -0.722737014f, 0},
                  {0.0382874608f, -0.0159082562f, 0.903165162f, 0},
                  {0.788623869f, -2.32275224f, -6.40214062f, 4.92889929f},
                  {-1.57443428f, 1.87951076f, -0.565137625f, -4.3128438f}},
        // j = 14, family 2, zee 1: the pairs from 9, 11 and 13 (k > 7) have entries 10, 12
        // and 14 turned around.
        ParamCase{35,
                  11,
                  13,
                  14,
                  2,
                  1,
                  0x14bff828u,
                  {0.37747705f, 0.37973395f, 0.866666675f, 0.663384318f, 0.713058114f, 0.917787969f,
                   0.712456703f, 0.843292534f, 0.972884834f, 0.888511717f, 0.898195744f,
                   0.840346575f, 0.974393487f, 0.837777793f},
                  {-1.95621097f, -0.595183492f, 0.680968404f, 0.841580033f, 0.657635093f,
                   0.712640166f, 0.813526988f, 0.868307829f, 0.698430181f, 0.758542299f, 0.8932212f,
                   0.77366972f, 0.813863397f, 0.86267072f},
                  {-0.868418932f, -0.728944957f, -0.900632024f, -0.97120285f, -0.732976556f,
                   -0.790499508f, -0.820326209f, -0.722895026f, -0.758542299f, -0.678297639f,
                   -0.698827744f, -0.658063173f, -0.868807316f, -0.672803283f},
                  {-0.543201864f, 0.404727817f, 0.841202855f, 0.830407739f, 0.658909261f,
                   0.825045884f, 0.875616729f, 0.976034641f, 0.750275254f, 0.954118252f,
                   0.685423017f, 0.705310881f, 0.897635043f, 0.770560682f},
                  {-3.57125378f, 14.8798161f, -0.218348622f, 3.27308869f, -1.3091743f, -2.10672784f,
                   2.83547401f, -0.333944947f, 4.011621f, 3.04801226f, -0.201834857f, 1.47859323f,
                   -4.77645254f, -4.21987772f},
                  {-1.53715599f, 2.33608556f, 1.8483181f, 0.524770617f, -1.1363914f, -0.0740061179f,
                   1.10917437f, 2.08440375f, 3.66605496f, 2.08654428f, 4.32293558f, -0.495107025f,
                   3.76238537f, -3.3758409f}},
        // j = 14, family 1, zip 0: the same pairs turned around.
        ParamCase{50,
                  12,
                  13,
                  14,
                  1,
                  0,
                  0xdbe93da3u,
                  {-0.56637615f, 0.507339478f, 0.877782881f, 0.525810421f, 0.631360829f,
                   0.579908252f, 0.953516841f, 0.905993879f, 0.915611625f, 0.97246176f,
                   0.542110085f, 0.884709477f, 0.538516819f, 0.580749214f},
                  {0.00694189593f, -0.0702996925f, 0.649571836f, 0.778088689f, 0.840229332f,
                   0.921972454f, 0.94449544f, 0.6837309f, 0.701100945f, 0.818929672f, 0.540321112f,
                   0.552324176f, 0.693470955f, 0.539036691f},
                  {0.491467893f, 0.220321104f, -0.830443442f, -0.511574924f, -0.977385342f,
                   -0.763914347f, -0.781024456f, -0.561758399f, -0.711146772f, -0.985519886f,
                   -0.719403684f, -0.551177382f, -0.640351653f, -0.841070354f},
                  {-0.0256574918f, -0.0344831795f, 0.675198793f, 0.69513762f, 0.836636066f,
                   0.707033634f, 0.626207948f, 0.847324133f, 0.662844062f, 0.919158995f,
                   0.685932696f, 0.622110069f, 0.778501511f, 0.869418979f},
                  {0.301406741f, -4.98917437f, 24.972477f, -14.2133026f, 23.772171f, -14.6842508f,
                   -11.0351686f, -18.2232418f, 17.3792057f, 20.1452599f, -21.0198784f, 16.9847088f,
                   -3.24159026f, 0.603975534f},
                  {1.28525996f, 0.302018344f, -8.39204884f, 13.6990824f, -7.67339468f, 2.82844043f,
                   8.10703373f, -15.0009174f, 9.66666698f, 12.8321104f, -4.11131477f, 5.73211002f,
                   9.92171288f, 6.58623838f}},
        // j = 21, family 1, zip 0: a chain past the fifteenth entry, entry 22 filled by the
        // last pair, the pairs from 11 to 21 (k > 10.5) turned around.
        ParamCase{
            33,
            11,
            13,
            21,
            1,
            0,
            0x3a28c532u,
            {0.212935776f, -0.209311932f,
             0.928914368f, 0.563440382f,
             0.600428164f, 0.52108562f,
             0.523042798f, 0.985611618f,
             0.5365749f,   0.75301224f,
             0.726636112f, 0.549220204f,
             0.95686543f,  0.652186573f,
             0.589097857f, 0.705902159f,
             0.896529078f, 0.724434257f,
             0.65027523f,  0.780795097f,
             0.912522912f, 0},
            {-0.0286146794f, -0.0940366983f,
             0.67706424f,    0.899556577f,
             0.87918961f,    0.727981627f,
             0.896483183f,   0.857370019f,
             0.833486259f,   0.886544347f,
             0.95223242f,    0.647201836f,
             0.930519879f,   0.933868527f,
             0.560504615f,   0.664113164f,
             0.885963321f,   0.489464819f,
             0.767339468f,   0.832446456f,
             0.899892986f,   0},
            {-0.356376141f, -0.230229363f,
             -0.725733936f, -0.721223235f,
             -0.688348651f, -0.747798145f,
             -0.629204869f, -0.893639147f,
             -0.667110085f, -0.794724762f,
             -0.53108561f,  -0.684633017f,
             -0.830596328f, -0.504021406f,
             -0.505290508f, -0.701177359f,
             -0.976238549f, -0.715107024f,
             -0.96525991f,  -0.652905226f,
             -0.520825684f, 0},
            {0.0143730883f, -0.0310397558f,
             0.845825672f,  0.958425105f,
             0.881819546f,  0.68050456f,
             0.610229373f,  0.985290527f,
             0.525886834f,  0.905045867f,
             0.913593292f,  0.989311934f,
             0.527155936f,  0.699831784f,
             0.71697247f,   0.753348649f,
             0.977477074f,  0.892339468f,
             0.945443451f,  0.599403679f,
             0.83250767f,   0},
            {-1.39204895f, -4.15889931f, -12.2905197f, -13.05581f,   -1.45871556f, -15.1490822f,
             -17.9036694f, -10.4908257f, -22.7859325f, -12.0061159f, -11.7538223f, 15.7117739f,
             8.17431164f,  2.53822637f,  -10.6253824f, 19.9625378f,  4.69877672f,  15.4181957f,
             14.8960247f,  7.85474014f,  -13.9480124f, 18.9120789f},
            {-1.75094807f, 0.751559615f,  -3.61039758f, -14.5311928f, -0.69847095f, -11.9743118f,
             7.11192656f,  -5.94311905f,  -6.91009188f, -13.5669727f, 9.63975525f,  -5.64128447f,
             -7.33700323f, -0.977064192f, -5.57125378f, -7.43119287f, 8.83608532f,  12.1706419f,
             5.98103952f,  12.4715595f,   1.28929663f,  -1.34128439f}}));

// Over every seed, each coefficient stays within the range its formula gives for rand() from
// 0 to 32767 (bounds by hand, with the overshoot of 32767 / 32700), and comes near both ends.
struct Range {
  double lo = std::numeric_limits<double>::infinity();
  double hi = -std::numeric_limits<double>::infinity();
  void add(double v) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
};

TEST(StrangeParameterRanges, EveryCoefficientOverAllSeeds) {
  // Key: family, coefficient, which entries ("1", "2", "chain" for the linear parts of maps
  // 3..j, "first" for e/f of the first map of a pair, "second" for the second map's, "turned"
  // for a second map's that the switch turns around).
  std::map<std::string, Range> seen;
  std::set<int> js, colours;
  std::set<std::pair<int, int>> switches;
  bool colours_differ = true;
  for (std::uint32_t seed = 0; seed < 65536; ++seed) {
    srand(static_cast<std::uint16_t>(seed));
    const StrangeParams p = strange_parameters();
    js.insert(p.j);
    colours.insert(p.r);
    colours.insert(p.rr);
    colours_differ &= p.r != p.rr;
    switches.insert({p.sam, p.sam == 2 ? p.zee : p.zip});
    const std::string fam = p.sam == 2 ? "2 " : "1 ";
    const std::array<const std::array<float, kStrangeMaps>*, 6> t = {&p.a, &p.b, &p.c,
                                                                     &p.d, &p.e, &p.f};
    for (int i = 0; i < 6; ++i) {
      const std::string name = fam + "abcdef"[i] + " ";
      seen[name + "1"].add((*t[i])[1]);
      seen[name + "2"].add((*t[i])[2]);
      if (i < 4)
        for (int k = 3; k <= p.j; ++k) seen[name + "chain"].add((*t[i])[k]);
    }
    const bool turn = p.sam == 2 ? p.zee == 1 : p.zip == 0;
    for (int k = 3; k <= p.j; k += 2) {
      seen[fam + "e first"].add(p.e[k]);
      seen[fam + "f first"].add(p.f[k]);
      const std::string which = turn && 2 * k > p.j ? "turned" : "second";
      seen[fam + "e " + which].add(p.e[k + 1]);
      seen[fam + "f " + which].add(p.f[k + 1]);
    }
  }
  EXPECT_TRUE(colours_differ);
  EXPECT_EQ(colours, (std::set<int>{9, 10, 11, 12, 13, 14}));
  EXPECT_EQ(*js.begin(), 3);
  EXPECT_EQ(*js.rbegin(), 22);
  EXPECT_EQ(js.size(), 20u);
  EXPECT_EQ(switches.size(), 4u);  // both families, each switch 0 and 1

  const double T = kTop;
  const std::map<std::string, std::pair<double, double>> expect = {
      {"2 a 1", {0.09, 0.9 * T + 0.09}},  // about 0.99184
      {"2 b 1", {-0.99 - 1.9 * T, -0.99}}, {"2 c 1", {-0.09 - 1.9 * T, -0.09}},
      {"2 d 1", {0.59 - 1.9 * T, 0.59}},   {"2 e 1", {5 - 10 * T, 5}},
      {"2 f 1", {5 - 15 * T, 5}},          {"2 a 2", {0.09, 0.9 * T + 0.09}},
      {"2 b 2", {-0.99, 1.9 * T - 0.99}},  {"2 c 2", {-0.09 - 0.9 * T, -0.09}},
      {"2 d 2", {-0.99, 1.9 * T - 0.99}},  {"2 e 2", {15 - 10 * T, 15}},
      {"2 f 2", {5 - 10 * T, 5}},          {"2 a chain", {0.99 - T / 3, 0.99}},  // about 0.65598
      {"2 b chain", {0.99 - T / 3, 0.99}}, {"2 c chain", {-0.99, T / 3 - 0.99}},
      {"2 d chain", {0.99 - T / 3, 0.99}}, {"2 e first", {5 - 10 * T, 5}},
      {"2 f first", {5 - 10 * T, 5}},      {"2 e second", {-5, 10 * T - 5}},
      {"2 f second", {5 - 10 * T, 5}},     {"2 e turned", {5 - 10 * T, 5}},
      {"2 f turned", {-5, 10 * T - 5}},    {"1 a 1", {-0.8, 1.5 * T - 0.8}},
      {"1 b 1", {0.05 - T / 10, 0.05}},    {"1 c 1", {0.8 - 1.5 * T, 0.8}},
      {"1 d 1", {0.07 - T / 5, 0.07}},     {"1 e 1", {2 - 4 * T, 2}},
      {"1 f 1", {2 - 4 * T, 2}},           {"1 a 2", {0.8 - 1.5 * T, 0.8}},
      {"1 b 2", {0.08 - T / 5, 0.08}},     {"1 c 2", {-0.8, 1.5 * T - 0.8}},
      {"1 d 2", {0.08 - T / 5, 0.08}},     {"1 e 2", {-5, 3 * T - 5}},
      {"1 f 2", {2 - 4 * T, 2}},           {"1 a chain", {0.99 - T / 2, 0.99}},
      {"1 b chain", {0.99 - T / 2, 0.99}}, {"1 c chain", {-0.99, T / 2 - 0.99}},
      {"1 d chain", {0.99 - T / 2, 0.99}}, {"1 e first", {-25, 50 * T - 25}},
      {"1 f first", {10 - 20 * T, 10}},    {"1 e second", {-25, 25 * T - 25}},
      {"1 f second", {15 - 30 * T, 15}},   {"1 e turned", {25 - 25 * T, 25}},
      {"1 f turned", {-15, 30 * T - 15}},
  };
  EXPECT_EQ(seen.size(), expect.size());
  for (const auto& [name, bounds] : expect) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(seen.count(name));
    const Range& r = seen[name];
    const auto [lo, hi] = bounds;
    // A float holds each value to within a relative 2^-24.
    const double slack = 1.2e-7 * std::max({1.0, std::abs(lo), std::abs(hi)});
    EXPECT_GE(r.lo, lo - slack);
    EXPECT_LE(r.hi, hi + slack);
    // The draws spread over the whole range: within 0.5 % of each end.
    EXPECT_LE(r.lo, lo + 0.005 * (hi - lo));
    EXPECT_GE(r.hi, hi - 0.005 * (hi - lo));
  }
}

TEST(StrangeChainColour, TwentyThreeMinusKWithFourSubstitutions) {
  const int expect[] = {20, 19, 18, 17, 16, 15, 14, 13, 12, 11,  // maps 3..12
                        10, 9,  14, 11, 10, 5,  9,  3,  2,  1};  // maps 13..22
  for (int k = 3; k <= 22; ++k)
    EXPECT_EQ(strange_chain_colour(static_cast<std::int16_t>(k)), expect[k - 3]) << k;
}

// ---------------------------------------------------------------------------------------------
// The picture.

TEST(StrangePicture, NothingBeforeIterationElevenThenBaseAndChain) {
  struct Case {
    int after;  // the key is seen by poll after + 1, that is in iteration after + 1
    std::set<std::tuple<int, int, int>> shown;
  };
  // Clock 10 (python): the eleventh iteration's base point (colour 14) and chain points of
  // maps 3..9 (colours 20, 19, 18, 17 showing as 4, 3, 2, 1; 16 black; 15; 14).
  for (const Case& c : {Case{9, {}}, Case{10, {}},
                        Case{11,
                             {{216, 173, 3},
                              {223, 176, 14},
                              {225, 184, 2},
                              {230, 189, 4},
                              {251, 199, 1},
                              {255, 127, 14},
                              {292, 158, 15}}}}) {
    SCOPED_TRACE(c.after);
    const test::Outcome o = run_strange("<after " + std::to_string(c.after) + ">x", kSteady);
    EXPECT_TRUE(o.returned);
    EXPECT_EQ(o.result, 'x');
    EXPECT_EQ(o.kbhits, c.after + 1);
    EXPECT_EQ(points(o), c.shown);
  }
}

TEST(StrangePicture, FitAfterIterationOneFramesItsBasePointAndLastChainPoint) {
  // The key is seen by the second poll, so the bounds are those after iteration 1: set back to
  // its base point and widened by its last chain point only. The redraw, with a new sequence
  // of base maps, is stopped after its eleventh iteration; python gives the points that its
  // fitted view puts on the screen.
  const test::Outcome o = run_strange("<after 1>p<after 11>x", kSteady);
  EXPECT_TRUE(o.returned);
  EXPECT_EQ(o.result, 'x');
  EXPECT_EQ(o.kbhits, 2 + 12);
  EXPECT_EQ(points(o),
            (std::set<std::tuple<int, int, int>>{{35, 374, 3}, {73, 455, 2}, {469, 86, 14}}));
}

TEST(StrangePicture, KeyBeforeTheFirstPollFitsAFlatBoxWithoutStopping) {
  // The bounds are still the preset point (230, 180): the fit divides by zero, and the
  // redrawn pass (which does not run away) shows only the status line.
  const test::Outcome o = run_strange("<after 0>p", kSteady);
  EXPECT_FALSE(o.returned);  // waiting for a key after the redraw
  EXPECT_EQ(o.kbhits, 1 + 65529);
  EXPECT_TRUE(points(o).empty());
}

TEST(StrangePicture, RunawaySetIsReplacedWithoutAKey) {
  struct Case {
    int after;
    Summary shown;  // python: count, sum of row * 640 + column, sum of colours
  };
  for (const Case& c : {
           Case{57, {293, 35957834, 2169}},  // iteration 58 of the first set
           Case{63, {0, 0, 0}},              // the first set ran away in iteration 59: cleared
           Case{78, {150, 18391921, 1255}},  // iteration 20 of the fresh set
           Case{140, {621, 76049154, 4977}},
       }) {
    SCOPED_TRACE(c.after);
    const test::Outcome o = run_strange("<after " + std::to_string(c.after) + ">x", kRunaway);
    EXPECT_TRUE(o.returned);
    EXPECT_EQ(o.result, 'x');
    EXPECT_EQ(o.kbhits, c.after + 1);
    const Summary s = summary(o);
    EXPECT_EQ(s.count, c.shown.count);
    EXPECT_EQ(s.index_sum, c.shown.index_sum);
    EXPECT_EQ(s.colour_sum, c.shown.colour_sum);
  }
}

TEST(StrangeKeys, TheKeyWaitReturnsAnyKeyButLowerCaseP) {
  struct Case {
    const char* keys;
    int result;
    long long polls;
  };
  for (const Case& c : {Case{"x", 'x', 65529}, Case{"P", 'P', 65529}, Case{"<Esc>", 27, 65529},
                        Case{"<after 20>x", 'x', 21}, Case{"<after 20> ", 32, 21},
                        Case{"<after 20><Tab>", 9, 21}, Case{"<after 20><Up>", 0, 21}}) {
    SCOPED_TRACE(c.keys);
    const test::Outcome o = run_strange(c.keys, kSteady);
    EXPECT_TRUE(o.returned);
    EXPECT_EQ(o.result, c.result);
    EXPECT_EQ(o.kbhits, c.polls);
  }
}

TEST(StrangeKeys, FitAfterAFullPassRedrawsTheSameFigureScatteredAnew) {
  const test::Outcome first = run_strange("x", kSteady);
  const test::Outcome fitted = run_strange("px", kSteady);
  EXPECT_EQ(fitted.result, 'x');
  EXPECT_EQ(fitted.kbhits, 2 * 65529);
  EXPECT_NE(fitted.pixels, first.pixels);
  // The fitted figure fills the box from column 15.975 to 623.025 and row 27.45 to 451.55
  // (within five pixels for this clock: the redraw's points scatter anew, and the box also
  // holds the ten unplotted warm-up iterations).
  const test::Extent e = test::extent(test::pixels_where(fitted, shows_a_point));
  EXPECT_GE(e.left, 15);
  EXPECT_LE(e.right, 623);
  EXPECT_GE(e.top, 27);
  EXPECT_LE(e.bottom, 451);
  EXPECT_LE(e.left, 20);
  EXPECT_GE(e.right, 618);
  EXPECT_LE(e.top, 32);
  EXPECT_GE(e.bottom, 446);
}

}  // namespace
}  // namespace vf
