// The swirl generator: its parameter draw, warm-up, bounds, fits, escape and place in the
// mixed show, through the tests shared by the chain generators (tests/chain_cases.h).
#include "generators/generators.h"
#include "tests/chain_cases.h"

namespace vf::test {
namespace {

// Pixels, clocks and kbhit() counts re-derived by `tests/reference/chain_ref.py` with the
// arguments `exact swirl2 32`, `exact swirl2 1`, `swirl2-escapes` and `clocks`.
const ChainCase kSwirl2{
    .name = "swirl2",
    .params = swirl2_params,
    .routine = swirl2,
    .which = 5,
    .base = {{{0.5, -1, 2}, {0.5, 1, 3}, {-0.5, -1, 3}, {0.5, -1, 2}, {10, 20, 1}, {10, -15, 1}},
             {{0.5, 1, 5}, {0.5, 1, 3}, {-0.5, 1, 3}, {0.3, -1, 3}, {12, -25, 1}, {15, -30, 1}}},
    .bc_div = 1,
    .flips_rows = false,
    .real_half = false,
    .flip_on = 0,
    .ranges = {{"a[1]", -0.00102446483, 0.5, 0},
               {"b[1]", 0.5, 0.83401631, 0.833333333},
               {"c[1]", -0.83401631, -0.5, -0.833333333},
               {"d[1]", -0.00102446483, 0.5, 0},
               {"e[1]", 10, 30.0409786, 30},
               {"f[1]", -5.03073394, 10, -5},
               {"a[2]", 0.5, 0.700409786, 0.7},
               {"b[2]", 0.5, 0.83401631, 0.833333333},
               {"c[2]", -0.5, -0.16598369, -0.166666667},
               {"d[2]", -0.0340163099, 0.3, -0.0333333333},
               {"e[2]", -13.0512232, 12, -13},
               {"f[2]", -15.0614679, 15, -15}},
    // Pairs start at 3, 5, 7, ...; those with k > j / 2 in integer division may turn.
    .sign_changes = {{3, {3}}, {6, {5}}, {12, {7, 9, 11}}},
    .clock = 32,
    .warm_up = {{244, 176, 12},
                {239, 154, 14},
                {158, 146, 13},
                {162, 211, 12},
                {215, 263, 11},
                {302, 262, 10},
                {344, 202, 9},
                {343, 106, 14}},
    .fits = {{32, 1, 30, {{41, 379, 14},  {185, 473, 12}, {69, 332, 14},  {62, 425, 13},
                          {424, 42, 14},  {77, 432, 14},  {618, 275, 14}, {68, 440, 13},
                          {110, 476, 12}, {35, 367, 14},  {23, 435, 13},  {396, 65, 14},
                          {84, 433, 14},  {624, 286, 14}, {119, 323, 14}, {120, 415, 13},
                          {489, 3, 14},   {525, 431, 9},  {274, 125, 14}, {106, 448, 14},
                          {598, 348, 14}, {100, 439, 13}, {118, 464, 12}, {25, 353, 14},
                          {161, 463, 12}, {45, 333, 14},  {35, 428, 13},  {392, 61, 14}}},
             // The bounds after 40 iterations: the base points and the chain points, the base
             // figure reaching past the chain.
             {1, 40, 20, {{368, 388, 11}, {549, 226, 14}, {482, 247, 11}, {491, 68, 14},
                          {390, 141, 11}, {287, 34, 14},  {264, 138, 11}, {169, 92, 14},
                          {221, 191, 11}, {190, 151, 14}, {255, 230, 11}, {266, 164, 14},
                          {84, 378, 9},   {280, 354, 14}, {142, 437, 9},  {401, 370, 14},
                          {236, 424, 9},  {471, 316, 14}, {274, 396, 9},  {474, 277, 14}}}},
    .zero_fit_polls = 111058,
    // The last chain point passes 800 in iteration 147 (by about 9).
    .escape = {.clock = 1694, .polls_to_escape = 147, .polls_to_end = 147, .restarts = false},
    .show_clock = 32,
};

INSTANTIATE_TEST_SUITE_P(Swirl2, ChainGenerator, ::testing::Values(kSwirl2));

}  // namespace
}  // namespace vf::test
