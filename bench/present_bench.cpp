// What the window costs while the program draws, and how soon it shows a key's effect.
//
// Run under an X server (DISPLAY set; Xvfb will do) to measure the real window; without one
// SDL's offscreen driver stands in for it. The window presents on the main thread while the
// program draws on a thread of its own; the drawing pays for the copies of the page it hands over.
//
// - Present/640x480/N, Present/2560x2560, Present/8192x8192: one frame of the screen at factor N
//   (1 at 2560 x 2560), or shrunk into a 1600 x 1200 window (texture upload, scaled copy,
//   present), with the renderer the window chooses: what the main thread spends.
// - Handover/WxH: one copy of the page handed over and taken: what the drawing pays per frame.
// - Kbhit/headless, Kbhit/window: one kbhit() while the screen stands still.
// - Draw/headless, Draw/window (factor 2), Draw/window-scale-1: an orbit drawn point by point, a
//   kbhit() after each point as the generators do; the difference is what the window costs the
//   drawing.
// - ShowDrawings/headless, ShowDrawings/window-scale-1, ShowDrawings/window-scale-2: the whole
//   program at 640 x 480 with the clock at 1000, from its start to its end, through a picture of
//   the mixed show drawn 21 times (the first drawing and 20 redraws); the difference is what the
//   window costs the show's drawing. The window is opened before and closed after the time taken.
// - CoshFirstView/headless, CoshFirstView/window: the 2560 x 2560 and 8192 x 8192 first views of
//   the hyperbolic cosine explorer, from the start of its drawing to the picture wait;
//   MandelFirstView the same for the Mandelbrot explorer at 8192 x 8192.
// - KeyDelay: a key typed at a random moment during such a drawing; counters give the time until
//   kbhit() reports it and until the window shows what the program drew in reply, in
//   milliseconds and in frames of 60 Hz.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "bench/headless.h"
#include "explorers/explorers.h"
#include "dos/backend.h"
#include "dos/clock.h"
#include "dos/graphics.h"
#include "dos/keyboard.h"
#include "keep/keyscript.h"
#include "dos/numeric.h"
#include "frontends/sdl/handover.h"
#include "frontends/sdl/present.h"
#include "frontends/sdl/renderer.h"
#include "frontends/sdl/window.h"
#include "shell/program.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrameMs = 1000.0 / 60;

void use_a_display() {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
  }
  // Mesa's software rasteriser on the presenting thread alone, as the window has it: the frames'
  // cost is then all in the figures' CPU time.
  setenv("LP_NUM_THREADS", "0", 0);
}

void fresh_screen() {
  vf::configure_screen(640, 480);
  int driver = vf::DETECT, mode = 0;
  vf::initgraph(&driver, &mode, "");
  vf::keyboard_load({});
}

// Installs the window back-end at `factor` over the screen as it is; false (and the benchmark
// skipped) when it cannot.
bool open_window_over_screen(benchmark::State& state, int factor) {
  use_a_display();
  std::string error;
  std::unique_ptr<vf::Backend> window = vf::open_window({.scale = factor, .mute = true}, error);
  if (!window) {
    state.SkipWithError(("no window: " + error).c_str());
    return false;
  }
  vf::set_backend(std::move(window));
  return true;
}

// A fresh 640 x 480 screen in the window at `factor` (default 2), or with the headless back-end
// (factor 0); false when the window cannot be had.
bool install(benchmark::State& state, int factor = 2) {
  fresh_screen();
  if (factor > 0) return open_window_over_screen(state, factor);
  vf::set_backend(nullptr);
  return true;
}

// An orbit of the hopalong kind, a point plotted and the keyboard polled per iteration: about
// the lightest per-point work of any generator, so presenting weighs most here.
struct Orbit {
  double x = 0, y = 0;
  long points = 0;
  // Draws until `count` points are plotted or a key waits; false when a key stopped it.
  bool draw(long count) {
    for (long i = 0; i < count; ++i) {
      const double nx = y - std::copysign(std::sqrt(std::fabs(0.7 * x - 1.9)), x);
      y = 0.4 - x;
      x = nx;
      vf::putpixel(vf::trunc16(x * 9 + 320), vf::trunc16(y * 9 + 240),
                   static_cast<int>(9 + (points++ >> 12) % 6));
      if (vf::kbhit()) return false;
    }
    return true;
  }
};

// One frame of a width x height screen in a window of the screen's size times `factor`, or of
// 1600 x 1200 when factor is 0.
void present_frames(benchmark::State& state, int width, int height, int factor) {
  use_a_display();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  vf::configure_screen(width, height);
  const int window_w = factor > 0 ? width * factor : 1600;
  const int window_h = factor > 0 ? height * factor : 1200;
  SDL_Window* window = SDL_CreateWindow("vgafractals bench", 0, 0, window_w, window_h, 0);
  SDL_Renderer* renderer = window ? vf::create_renderer(window) : nullptr;
  if (!renderer) {
    state.SkipWithError(SDL_GetError());
  } else {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    state.SetLabel(std::string(SDL_GetCurrentVideoDriver()) + ", " + info.name);
    {
      vf::Presenter presenter(renderer);
      std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height);
      std::size_t n = 0;
      for (auto _ : state) {
        pixels[n++ % pixels.size()] ^= 1;  // the screen changed: upload it all again
        presenter.draw(pixels, width, height, true);
        presenter.show();
      }
    }
    SDL_DestroyRenderer(renderer);
  }
  if (window) SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Present(benchmark::State& state) {
  present_frames(state, 640, 480, static_cast<int>(state.range(0)));
}
BENCHMARK(Present)->Name("Present/640x480")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void PresentLarge(benchmark::State& state) {
  present_frames(state, 8192, 8192, 0);
}
BENCHMARK(PresentLarge)->Name("Present/8192x8192")->Unit(benchmark::kMillisecond);

void PresentBig(benchmark::State& state) {
  present_frames(state, 2560, 2560, 1);
}
BENCHMARK(PresentBig)->Name("Present/2560x2560")->Unit(benchmark::kMillisecond);

// The page handed over to the main thread and taken there, as the drawing does it once a frame.
void Handover(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0) * state.range(1));
  std::vector<std::uint8_t> page(size, 7), frame;
  vf::FrameHandover handover;
  for (auto _ : state) {
    page[0] ^= 1;
    handover.offer(page, false);
    handover.take(frame);
    benchmark::DoNotOptimize(frame.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(Handover)
    ->Name("Handover")
    ->Args({640, 480})
    ->Args({8192, 8192})
    ->ArgNames({"w", "h"})
    ->Unit(benchmark::kMicrosecond);

// Kbhit and Draw run the program's side in the back-end's run, as main runs the screens.
template <int kFactor>
void Kbhit(benchmark::State& state) {
  if (!install(state, kFactor)) return;
  vf::backend().run([&] {
    for (auto _ : state) benchmark::DoNotOptimize(vf::kbhit());
  });
  vf::set_backend(nullptr);
}
BENCHMARK(Kbhit<0>)->Name("Kbhit/headless")->UseRealTime();
BENCHMARK(Kbhit<2>)->Name("Kbhit/window")->UseRealTime();

// 100 000 points per iteration, about a generator's pass.
template <int kFactor>
void Draw(benchmark::State& state) {
  if (!install(state, kFactor)) return;
  const std::uint64_t frames_before = vf::presented_frames();
  Orbit orbit;
  vf::backend().run([&] {
    for (auto _ : state) orbit.draw(100000);
  });
  state.SetItemsProcessed(orbit.points);
  state.counters["frames/s"] = benchmark::Counter(
      static_cast<double>(vf::presented_frames() - frames_before), benchmark::Counter::kIsRate);
  vf::set_backend(nullptr);
}
BENCHMARK(Draw<0>)->Name("Draw/headless")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Draw<1>)->Name("Draw/window-scale-1")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Draw<2>)->Name("Draw/window")->Unit(benchmark::kMillisecond)->UseRealTime();

// The program through 21 drawings of a show picture, headless (factor 0) or in the window at
// `kFactor`: its keys pick the mixed show, redraw its picture 20 times, go back to the menu and
// quit.
template <int kFactor>
void ShowDrawings(benchmark::State& state) {
  std::vector<vf::KeyPress> keys;
  vf::KeyScriptError error;
  if (!vf::parse_key_script("1" + std::string(20, 'p') + "<Esc>4", keys, error)) {
    state.SkipWithError(error.text.c_str());
    return;
  }
  for (auto _ : state) {
    vf::set_backend(nullptr);
    vf::configure_screen(640, 480);
    vf::set_fixed_clock(1000);
    vf::keyboard_load(keys);
    if (kFactor > 0 && !open_window_over_screen(state, kFactor)) return;
    const Clock::time_point t0 = Clock::now();
    vf::backend().run([] { vf::bench::run_screen(vf::run_program); });
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
  }
  vf::set_backend(nullptr);
}
#define VF_SHOW_DRAWINGS(factor, name) \
  BENCHMARK(ShowDrawings<factor>)      \
      ->Name(name)                     \
      ->Unit(benchmark::kMillisecond)  \
      ->UseManualTime()                \
      ->Iterations(3)
VF_SHOW_DRAWINGS(0, "ShowDrawings/headless");
VF_SHOW_DRAWINGS(1, "ShowDrawings/window-scale-1");
VF_SHOW_DRAWINGS(2, "ShowDrawings/window-scale-2");

// An explorer's first view in the window (shrunk to fit the desktop) or headless, from the start
// of its drawing to its picture wait, where ESC ends it.
template <char (*Explorer)(char), bool kWindow>
void FirstView(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  for (auto _ : state) {
    vf::bench::start_session(width, height, "<Esc>");
    if (kWindow && !open_window_over_screen(state, 0)) return;
    const Clock::time_point t0 = Clock::now();
    vf::backend().run([] { vf::bench::run_screen([] { Explorer(0); }); });
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    vf::set_backend(nullptr);
  }
}
#define VF_FIRST_VIEW(explorer, window, name, w, h) \
  BENCHMARK(FirstView<vf::explorer, window>)        \
      ->Name(name)                                  \
      ->Args({w, h})                                \
      ->ArgNames({"w", "h"})                        \
      ->Unit(benchmark::kMillisecond)               \
      ->UseManualTime()                             \
      ->Iterations(3)
VF_FIRST_VIEW(cosh1, false, "CoshFirstView/headless", 2560, 2560);
VF_FIRST_VIEW(cosh1, true, "CoshFirstView/window", 2560, 2560);
VF_FIRST_VIEW(cosh1, false, "CoshFirstView/headless", 8192, 8192)->Iterations(1);
VF_FIRST_VIEW(cosh1, true, "CoshFirstView/window", 8192, 8192)->Iterations(1);
VF_FIRST_VIEW(mandel, false, "MandelFirstView/headless", 8192, 8192);
VF_FIRST_VIEW(mandel, true, "MandelFirstView/window", 8192, 8192);

void KeyDelay(benchmark::State& state) {
  if (!install(state)) return;
  double seen_ms = 0, shown_ms = 0, worst_ms = 0;
  Orbit orbit;
  unsigned seed = 12345;
  vf::backend().run([&] {
    for (auto _ : state) {
      seed = seed * 1103515245u + 12345u;
      const auto pause = std::chrono::microseconds(2000 + (seed >> 8) % 20000);
      std::atomic<Clock::rep> typed_at{0};
      std::thread typist([&] {
        std::this_thread::sleep_for(pause);
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = SDLK_ESCAPE;
        typed_at = Clock::now().time_since_epoch().count();
        SDL_PushEvent(&event);
      });
      while (orbit.draw(1000)) {
      }
      const auto seen = Clock::now();
      vf::getch();
      // The program's reply: it clears the screen and draws again; the window shows that when
      // a frame is presented.
      const std::uint64_t frames = vf::presented_frames();
      vf::cleardevice();
      while (vf::presented_frames() == frames) orbit.draw(1);
      const auto shown = Clock::now();
      typist.join();
      const Clock::time_point typed{Clock::duration(typed_at.load())};
      const auto ms = [](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
      };
      seen_ms += ms(seen - typed);
      shown_ms += ms(shown - typed);
      worst_ms = std::max(worst_ms, ms(shown - typed));
    }
  });
  const auto n = static_cast<double>(state.iterations());
  state.counters["seen_ms"] = seen_ms / n;
  state.counters["shown_ms"] = shown_ms / n;
  state.counters["shown_frames"] = shown_ms / n / kFrameMs;
  state.counters["worst_frames"] = worst_ms / kFrameMs;
  vf::set_backend(nullptr);
}
BENCHMARK(KeyDelay)->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
