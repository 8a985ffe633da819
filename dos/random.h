// The one pseudo-random generator of the program, with the classic 16-bit definition that
// every coefficient formula relies on: rand() yields 0..32767.
#pragma once

#include <cstdint>

namespace vf {

void srand(std::uint16_t seed);       // the upper half of the 32-bit state becomes 0
std::int16_t rand();                  // state = state * 22695477 + 1; (state >> 16) & 32767
std::int16_t random(std::int16_t n);  // (rand() * n) / 32768 in 32-bit signed arithmetic
void randomize();                     // srand with the low 16 bits of the calendar time
std::uint32_t rand_state();           // the whole 32-bit state (tests, history snapshots)
void set_rand_state(std::uint32_t state);

}  // namespace vf
