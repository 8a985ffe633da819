// The generators at 640 x 480, headless: each one's full pass, until its key wait. (The menu
// and the capture are measured in menu_bench.cpp and capture_bench.cpp.)
#include <benchmark/benchmark.h>

#include "bench/headless.h"
#include "generators/generators.h"

namespace vf {
namespace {

// A generator from entry to its key wait: the script is empty, so the first blocking read ends
// the run.
template <char (*Generator)(char)>
void BM_Generator(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    bench::start_session(640, 480);
    state.ResumeTiming();
    bench::run_screen([] { Generator(0); });
  }
}
BENCHMARK(BM_Generator<hoppy>)->Name("BM_Generator/hoppy")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Generator<strange>)->Name("BM_Generator/strange")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Generator<zap2>)->Name("BM_Generator/zap2")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Generator<swirl2>)->Name("BM_Generator/swirl2")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Generator<leafs>)->Name("BM_Generator/leafs")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Generator<leafs2>)->Name("BM_Generator/leafs2")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Generator<zappo>)->Name("BM_Generator/zappo")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Generator<mix3>)->Name("BM_Generator/mix3")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Generator<circ>)->Name("BM_Generator/circ")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vf
