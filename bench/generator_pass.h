// Runs one generator headless on a fresh 640 x 480 screen with a fixed clock and no keys: the
// first pass draws to its end, and the key wait then ends the run.
#pragma once

#include <cstdint>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "shell/graph_on.h"

namespace vf::bench {

// Returns the number of kbhit() polls, one per iteration made.
inline long long full_pass(char (*routine)(char), std::int64_t clock) {
  set_backend(nullptr);
  set_fixed_clock(clock);
  configure_screen(640, 480);
  keyboard_load({});
  graph_on();
  try {
    routine(0);
  } catch (const ProgramEnd&) {
  }
  return kbhit_count();
}

}  // namespace vf::bench
