// One full strange-attractor pass at 640 x 480: clock 35 gives a chain to map 14 that stays
// inside the escape circle, so 65529 iterations of 13 points each.
#include <benchmark/benchmark.h>

#include "bench/generator_pass.h"
#include "generators/generators.h"

namespace {

void BM_StrangeFullPass(benchmark::State& state) {
  long long polls = 0;
  for (auto _ : state) polls = vf::bench::full_pass(vf::strange, 35);
  state.counters["iterations"] = static_cast<double>(polls);
}
BENCHMARK(BM_StrangeFullPass)->Unit(benchmark::kMillisecond);

}  // namespace
