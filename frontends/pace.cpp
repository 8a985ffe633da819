#include "frontends/pace.h"

#include <algorithm>

namespace vf {
namespace {
// Behind the schedule by more than this, the drawing keeps its own speed from there.
constexpr auto kMostBehind = std::chrono::milliseconds(50);
}  // namespace

long long slower_pace(long long pace) {
  return pace <= kFullSpeed ? kFirstPace : std::max(1LL, pace / 2);
}

long long faster_pace(long long pace) {
  return pace <= kFullSpeed ? kFirstPace : std::min(kMaxPace, pace * 2);
}

std::string pace_message(long long pace) {
  if (pace <= kFullSpeed) return "Pace: full speed";
  // Thousands apart by spaces: 100 000.
  std::string digits = std::to_string(pace), grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ' ';
    grouped += digits[i];
  }
  return "Pace: " + grouped + (pace == 1 ? " point a second" : " points a second");
}

void PaceSchedule::set(long long pace, Clock::time_point now) {
  pace_ = std::clamp(pace, kFullSpeed, kMaxPace);
  start_ = now;
  points_ = 0;
}

std::optional<PaceSchedule::Clock::time_point> PaceSchedule::after(long long points,
                                                                   Clock::time_point now) {
  if (pace_ <= kFullSpeed) return std::nullopt;
  points_ += points;
  // The moment the points drawn so far are due, in whole nanoseconds (no product overflows:
  // the remainder is below the pace, at most 10^9).
  constexpr long long kBillion = 1000000000;
  const long long nanoseconds = points_ / pace_ * kBillion + points_ % pace_ * kBillion / pace_;
  const auto due =
      start_ + std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(nanoseconds));
  if (due <= now) {
    if (now - due > kMostBehind) set(pace_, now);
    return std::nullopt;
  }
  return due;
}

}  // namespace vf
