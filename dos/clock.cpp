/*
 * Gives each reading one value, taken from the queued first readings, the key script, the fixed
 * time or the real clock, in that order of preference, and reports the value chosen to the run's
 * journal if there is one.
 */
#include "dos/clock.h"

#include <ctime>
#include <deque>

#include "dos/keyboard.h"
#include "dos/run_journal.h"

namespace vf {
namespace {
std::optional<std::int64_t> fixed;
std::deque<std::int64_t> first;
}  // namespace

void set_fixed_clock(std::optional<std::int64_t> seconds) {
  fixed = seconds;
}

void set_first_clock_readings(std::vector<std::int64_t> seconds) {
  first.assign(seconds.begin(), seconds.end());
}

std::int64_t calendar_seconds() {
  // Asked before the choice is made, so the script is consulted even when a queued value wins.
  const std::optional<std::int64_t> scripted = script_clock_reading();
  std::optional<std::int64_t> given;
  if (!first.empty()) {
    given = first.front();
    first.pop_front();
  }
  const std::int64_t seconds = given      ? *given
                               : scripted ? *scripted
                               : fixed    ? *fixed
                                          : static_cast<std::int64_t>(std::time(nullptr));
  if (RunJournal* j = run_journal()) j->clock(seconds);
  return seconds;
}

}  // namespace vf
