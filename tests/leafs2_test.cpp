// The leaf variant generator: its parameter draw, warm-up, bounds, fits, restart on escape and
// place in the mixed show, through the tests shared by the chain generators
// (tests/chain_cases.h).
#include "generators/generators.h"
#include "tests/chain_cases.h"

namespace vf::test {
namespace {

// Pixels, clocks and kbhit() counts re-derived by `tests/reference/chain_ref.py` with the
// arguments `exact leafs2 71`, `exact leafs2 1`, `restarts` and `clocks`.
const ChainCase kLeafs2{
    .name = "leafs2",
    .params = leafs2_params,
    .routine = leafs2,
    .which = 10,
    .base = {{{-0.7, 1, 4}, {0.5, -1, 5}, {-0.7, 1, 1}, {0.7, -1, 4}, {14, -7, 1}, {5, -10, 1}},
             {{0.5, -1, 5}, {0.2, 1, 3}, {-0.5, -1, 1}, {0.8, -1, 1}, {-5, 3, 1}, {5, -10, 1}}},
    .bc_div = 12,
    .flips_rows = true,
    .real_half = true,
    .flip_on = 1,
    .ranges = {{"a[1]", -0.7, -0.449487768, -0.45},
               {"b[1]", 0.299590214, 0.5, 0.3},
               {"c[1]", -0.7, 0.30204893, 0.3},
               {"d[1]", 0.449487768, 0.7, 0.45},
               {"e[1]", 6.98565749, 14, 7},
               {"f[1]", -5.0204893, 5, -5},
               {"a[2]", 0.299590214, 0.5, 0.3},
               {"b[2]", 0.2, 0.53401631, 0.533333333},
               {"c[2]", -1.50204893, -0.5, -1.5},
               {"d[2]", -0.20204893, 0.8, -0.2},
               {"e[2]", -5, -1.99385321, -2},
               {"f[2]", -5.0204893, 5, -5}},
    // Maps 3 to j; those with k > j / 2 as reals may have their second row turned.
    .sign_changes = {{3, {3}}, {8, {5, 6, 7, 8}}, {12, {7, 8, 9, 10, 11, 12}}},
    .clock = 71,
    .warm_up = {{233, 178, 14},
                {220, 174, 14},
                {208, 182, 13},
                {231, 200, 12},
                {247, 202, 11},
                {281, 189, 10},
                {265, 209, 9},
                {281, 182, 14},
                {262, 217, 11},
                {284, 179, 10},
                {277, 224, 5}},
    .fits = {{71, 1, 30, {{186, 11, 12},  {245, 75, 14},  {208, 456, 12}, {229, 92, 14},
                          {89, 33, 14},   {244, 444, 12}, {413, 434, 11}, {243, 112, 14},
                          {116, 35, 14},  {232, 387, 12}, {356, 391, 11}, {200, 0, 12},
                          {234, 61, 14},  {242, 59, 14},  {226, 83, 14},  {79, 28, 14},
                          {243, 466, 12}, {430, 456, 11}, {241, 106, 14}, {111, 31, 14},
                          {231, 399, 12}, {365, 404, 11}, {198, 0, 12},   {142, 9, 12},
                          {270, 94, 14},  {179, 384, 12}, {311, 451, 11}, {615, 459, 9},
                          {266, 67, 14},  {170, 441, 12}, {215, 77, 14},  {65, 36, 14},
                          {464, 464, 11}, {247, 108, 14}, {116, 27, 14},  {224, 389, 12},
                          {351, 403, 11}, {232, 54, 14}}},
             // The bounds after 40 iterations: the first base point and the chain points; the base
             // figure reaches past them but does not count.
             {1,
              40,
              20,
              {{253, 89, 11},
               {524, 453, 14},
               {266, 306, 14},
               {320, 414, 14},
               {239, 371, 14},
               {253, 404, 14},
               {227, 391, 14},
               {324, 80, 14},
               {435, 23, 14},
               {25, 269, 9},
               {471, 72, 14},
               {43, 239, 9},
               {462, 113, 14}}}},
    .zero_fit_polls = 124535,
    // The first set's last chain point passes 800 in iteration 20071 (by about 1.9); the
    // second set (budget 109173) runs through.
    .escape = {.clock = 121,
               .polls_to_escape = 20071,
               .polls_to_end = 20071 + 109172,
               .restarts = true},
    .show_clock = 71,
};

INSTANTIATE_TEST_SUITE_P(Leafs2, ChainGenerator, ::testing::Values(kLeafs2));

}  // namespace
}  // namespace vf::test
