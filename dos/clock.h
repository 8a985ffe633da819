// The calendar time that randomize() reads: a key script's <clock N>, else a fixed time
// (--clock), else the real clock. Every reading is recorded when the run is (--record).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace vf {

void set_fixed_clock(std::optional<std::int64_t> seconds);
// The next readings give these values, in order, before any other source is asked (a picture
// by its name: the start-up seed that chooses its generator, then its own seed).
void set_first_clock_readings(std::vector<std::int64_t> seconds);
std::int64_t calendar_seconds();

}  // namespace vf
