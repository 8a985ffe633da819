// In-process headless runs for tests: a fresh screen, a fixed clock and a key script, then a
// screen routine (or the whole program) until it returns or the script runs out.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dos/backend.h"

namespace vf::test {

struct Session {
  std::string keys;
  std::int64_t clock = 0;
  int width = 640;
  int height = 480;
};

struct Outcome {
  bool returned = false;  // the routine returned (false: the script ran out at a blocking read)
  int result = 0;         // what it returned, when it did
  std::vector<std::uint8_t> pixels;  // the screen at that moment
  int width = 0, height = 0;
  long long kbhits = 0;
  int pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Configures screen, clock and keys (a bad script fails the test), starts graphics with
// graph_on(), then runs `routine`.
Outcome run(const Session& session, const std::function<int()>& routine);
// The same with `backend` installed after the session is prepared (the headless one again at
// the end).
Outcome run(const Session& session, std::unique_ptr<Backend> backend,
            const std::function<int()>& routine);

// Prepares the session without running anything (screen, clock, keys, graph_on()).
void start(const Session& session);

// Counts the pixels of the screen (or of a rectangle of it) that have colour c.
long count_colour(const Outcome& o, int c);

}  // namespace vf::test
