// Benchmarks of one generator pass: the generator headless on a fresh 640 x 480 screen with a
// fixed clock and no keys, so that the first pass draws to its end and the key wait then ends
// the run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "dos/backend.h"
#include "dos/clock.h"
#include "dos/graphics.h"
#include "dos/keyboard.h"
#include "dos/graph_on.h"

namespace vf::bench {

// Runs the generator once; returns the number of kbhit() polls, one per iteration made.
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

// The benchmark body: register with BENCHMARK_CAPTURE(full_pass_benchmark, name, routine,
// clock). Reports the iterations of the pass as a counter.
inline void full_pass_benchmark(benchmark::State& state, char (*routine)(char),
                                std::int64_t clock) {
  long long polls = 0;
  for (auto _ : state) polls = full_pass(routine, clock);
  state.counters["iterations"] = static_cast<double>(polls);
}

}  // namespace vf::bench
