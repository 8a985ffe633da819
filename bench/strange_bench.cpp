// One full strange-attractor pass at 640 x 480: clock 35 gives a chain to map 14 that stays
// inside the escape circle, so 65529 iterations of 13 points each.
#include "bench/generator_pass.h"
#include "generators/generators.h"

using vf::bench::full_pass_benchmark;

BENCHMARK_CAPTURE(full_pass_benchmark, strange, vf::strange, 35)->Unit(benchmark::kMillisecond);
