// The calendar time that randomize() reads: a key script's <clock N>, else a fixed time
// (--clock), else the real clock. Every reading is recorded when the run is (--record).
#pragma once

#include <cstdint>
#include <optional>

namespace vf {

void set_fixed_clock(std::optional<std::int64_t> seconds);
std::int64_t calendar_seconds();

}  // namespace vf
