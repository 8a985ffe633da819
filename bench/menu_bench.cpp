// The menu at 640 x 480, headless: drawing it, and a whole run from start-up to quitting.
#include <benchmark/benchmark.h>

#include "dos/backend.h"
#include "dos/graphics.h"
#include "dos/keyboard.h"
#include "dos/graph_on.h"
#include "shell/program.h"

namespace vf {
namespace {

void BM_MenuDraw(benchmark::State& state) {
  set_backend(nullptr);
  configure_screen(640, 480);
  keyboard_load({});
  graph_on();
  for (auto _ : state) {
    draw_menu(639, 479);
    benchmark::DoNotOptimize(screen_pixels().data());
  }
}
BENCHMARK(BM_MenuDraw);

// graph_on, the menu, the key '4' and closegraph.
void BM_MenuStartToQuit(benchmark::State& state) {
  set_backend(nullptr);
  configure_screen(640, 480);
  for (auto _ : state) {
    keyboard_load({KeyPress{{'4'}}});
    run_program();
    benchmark::DoNotOptimize(screen_before_close().data());
  }
}
BENCHMARK(BM_MenuStartToQuit);

}  // namespace
}  // namespace vf
