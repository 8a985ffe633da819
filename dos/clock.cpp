#include "dos/clock.h"

#include <ctime>

#include "dos/keyboard.h"
#include "dos/run_journal.h"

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
  if (RunJournal* j = run_journal()) j->clock(seconds);
  return seconds;
}

}  // namespace vf
