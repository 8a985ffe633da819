// Going back one stop in the history: from the wait where Alt+Left is taken to the wait at the
// stop before, after a session of 10, 30 or 100 show pictures, and after 40 zooms of each
// explorer (the whole of it: leaving the screens, running the program again from the last screen
// start, arriving). The session itself is not timed, but it is run for every measurement, so the
// iterations are few.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "bench/headless.h"
#include "dos/backend.h"
#include "keep/recording.h"
#include "keep/run_history.h"
#include "shell/program.h"

namespace vf {
namespace {

using Clock = std::chrono::steady_clock;

// Once the session's keys are done: Alt+Left at the wait, and the time until the program waits
// again (at the stop before), which ends the run.
class BackOnce final : public HeadlessBackend {
 public:
  void wait(std::deque<std::uint8_t>&) override {
    if (!moved_) {
      moved_ = true;
      start_ = Clock::now();
      throw HistoryMove{-1};
    }
    took = std::chrono::duration<double>(Clock::now() - start_).count();
    throw ProgramEnd{0};
  }
  double took = 0;

 private:
  bool moved_ = false;
  Clock::time_point start_;
};

double back_once(const std::string& session) {
  bench::start_session(640, 480, session);
  auto backend = std::make_unique<BackOnce>();
  BackOnce* back = backend.get();
  set_backend(std::move(backend));
  start_recording("");
  start_history(run_screens_from);
  try {
    run_program();
  } catch (const ProgramEnd&) {
  }
  const double took = back->took;
  stop_history();
  stop_recording();
  set_backend(nullptr);
  return took;
}

// n show pictures, each generator entered with a clock reading of its own.
std::string show_session(int n) {
  std::string keys = "<clock 3>1";
  for (int k = 1; k <= n; ++k)
    keys += (k == 1 ? "<clock " : " <clock ") + std::to_string((k * 7919) % 65536) + ">";
  return keys;
}

// 40 zooms, each by two PgDn, then Enter and Space.
std::string zoom_session(char explorer) {
  std::string keys(1, explorer);
  for (int k = 0; k < 40; ++k) keys += "<PgDn><PgDn><Enter> ";
  return keys;
}

void BM_HistoryBackAfterPictures(benchmark::State& state) {
  const std::string session = show_session(static_cast<int>(state.range(0)));
  for (auto _ : state) state.SetIterationTime(back_once(session));
}
BENCHMARK(BM_HistoryBackAfterPictures)
    ->Arg(10)
    ->Arg(30)
    ->Arg(100)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_HistoryBackAfterZooms(benchmark::State& state) {
  const std::string session = zoom_session(state.range(0) == 2 ? '2' : '3');
  for (auto _ : state) state.SetIterationTime(back_once(session));
}
// The Mandelbrot explorer (menu key 2) and the hyperbolic cosine explorer (3).
BENCHMARK(BM_HistoryBackAfterZooms)
    ->ArgName("explorer")
    ->Arg(2)
    ->Arg(3)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vf
