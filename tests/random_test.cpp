#include "dos/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "generators/generators.h"
#include "dos/clock.h"
#include "shell/program.h"

namespace vf {
namespace {

// Expected values computed outside the program with python3 from the generator's definition:
//
//   A = 22695477
//   def seq(seed, n):
//       st = seed; out = []
//       for _ in range(n):
//           st = (st * A + 1) % 2**32; out.append((st >> 16) & 32767)
//       return out
//   def rnd(seed, n, count):   # (rand() * n) / 32768, the division truncating toward zero
//       out = []
//       for r in seq(seed, count):
//           q = abs(r * n) // 32768; out.append(q if r * n >= 0 else -q)
//       return out
struct Sequence {
  std::uint16_t seed;
  std::vector<int> values;
};

const Sequence kRand[] = {
    {0, {0, 346, 130, 10982, 1090, 11656, 7117, 17595}},
    {1, {346, 130, 10982, 1090, 11656, 7117, 17595, 6415}},
    {5, {1731, 32036, 21622, 27059, 21151, 21729, 26739, 27230}},
    {12345, {15301, 24996, 10921, 23577, 19316, 10386, 21959, 16484}},
    {65535, {19674, 22826, 13739, 4027, 10529, 13036, 25308, 13768}},
};

std::vector<int> draw_rand(std::size_t n) {
  std::vector<int> out;
  for (std::size_t i = 0; i < n; ++i) out.push_back(rand());
  return out;
}

TEST(Random, RandFollowsTheDefinition) {
  for (const Sequence& s : kRand) {
    srand(s.seed);
    EXPECT_EQ(draw_rand(s.values.size()), s.values) << "seed " << s.seed;
  }
}

TEST(Random, SrandStartsFromAClearUpperHalf) {
  // After a few draws the state has bits in its upper half; srand replaces all 32 bits.
  srand(1);
  draw_rand(3);
  EXPECT_EQ(rand_state(), 0xAAE684BCu);  // seq(1, 3)'s state, from the script above
  srand(5);
  EXPECT_EQ(rand_state(), 5u);
  EXPECT_EQ(draw_rand(8), kRand[2].values);
}

struct RandomCase {
  std::uint16_t seed;
  std::int16_t n;
  std::vector<int> values;
};

const RandomCase kRandom[] = {
    {1, 100, {1, 0, 33, 3, 35, 21, 53, 19}},
    {777, 32767, {6934, 29385, 10659, 25566, 18720, 23759}},  // the product needs 32 bits
    {42, 12, {5, 8, 10, 7, 6, 6, 7, 2, 4, 2}},
    {3, -12, {0, -11, -11, -5, 0, -11, -2, -6}},  // truncation toward zero, not floor
    {9, 1, {0, 0, 0, 0}},
};

TEST(Random, RandomScalesRandByNOver32768) {
  for (const RandomCase& c : kRandom) {
    srand(c.seed);
    std::vector<int> got;
    for (std::size_t i = 0; i < c.values.size(); ++i) got.push_back(random(c.n));
    EXPECT_EQ(got, c.values) << "seed " << c.seed << " n " << c.n;
  }
}

// Every value of rand() from 0 to 32767 passes through random(12): a long run of the generator
// meets them all (from seed 1 the last one first appears after 365410 draws). Each draw of
// random(12) must be (r * 12) / 32768 of the rand() value r drawn at the same step, and
// counted once per distinct r the results must have the counts that the formula gives
// (python3: counts[(r * 12) // 32768] += 1 for r in range(32768)).
TEST(Random, RandomTwelveCoversOneToTwelveWithTheKnownCounts) {
  constexpr std::size_t kDraws = 1'000'000;
  srand(1);
  std::vector<int> r(kDraws);
  for (int& v : r) v = rand();
  srand(1);
  std::vector<bool> seen(32768, false);
  std::array<int, 12> counts{};
  for (std::size_t i = 0; i < kDraws; ++i) {
    const int which = random(12) + 1;
    ASSERT_GE(which, 1);
    ASSERT_LE(which, 12);
    ASSERT_EQ(which - 1, r[i] * 12 / 32768) << "draw " << i;
    if (!seen[static_cast<std::size_t>(r[i])]) {
      seen[static_cast<std::size_t>(r[i])] = true;
      ++counts[static_cast<std::size_t>(which - 1)];
    }
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 32768);
  const std::array<int, 12> expected = {2731, 2731, 2730, 2731, 2731, 2730,
                                        2731, 2731, 2730, 2731, 2731, 2730};
  EXPECT_EQ(counts, expected);
}

TEST(Random, RandomizeSeedsWithTheLow16BitsOfTheClock) {
  struct Case {
    std::int64_t clock;
    std::uint32_t seed;
  };
  for (const Case c : {Case{65536 + 5, 5}, Case{5, 5}, Case{0, 0}, Case{65535, 65535},
                       Case{(std::int64_t{1} << 40) + 12345, 12345}}) {
    set_fixed_clock(c.clock);
    srand(999);
    draw_rand(2);
    randomize();
    EXPECT_EQ(rand_state(), c.seed) << "clock " << c.clock;
  }
  set_fixed_clock(65536 + 5);
  randomize();
  EXPECT_EQ(draw_rand(8), kRand[2].values);
  set_fixed_clock(std::nullopt);
}

TEST(Random, MixedShowDispatchTable) {
  const std::array<ScreenRoutine, 13> expected = {
      nullptr, leafs, circ, zap2, circ, swirl2, zappo, mix3, circ, circ, leafs2, hoppy, strange};
  for (int which = 1; which <= 12; ++which)
    EXPECT_EQ(mixed_show_routine(which), expected[static_cast<std::size_t>(which)])
        << "which " << which;
  for (int outside : {0, 13, -1, 25}) EXPECT_EQ(mixed_show_routine(outside), nullptr) << outside;
}

}  // namespace
}  // namespace vf
