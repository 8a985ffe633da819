// One whole drawing pass of the swirl, the leaf rosette and the leaf variant at 640 x 480,
// headless: the parameter draw, the status line and every iteration until the key wait.
#include "bench/generator_pass.h"
#include "generators/generators.h"

namespace {

using vf::bench::full_pass_benchmark;

// Clocks whose first parameter set runs its whole budget: swirl2 111057 iterations of a
// 9-map chain, leafs 100129 of 9, leafs2 124534 of 12.
BENCHMARK_CAPTURE(full_pass_benchmark, swirl2, vf::swirl2, 32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(full_pass_benchmark, leafs, vf::leafs, 95)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(full_pass_benchmark, leafs2, vf::leafs2, 71)->Unit(benchmark::kMillisecond);

}  // namespace
