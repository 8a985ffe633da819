// The calendar time that randomize() reads: the real clock, or a fixed time (--clock).
#pragma once

#include <cstdint>
#include <optional>

namespace vf {

void set_fixed_clock(std::optional<std::int64_t> seconds);
std::int64_t calendar_seconds();

}  // namespace vf
