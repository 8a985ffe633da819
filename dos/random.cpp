#include "dos/random.h"

#include "dos/clock.h"
#include "dos/place.h"

namespace vf {
namespace {
std::uint32_t state = 1;
}

void srand(std::uint16_t seed) {
  state = seed;
}

std::int16_t rand() {
  state = state * 22695477u + 1u;
  return static_cast<std::int16_t>((state >> 16) & 32767u);
}

std::int16_t random(std::int16_t n) {
  const std::int32_t product = static_cast<std::int32_t>(rand()) * n;
  return static_cast<std::int16_t>(product / 32768);
}

void randomize() {
  const std::int64_t seconds = calendar_seconds();
  srand(static_cast<std::uint16_t>(seconds & 0xFFFF));
  report_seed_clock(seconds);
}

std::uint32_t rand_state() {
  return state;
}

void set_rand_state(std::uint32_t s) {
  state = s;
}

}  // namespace vf
