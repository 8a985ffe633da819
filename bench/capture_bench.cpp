// One full-screen capture at 640 x 480: the name entry from a key script, the screen read back
// in strips, the run-length encoding and the file written to a temporary folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "capture/save1pcx.h"
#include "dos/graphics.h"
#include "dos/keyboard.h"
#include "keep/keyscript.h"
#include "dos/graph_on.h"

namespace {

// A picture like a generator's: an orbit of scattered points in colours 9 to 14 over the
// background, a frame, and some solid areas that give long runs.
void draw_picture() {
  std::uint32_t s = 12345;
  for (int i = 0; i < 100000; ++i) {
    s = s * 22695477u + 1;
    const int x = static_cast<int>((s >> 8) % 640), y = static_cast<int>((s >> 20) % 460);
    vf::putpixel(x, y, 9 + static_cast<int>(s % 6));
  }
  for (int y = 100; y < 200; ++y)
    for (int x = 200; x < 400; ++x) vf::putpixel(x, y, 14);
  vf::setcolor(6);
  vf::rectangle(0, 0, 639, 457);
}

void BM_Save1pcx640x480(benchmark::State& state) {
  char folder[] = "/tmp/vfbenchXXXXXX";
  if (!mkdtemp(folder)) {
    state.SkipWithError("cannot make a temporary folder");
    return;
  }
  std::vector<vf::KeyPress> keys;
  vf::KeyScriptError error;
  vf::parse_key_script(std::string(folder) + "/pic<Enter>", keys, error);
  vf::configure_screen(640, 480);
  vf::graph_on();
  draw_picture();
  for (auto _ : state) {
    vf::keyboard_load(keys);
    vf::setviewport(0, 0, 639, 479, 0);
    vf::save1pcx();
  }
  state.counters["file_bytes"] =
      static_cast<double>(std::filesystem::file_size(std::string(folder) + "/pic.pcx"));
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Save1pcx640x480)->Unit(benchmark::kMillisecond);

}  // namespace
