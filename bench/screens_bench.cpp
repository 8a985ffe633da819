// Every other screen at 640 x 480, headless: each generator's full pass (until its key wait),
// the menu, and a capture of a drawn screen into a temporary folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/headless.h"
#include "capture/save1pcx.h"
#include "generators/generators.h"
#include "shell/program.h"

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

// The program from start-up to '4' at the menu: graphics started, the menu drawn, the end.
void BM_Menu(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    bench::start_session(640, 480, "4");
    state.ResumeTiming();
    bench::run_screen([] { run_program(); });
  }
}
BENCHMARK(BM_Menu)->Unit(benchmark::kMillisecond);

// A capture of a screen of many colours, the name typed into a temporary folder. The picture
// is drawn once; each capture gets the name's keys anew.
void BM_Capture(benchmark::State& state) {
  char name[] = "/tmp/vfcaptureXXXXXX";
  if (!mkdtemp(name)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::filesystem::path folder = name, home = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  bench::start_session(640, 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) putpixel(x, y, (x / 7 + y / 5) & 15);
  const std::vector<KeyPress> keys = bench::parse_keys("shot<Enter>");
  for (auto _ : state) {
    keyboard_load(keys);
    bench::run_screen([] { save1pcx(); });
  }
  std::filesystem::current_path(home);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Capture)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vf
