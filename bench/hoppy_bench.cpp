// One full hopalong pass at 640 x 480: clock 80 gives variant 1 with a budget of 60346, so
// 60345 iterations, each one point.
#include "bench/generator_pass.h"
#include "generators/generators.h"

using vf::bench::full_pass_benchmark;

BENCHMARK_CAPTURE(full_pass_benchmark, hoppy, vf::hoppy, 80)->Unit(benchmark::kMillisecond);
