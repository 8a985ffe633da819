// A whole drawing pass of zap2, zappo, mix3 and circ at 640 x 480, headless: from the entry to
// the key wait after the budget is used up.
#include <benchmark/benchmark.h>

#include "generators/generators.h"
#include "dos/backend.h"
#include "dos/clock.h"
#include "dos/graphics.h"
#include "dos/keyboard.h"
#include "dos/graph_on.h"

namespace {

// A clock whose pictures run their whole budget (118585 iterations) in all four generators.
constexpr std::int64_t kClock = 1000;

void full_pass(benchmark::State& state, char (*generator)(char)) {
  vf::set_backend(nullptr);
  vf::set_fixed_clock(kClock);
  vf::configure_screen(640, 480);
  for (auto _ : state) {
    vf::keyboard_load({});
    vf::graph_on();
    try {
      generator(0);
    } catch (const vf::ProgramEnd&) {  // the key wait after the pass: no key left
    }
    benchmark::DoNotOptimize(vf::screen_pixels().data());
  }
  state.counters["iterations"] = static_cast<double>(vf::kbhit_count());
}

BENCHMARK_CAPTURE(full_pass, zap2, vf::zap2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(full_pass, zappo, vf::zappo)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(full_pass, mix3, vf::mix3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(full_pass, circ, vf::circ)->Unit(benchmark::kMillisecond);

}  // namespace
