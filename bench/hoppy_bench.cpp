// One full hopalong pass at 640 x 480: clock 80 gives variant 1 with a budget of 60346, so
// 60345 iterations, each one point.
#include <benchmark/benchmark.h>

#include "bench/generator_pass.h"
#include "generators/generators.h"

namespace {

void BM_HoppyFullPass(benchmark::State& state) {
  long long polls = 0;
  for (auto _ : state) polls = vf::bench::full_pass(vf::hoppy, 80);
  state.counters["iterations"] = static_cast<double>(polls);
}
BENCHMARK(BM_HoppyFullPass)->Unit(benchmark::kMillisecond);

}  // namespace
