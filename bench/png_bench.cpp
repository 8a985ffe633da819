// PNG writing alone: pictures drawn once by the program (the explorers' posters of a 640 x 480
// screen at K = 16 and 25, that is 10240 x 7680 and 16000 x 12000; 3840 x 2160 screens of both
// explorers and of a generator), then each encoded and written to a file in a temporary folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "bench/headless.h"
#include "dos/backend.h"
#include "explorers/explorers.h"
#include "files/png.h"
#include "generators/generators.h"
#include "keep/poster.h"

namespace vf {
namespace {

struct Picture {
  std::vector<std::uint8_t> pixels;
  int width = 0, height = 0;
};

// At the picture wait after the first drawing: the poster of the picture then on the screen.
class PosterAtWait : public HeadlessBackend {
 public:
  PosterAtWait(int k, Picture& out) : k_(k), out_(out) {}
  void wait(std::deque<std::uint8_t>&) override {
    std::string error;
    if (!draw_poster(k_, out_.pixels, out_.width, out_.height, error)) {
      std::fprintf(stderr, "no poster: %s\n", error.c_str());
      std::abort();
    }
    throw ProgramEnd{0};
  }

 private:
  int k_;
  Picture& out_;
};

using Screen = char (*)(char);

// The picture of `screen` drawn on a width x height screen, or its poster at scale k (k > 0),
// drawn once and kept for every benchmark that encodes it.
const Picture& picture(Screen screen, int width, int height, int k) {
  static std::map<std::tuple<Screen, int, int, int>, Picture> made;
  auto [it, fresh] = made.try_emplace({screen, width, height, k});
  Picture& p = it->second;
  if (!fresh) return p;
  bench::start_session(width, height);
  if (k > 0) set_backend(std::make_unique<PosterAtWait>(k, p));
  bench::run_screen([screen] { screen(0); });
  if (k == 0) {
    p.pixels = screen_pixels();
    p.width = screen_width();
    p.height = screen_height();
  }
  set_backend(nullptr);
  return p;
}

void BM_WritePng(benchmark::State& state, Screen screen, int width, int height, int k) {
  const Picture& p = picture(screen, width, height, k);
  char folder[] = "/tmp/vfbenchXXXXXX";
  if (!mkdtemp(folder)) {
    state.SkipWithError("cannot make a temporary folder");
    return;
  }
  const std::string path = std::string(folder) + "/picture.png";
  for (auto _ : state) {
    std::string error;
    if (!write_screenshot_png(path, p.pixels, p.width, p.height, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path));
  state.counters["pixels"] = benchmark::Counter(static_cast<double>(p.pixels.size()),
                                                benchmark::Counter::kIsIterationInvariantRate);
  state.SetLabel(std::to_string(p.width) + " x " + std::to_string(p.height));
  std::filesystem::remove_all(folder);
}

struct Case {
  const char* name;
  Screen screen;
  int width, height, k;  // the screen, and the poster's scale (0: the screen itself)
};

[[maybe_unused]] const bool registered = [] {
  const Case cases[] = {
      {"mandel_poster_k16", mandel, 640, 480, 16},
      {"mandel_poster_16000x12000", mandel, 640, 480, 25},
      {"cosh_poster_16000x12000", cosh1, 640, 480, 25},
      {"mandel_4k", mandel, 3840, 2160, 0},
      {"cosh_4k", cosh1, 3840, 2160, 0},
      {"hoppy_4k", hoppy, 3840, 2160, 0},
  };
  for (const Case& c : cases)
    benchmark::RegisterBenchmark((std::string("BM_WritePng/") + c.name).c_str(), BM_WritePng,
                                 c.screen, c.width, c.height, c.k)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  return true;
}();

}  // namespace
}  // namespace vf
