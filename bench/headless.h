// A headless session for the benchmarks: a fresh screen of the given size, a fixed clock and a
// key script, then graphics started as main starts it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "dos/backend.h"
#include "dos/clock.h"
#include "dos/graphics.h"
#include "dos/keyboard.h"
#include "keep/keyscript.h"
#include "dos/graph_on.h"

namespace vf::bench {

// A bad key script is a fault of the benchmark: it stops.
inline void start_session(int width, int height, std::string_view keys = "") {
  std::vector<KeyPress> presses;
  KeyScriptError error;
  if (!parse_key_script(keys, presses, error)) {
    std::fprintf(stderr, "bad key script at %zu: %s\n", error.position, error.text.c_str());
    std::abort();
  }
  set_backend(nullptr);
  set_fixed_clock(1234567);
  configure_screen(width, height);
  keyboard_load(std::move(presses));
  graph_on();
}

// Runs a screen routine until it returns or the script runs out at a blocking read.
template <class Routine>
void run_screen(Routine&& routine) {
  try {
    routine();
  } catch (const ProgramEnd&) {
  }
}

}  // namespace vf::bench
