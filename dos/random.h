// The one pseudo-random generator of the program, with the classic 16-bit definition that
// every coefficient formula relies on: rand() yields 0..32767.
#pragma once

#include <cstdint>

namespace vf {

void srand(std::uint16_t seed);              // the upper half of the 32-bit state becomes 0
inline std::int16_t rand();                  // state = state * 22695477 + 1; (state >> 16) & 32767
inline std::int16_t random(std::int16_t n);  // (rand() * n) / 32768 in 32-bit signed arithmetic
void randomize();                            // srand with the low 16 bits of the calendar time
inline std::uint32_t rand_state();  // the whole 32-bit state (tests, history snapshots, and a
                                    // drawing loop that draws ahead and may have to take it back)
inline void set_rand_state(std::uint32_t state);

// ---------------------------------------------------------------------------------------------

namespace detail {
extern std::uint32_t rand_state;
}  // namespace detail

// Inline: the drawing loops draw a number for every point, and a call there would make the
// compiler store every extended-precision value the loop holds and load it again after.
inline std::int16_t rand() {
  detail::rand_state = detail::rand_state * 22695477u + 1u;
  return static_cast<std::int16_t>((detail::rand_state >> 16) & 32767u);
}

inline std::uint32_t rand_state() {
  return detail::rand_state;
}

inline void set_rand_state(std::uint32_t state) {
  detail::rand_state = state;
}

inline std::int16_t random(std::int16_t n) {
  const std::int32_t product = static_cast<std::int32_t>(rand()) * n;
  return static_cast<std::int16_t>(product / 32768);
}

}  // namespace vf
