#include "frontends/sdl/poll_pace.h"

#include <algorithm>

namespace vf {

int calls_per_look(int calls, std::chrono::steady_clock::duration took) {
  calls = std::clamp(calls, 1, kMostCallsPerLook);
  if (took <= kLookEvery / 2) return std::min(calls * 2, kMostCallsPerLook);
  if (took <= kLookEvery) return calls;
  // calls * kLookEvery / took, rounded down: fewer than `calls`, since took > kLookEvery.
  const auto scaled = calls * std::chrono::steady_clock::duration(kLookEvery) / took;
  return static_cast<int>(std::max<decltype(scaled)>(scaled, 1));
}

}  // namespace vf
