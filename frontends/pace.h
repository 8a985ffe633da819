// The pace of the drawing: about N points a second, a point being one look at the keyboard by the
// drawing (one kbhit call); 0 is full speed. The pictures and the key tests are the same at every
// pace: only the time they take changes. Pure, for every front-end.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace vf {

inline constexpr long long kFullSpeed = 0;
// Where the first step from full speed goes (F5 or F6).
inline constexpr long long kFirstPace = 100000;
inline constexpr long long kMaxPace = 1000000000;

// F5: half the pace (never below 1 point a second); from full speed, kFirstPace.
long long slower_pace(long long pace);
// F6: twice the pace (at most kMaxPace); from full speed, kFirstPace.
long long faster_pace(long long pace);
// What the front-end says of a pace: "Pace: 100 000 points a second", "Pace: full speed".
std::string pace_message(long long pace);

// The drawing's schedule at a pace: how long the drawing must sleep, after some points, to keep
// to it. A drawing that is slower than the pace (or that waited for a key) is not made to catch
// up with a burst: the schedule starts again from the moment it is behind.
class PaceSchedule {
 public:
  using Clock = std::chrono::steady_clock;

  // A new pace from `now` on.
  void set(long long pace, Clock::time_point now);
  long long pace() const { return pace_; }
  // `points` more were drawn by `now`: until when the drawing sleeps; nothing at full speed or
  // when it is not ahead.
  std::optional<Clock::time_point> after(long long points, Clock::time_point now);
  // The drawing starts again at `now` (after a wait for a key).
  void restart(Clock::time_point now) { set(pace_, now); }

 private:
  long long pace_ = kFullSpeed;
  Clock::time_point start_{};
  long long points_ = 0;  // since start_
};

}  // namespace vf
