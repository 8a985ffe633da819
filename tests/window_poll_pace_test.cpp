// How many kbhit() calls the window lets pass between two looks at its keys and the clock.
#include <gtest/gtest.h>

#include <chrono>

#include "frontends/sdl/poll_pace.h"

namespace vf {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Expected counts worked out by hand for looks aimed 100 us apart, at most 4096 calls apart.
TEST(WindowPollPace, LooksComeAboutEveryHundredMicroseconds) {
  const struct {
    int calls;
    std::chrono::steady_clock::duration took;
    int expected;
  } kCases[] = {
      {64, microseconds(10), 128},     // quick calls: twice as many before the next look
      {64, microseconds(50), 128},     // exactly half the aim still doubles
      {3000, microseconds(10), 4096},  // never more than the most
      {4096, microseconds(0), 4096},
      {64, microseconds(80), 64},  // within the aim: kept
      {64, microseconds(100), 64},
      {4096, microseconds(200), 2048},  // twice the aim: half as many
      // 64 calls of 15.6 us: 6 of them (94 us) before the next look, not 64 (1 ms).
      {64, milliseconds(1), 6},
      {64, seconds(10), 1},  // after a long pause (the program waited): the next call looks
      {1, seconds(10), 1},
      {0, microseconds(10), 2},  // a count below one counts as one
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(calls_per_look(c.calls, c.took), c.expected)
        << c.calls << " calls in "
        << std::chrono::duration_cast<std::chrono::nanoseconds>(c.took).count() << " ns";
  }
}

}  // namespace
}  // namespace vf
