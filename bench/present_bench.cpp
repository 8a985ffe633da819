// What the window costs while the program draws, and how soon it shows a key's effect.
//
// Run under an X server (DISPLAY set; Xvfb will do) to measure the real window; without one
// SDL's offscreen driver stands in for it.
//
// - Present/N: one frame of the 640 x 480 screen at factor N (texture upload, scaled copy,
//   present).
// - Kbhit/headless, Kbhit/window: one kbhit() while the screen stands still.
// - Draw/headless, Draw/window: an orbit drawn point by point, a kbhit() after each point as the
//   generators do; the difference is what presenting the growing picture costs.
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

#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/numeric.h"
#include "platform/sdl/present.h"
#include "platform/sdl/window.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrameMs = 1000.0 / 60;

void use_a_display() {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
  }
}

void fresh_screen() {
  vf::configure_screen(640, 480);
  int driver = vf::DETECT, mode = 0;
  vf::initgraph(&driver, &mode, "");
  vf::keyboard_load({});
}

// Installs the window back-end (factor 2); false (and the benchmark skipped) when it cannot.
bool install_window(benchmark::State& state) {
  use_a_display();
  fresh_screen();
  std::string error;
  std::unique_ptr<vf::Backend> window = vf::open_window({.scale = 2, .mute = true}, error);
  if (!window) {
    state.SkipWithError(("no window: " + error).c_str());
    return false;
  }
  vf::set_backend(std::move(window));
  return true;
}

// Installs the window or the headless back-end; false when the window cannot be had.
bool install(benchmark::State& state, bool window) {
  if (window) return install_window(state);
  fresh_screen();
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

void Present(benchmark::State& state) {
  use_a_display();
  const int factor = static_cast<int>(state.range(0));
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  fresh_screen();
  SDL_Window* window = SDL_CreateWindow("vgafractals bench", 0, 0, 640 * factor, 480 * factor, 0);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  if (!renderer) {
    state.SkipWithError(SDL_GetError());
  } else {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    state.SetLabel(std::string(SDL_GetCurrentVideoDriver()) + ", " + info.name);
    {
      vf::Presenter presenter(renderer);
      int n = 0;
      for (auto _ : state) {
        vf::putpixel(n % 640, n / 640 % 480, n % 16);  // the screen changed: upload it all again
        ++n;
        presenter.present();
      }
    }
    SDL_DestroyRenderer(renderer);
  }
  if (window) SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(Present)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

template <bool kWindow>
void Kbhit(benchmark::State& state) {
  if (!install(state, kWindow)) return;
  for (auto _ : state) benchmark::DoNotOptimize(vf::kbhit());
  vf::set_backend(nullptr);
}
BENCHMARK(Kbhit<false>)->Name("Kbhit/headless");
BENCHMARK(Kbhit<true>)->Name("Kbhit/window");

// 100 000 points per iteration, about a generator's pass.
template <bool kWindow>
void Draw(benchmark::State& state) {
  if (!install(state, kWindow)) return;
  const std::uint64_t frames_before = vf::presented_frames();
  Orbit orbit;
  for (auto _ : state) orbit.draw(100000);
  state.SetItemsProcessed(orbit.points);
  state.counters["frames/s"] = benchmark::Counter(
      static_cast<double>(vf::presented_frames() - frames_before), benchmark::Counter::kIsRate);
  vf::set_backend(nullptr);
}
BENCHMARK(Draw<false>)->Name("Draw/headless")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Draw<true>)->Name("Draw/window")->Unit(benchmark::kMillisecond)->UseRealTime();

void KeyDelay(benchmark::State& state) {
  if (!install_window(state)) return;
  double seen_ms = 0, shown_ms = 0, worst_ms = 0;
  Orbit orbit;
  unsigned seed = 12345;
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
  const auto n = static_cast<double>(state.iterations());
  state.counters["seen_ms"] = seen_ms / n;
  state.counters["shown_ms"] = shown_ms / n;
  state.counters["shown_frames"] = shown_ms / n / kFrameMs;
  state.counters["worst_frames"] = worst_ms / kFrameMs;
  vf::set_backend(nullptr);
}
BENCHMARK(KeyDelay)->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
