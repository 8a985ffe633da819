// How often the window's kbhit() looks at the keys and the clock. A look costs some tens of
// nanoseconds (the clock, the key handover's flag, the keyboard's bookkeeping); a drawing loop
// calls kbhit() once per point, and its points may take a few nanoseconds or a millisecond. So
// the number of calls between two looks follows the time they took: looks come about every
// kLookEvery, whatever a call costs. Pure, so that it can be tested without a window.
#pragma once

#include <chrono>

namespace vf {

// The time between two looks that the count of calls aims at: a key typed while the program
// draws reaches it within about this long, far less than a frame.
inline constexpr std::chrono::microseconds kLookEvery{100};
// At most this many calls between two looks, so that drawing that turns slow per call (a new
// screen) is looked at again soon enough to be measured.
inline constexpr int kMostCallsPerLook = 4096;

// The calls to let pass before the next look, given that the `calls` before this look took
// `took`: twice as many when they took less than half of kLookEvery, as many when they took up
// to kLookEvery, and when they took longer, as many as would have taken kLookEvery; never fewer
// than 1 nor more than kMostCallsPerLook.
int calls_per_look(int calls, std::chrono::steady_clock::duration took);

}  // namespace vf
