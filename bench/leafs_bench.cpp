// One whole drawing pass of each chain generator of the leaf family at 640 x 480, headless:
// the parameter draw, the status line and every iteration until the key wait.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "generators/generators.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "shell/graph_on.h"

namespace {

// Draws the generator's picture for `clock` (a first parameter set that runs its whole budget)
// and stops in the key wait, where the empty key script ends the run.
void full_pass(benchmark::State& state, char (*routine)(char), std::int64_t clock) {
  vf::set_backend(nullptr);
  vf::set_fixed_clock(clock);
  vf::configure_screen(640, 480);
  vf::graph_on();
  long long iterations = 0;
  for (auto _ : state) {
    vf::keyboard_load({});
    try {
      routine(0);
    } catch (const vf::ProgramEnd&) {
    }
    iterations += vf::kbhit_count();  // one poll per iteration
  }
  state.counters["iterations"] =
      benchmark::Counter(double(iterations), benchmark::Counter::kAvgIterations);
}

// Clocks: swirl2 111057 iterations of a 9-map chain, leafs 100129 of 9, leafs2 124534 of 12.
BENCHMARK_CAPTURE(full_pass, swirl2, vf::swirl2, 32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(full_pass, leafs, vf::leafs, 95)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(full_pass, leafs2, vf::leafs2, 71)->Unit(benchmark::kMillisecond);

}  // namespace
