// The leaf generator: its parameter draw, warm-up, bounds, fits, restart on escape and place
// in the mixed show, through the tests shared by the chain generators (tests/chain_cases.h).
#include "generators/generators.h"
#include "tests/chain_cases.h"

namespace vf::test {
namespace {

// Pixels, clocks and kbhit() counts re-derived by `tests/reference/chain_ref.py` with the
// arguments `exact leafs 15`, `exact leafs 3`, `restarts` and `clocks`.
const ChainCase kLeafs{
    .name = "leafs",
    .params = leafs_params,
    .routine = leafs,
    .which = 1,
    .base =
        {{{-0.7, -1, 4}, {0.25, -1, 5}, {-0.25, -1, 5}, {0.7, 1, 4}, {140, -20, 1}, {25, -15, 1}},
         {{0.5, -1, 5}, {0.2, 1, 5}, {-0.05, -1, 20}, {0.8, -1, 4}, {-5, 3, 1}, {75, -20, 1}}},
    .bc_div = 1,
    .flips_rows = false,
    .real_half = true,
    .flip_on = 1,
    .ranges = {{"a[1]", -0.950512232, -0.7, -0.95},
               {"b[1]", 0.0495902141, 0.25, 0.05},
               {"c[1]", -0.450409786, -0.25, -0.45},
               {"d[1]", 0.7, 0.950512232, 0.95},
               {"e[1]", 119.959021, 140, 120},
               {"f[1]", 9.96926606, 25, 10},
               {"a[2]", 0.299590214, 0.5, 0.3},
               {"b[2]", 0.2, 0.400409786, 0.4},
               {"c[2]", -0.100102446, -0.05, -0.1},
               {"d[2]", 0.549487768, 0.8, 0.55},
               {"e[2]", -5, -1.99385321, -2},
               {"f[2]", 54.9590214, 75, 55}},
    // Pairs start at 3, 5, 7, ...; those with k > j / 2 as reals may turn.
    .sign_changes = {{3, {3}}, {7, {5, 7}}, {12, {7, 9, 11}}},
    .clock = 15,
    .warm_up = {{245, 215, 14},
                {256, 200, 14},
                {257, 182, 13},
                {254, 157, 12},
                {216, 145, 11},
                {173, 154, 10},
                {157, 199, 9},
                {199, 249, 14},
                {289, 248, 11},
                {357, 186, 10}},
    .fits = {{15, 1, 30, {{614, 311, 13}, {257, 18, 13},  {250, 384, 14}, {225, 150, 14},
                          {613, 304, 11}, {532, 77, 13},  {61, 190, 9},   {474, 19, 14},
                          {180, 56, 14},  {428, 194, 11}, {143, 267, 14}, {264, 33, 14},
                          {613, 225, 13}, {319, 307, 14}, {484, 169, 13}, {265, 292, 14},
                          {214, 402, 14}, {362, 56, 14},  {580, 308, 13}, {323, 364, 14},
                          {490, 218, 13}, {276, 321, 14}, {223, 419, 14}, {375, 59, 14},
                          {406, 111, 14}}},
             // The bounds after 40 iterations: the base points and the chain points, the base
             // figure reaching past the chain.
             {3,
              40,
              20,
              {{149, 226, 14},
               {298, 256, 14},
               {308, 314, 11},
               {571, 121, 14},
               {3, 236, 11},
               {169, 187, 14},
               {259, 228, 11},
               {396, 83, 14},
               {81, 292, 14},
               {325, 194, 14},
               {207, 261, 11},
               {397, 125, 14},
               {80, 318, 14},
               {364, 212, 14},
               {218, 285, 11},
               {443, 137, 14},
               {96, 335, 14},
               {404, 217, 14}}}},
    .zero_fit_polls = 105183,
    // The first set's last chain point passes 800 in iteration 4 (by about 63); the second
    // set (budget 100640) runs through.
    .escape = {.clock = 2, .polls_to_escape = 4, .polls_to_end = 4 + 100639, .restarts = true},
    .show_clock = 95,
};

INSTANTIATE_TEST_SUITE_P(Leafs, ChainGenerator, ::testing::Values(kLeafs));

// The chain colour table: 17 - k, with 8, 7 and 6 replaced by 14, 11 and 10.
TEST(ChainColour, FollowsTheTable) {
  const int want[] = {14, 13, 12, 11, 10, 9, 14, 11, 10, 5};  // k = 3 .. 12
  for (std::int16_t k = 3; k <= 12; ++k) EXPECT_EQ(chain_colour(k), want[k - 3]) << k;
}

}  // namespace
}  // namespace vf::test
