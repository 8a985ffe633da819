/*
 * Chooses the calendar time from a scripted reading first, then the fixed clock, then the real
 * one, and passes the chosen value to the recording, if one is running, before returning it.
 */
#include "platform/clock.h"

#include <ctime>

#include "platform/keyboard.h"
#include "platform/recording.h"

namespace vf {
namespace {
std::optional<std::int64_t> fixed;
}

void set_fixed_clock(std::optional<std::int64_t> seconds) {
  fixed = seconds;
}

std::int64_t calendar_seconds() {
  const std::optional<std::int64_t> scripted = script_clock_reading();
  const std::int64_t seconds = scripted ? *scripted
                               : fixed  ? *fixed
                                        : static_cast<std::int64_t>(std::time(nullptr));
  if (recording()) record_clock(seconds);
  return seconds;
}

}  // namespace vf
