/*
 * Seeds the shared generator state; from the clock only 16 bits count, so reading 65537 gives seed
 * 1.
 */
#include "dos/random.h"

#include "dos/clock.h"
#include "dos/place.h"

namespace vf {

std::uint32_t detail::rand_state = 1;

void srand(std::uint16_t seed) {
  detail::rand_state = seed;
}

void randomize() {
  const std::int64_t seconds = calendar_seconds();
  srand(static_cast<std::uint16_t>(seconds & 0xFFFF));
  report_seed_clock(seconds);
}

}  // namespace vf
