// The explorers' drawings: both first views, both views after the first zoom users make (30
// PgDn), and the fully zoomed-in hyperbolic cosine view (every pixel 32 iterations, the heaviest
// drawing), at three screen sizes, on 1, 2, 4 and all threads. Each run is timed
// from the start of the drawing to the picture wait that follows it. Beside them, the cost of
// one iteration of the hyperbolic cosine map, one point at a time and eight at a time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/headless.h"
#include "dos/backend.h"
#include "dos/graphics.h"
#include "dos/numeric.h"
#include "dos/real_functions.h"
#include "explorers/cosh_map.h"
#include "explorers/cosh_orbits.h"
#include "explorers/explorer_poster.h"
#include "explorers/explorers.h"
#include "explorers/mandel_lanes.h"
#include "explorers/pixel_pool.h"
#include "explorers/worker_threads.h"
#include "explorers/zoom_box.h"
#include "keep/poster.h"

namespace vf {
namespace {

using Clock = std::chrono::steady_clock;

// The budget of the development machine with all cores, 640 x 480.
constexpr double kMandelFirstBudgetMs = 0.8, kCoshFirstBudgetMs = 8, kCoshZoomedBudgetMs = 40;

void report(benchmark::State& state, int width, int height, double budget_ms) {
  state.counters["pixels"] = benchmark::Counter(
      static_cast<double>(width) * height,
      benchmark::Counter::kIsIterationInvariantRate);  // screen pixels per second
  if (budget_ms > 0 && width == 640 && state.range(2) == 0) state.counters["budget_ms"] = budget_ms;
  state.SetLabel(state.range(2) == 0 ? "all threads" : "");
}

template <char (*Explorer)(char)>
void first_view(benchmark::State& state, double budget_ms) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  explorer_threads(static_cast<int>(state.range(2)));
  for (auto _ : state) {
    bench::start_session(width, height);
    const Clock::time_point t0 = Clock::now();
    bench::run_screen([] { Explorer(0); });  // until the picture wait
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
  }
  explorer_threads(0);
  report(state, width, height, budget_ms);
}

void BM_MandelFirstView(benchmark::State& state) {
  first_view<mandel>(state, kMandelFirstBudgetMs);
}
void BM_CoshFirstView(benchmark::State& state) {
  first_view<cosh1>(state, kCoshFirstBudgetMs);
}

// A point deep inside a part of the plane where cosh(z + c) / tan(z - c) + c never escapes:
// a scan of 101 x 101 points within 0.12 of it found every one at 32 iterations.
constexpr double kStillX = -0.0516, kStillY = -0.869;

struct Region {
  double xmin, xmax, ymin, ymax;
};

// The keys of one zoom from `r` that centres the box on the still point, shrunk by `shrinks`
// PgDn presses (the box is centred on the screen before it is moved); `r` becomes the new
// region.
std::vector<std::uint8_t> zoom_keys(Region& r, std::int16_t maxcol, std::int16_t maxrow,
                                    int shrinks) {
  const double delcol = plane_step(r.xmin, r.xmax, maxcol);
  const double delrow = plane_step(r.ymin, r.ymax, maxrow);
  const long sx = std::lround(((kStillX - r.xmin) / delcol - maxcol / 2.0) / 4);
  const long sy = std::lround(((kStillY - r.ymin) / delrow - maxrow / 2.0) / 3);
  std::vector<std::uint8_t> keys;
  const auto press = [&](std::uint8_t scan, long times) {
    for (long i = 0; i < times; ++i) keys.insert(keys.end(), {0, scan});
  };
  press(81, shrinks);
  press(sx > 0 ? 77 : 75, std::labs(sx));
  press(sy > 0 ? 80 : 72, std::labs(sy));
  keys.insert(keys.end(), {13, 32});  // accept, draw
  const auto l = static_cast<std::int16_t>(24 + 4 * shrinks + 4 * sx);
  const auto rr = static_cast<std::int16_t>(maxcol - 24 - 4 * shrinks + 4 * sx);
  const auto t = static_cast<std::int16_t>(3 + 3 * shrinks + 3 * sy);
  const auto b = static_cast<std::int16_t>(maxrow - 3 - 3 * shrinks + 3 * sy);
  accept_box(l, t, rr, b, delcol, delrow, r.xmin, r.xmax, r.ymin, r.ymax);
  return keys;
}

// Feeds the explorer: each drawing before the last is cut short at its first key poll (an 'x',
// which then opens the box), each box gets its keys, and the time from the last box's keys to
// the picture wait after the last drawing is kept.
class ZoomingBackend : public Backend {
 public:
  explicit ZoomingBackend(std::vector<std::vector<std::uint8_t>> zooms)
      : zooms_(std::move(zooms)) {}
  void poll(std::deque<std::uint8_t>& typed) override {
    if (next_ < zooms_.size() && !cut_) {
      typed.push_back('x');
      cut_ = true;
    }
  }
  void wait(std::deque<std::uint8_t>& typed) override {
    if (next_ == zooms_.size()) {
      end = Clock::now();
      throw ProgramEnd{0};
    }
    typed.insert(typed.end(), zooms_[next_].begin(), zooms_[next_].end());
    if (++next_ == zooms_.size()) start = Clock::now();
    cut_ = false;
  }
  // Once the last box has its keys, polls do nothing, as headless.
  long long quiet_polls() const override { return next_ == zooms_.size() ? kNoLimit : 0; }
  Clock::time_point start, end;

 private:
  std::vector<std::vector<std::uint8_t>> zooms_;
  std::size_t next_ = 0;
  bool cut_ = false;
};

// The explorer's drawing after `zooms` (see ZoomingBackend), on a screen of state.range(0) x
// state.range(1) and state.range(2) threads.
template <char (*Explorer)(char)>
void zoomed_view(benchmark::State& state, const std::vector<std::vector<std::uint8_t>>& zooms,
                 double budget_ms) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  explorer_threads(static_cast<int>(state.range(2)));
  for (auto _ : state) {
    bench::start_session(width, height);
    auto backend = std::make_unique<ZoomingBackend>(zooms);
    ZoomingBackend* timing = backend.get();
    set_backend(std::move(backend));
    bench::run_screen([] { Explorer(0); });
    state.SetIterationTime(std::chrono::duration<double>(timing->end - timing->start).count());
    set_backend(nullptr);
  }
  explorer_threads(0);
  report(state, width, height, budget_ms);
}

// Two zooms on the still point: the first flattens the box to a few rows, the second narrows
// it to a few columns. Checks on a grid of the final view that every pixel runs 32 iterations.
std::vector<std::vector<std::uint8_t>> zoom_to_still(int width, int height) {
  const auto maxcol = static_cast<std::int16_t>(width - 1);
  const auto maxrow = static_cast<std::int16_t>(height - 1 - 20);
  Region r{-3.0, 3.0, -3.0, 3.0};
  std::vector<std::vector<std::uint8_t>> zooms;
  zooms.push_back(zoom_keys(r, maxcol, maxrow, static_cast<int>(std::lround((maxrow - 6) / 6.0))));
  zooms.push_back(zoom_keys(r, maxcol, maxrow, static_cast<int>(std::lround((maxcol - 48) / 8.0))));
  const double delcol = plane_step(r.xmin, r.xmax, maxcol);
  const double delrow = plane_step(r.ymin, r.ymax, maxrow);
  for (int i = 0; i <= 64; ++i)
    for (int j = 0; j <= 64; ++j) {
      const auto col = static_cast<std::int16_t>(3 + (maxcol - 3) * i / 64);
      const auto row = static_cast<std::int16_t>(2 + (maxrow - 2) * j / 64);
      if (cosh_point(pixel_point(r.xmin, delcol, col, r.ymin, delrow, row), 32).count != 32) {
        std::fprintf(stderr, "zoomed cosh view: pixel (%d, %d) escapes\n", col, row);
        std::abort();
      }
    }
  return zooms;
}

void BM_CoshZoomedIn(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  zoomed_view<cosh1>(state, zoom_to_still(width, height), kCoshZoomedBudgetMs);
}

// The points a hyperbolic cosine view computes, in the order it draws them: the columns of the
// three passes, each from row 2 down (the first view computes a quarter of the screen and
// mirrors it).
std::vector<std::complex<double>> cosh_view_points(const Region& r, int width, int height,
                                                   int mult) {
  const auto maxcol = static_cast<std::int16_t>(width - 1);
  const auto maxrow = static_cast<std::int16_t>(height - 1 - 20);
  const double delcol = plane_step(r.xmin, r.xmax, maxcol);
  const double delrow = plane_step(r.ymin, r.ymax, maxrow);
  std::vector<std::complex<double>> points;
  for (int i = 1; i <= 3; ++i)
    for (int col = i + 2; col <= maxcol / mult; col += 3)
      for (int row = 2; row <= maxrow / mult; ++row)
        points.push_back(pixel_point(r.xmin, delcol, static_cast<std::int16_t>(col), r.ymin, delrow,
                                     static_cast<std::int16_t>(row)));
  return points;
}

// The views of 640 x 480 that users see: the first view, and the box shrunk by 30 PgDn presses
// from it and accepted where it opens, centred.
std::vector<std::complex<double>> cosh_user_view(int view) {
  Region r{-3.0, 3.0, -3.0, 3.0};
  if (view == 0) return cosh_view_points(r, 640, 480, 2);
  const std::int16_t maxcol = 639, maxrow = 459, shrinks = 30;
  accept_box(
      static_cast<std::int16_t>(24 + 4 * shrinks), static_cast<std::int16_t>(3 + 3 * shrinks),
      static_cast<std::int16_t>(maxcol - 24 - 4 * shrinks),
      static_cast<std::int16_t>(maxrow - 3 - 3 * shrinks), plane_step(r.xmin, r.xmax, maxcol),
      plane_step(r.ymin, r.ymax, maxrow), r.xmin, r.xmax, r.ymin, r.ymax);
  return cosh_view_points(r, 640, 480, 1);
}

// The cost of one iteration of the hyperbolic cosine map on one core, over every point of a
// view users see (first view, 30 PgDn), each point on its own (the one-point iteration) and
// eight at a time in the lanes; and over the still part, where every point runs 32 iterations.
// Before timing, the lanes are checked against the one-point iteration over the whole view.
void BM_CoshIteration(benchmark::State& state) {
  const int view = static_cast<int>(state.range(0));
  std::vector<std::complex<double>> points;
  if (view < 2) {
    points = cosh_user_view(view);
  } else {
    for (int i = 0; i < 64; ++i)
      for (int j = 0; j < 64; ++j)
        points.emplace_back(kStillX - 0.05 + 0.1 * i / 64, kStillY - 0.03 + 0.06 * j / 64);
  }
  std::vector<Iterate> out(points.size());
  const bool together = state.range(1) == 1;
  cosh_points(points.data(), points.size(), 32, out.data());
  for (std::size_t i = 0; i < points.size(); ++i)
    if (!same_iterate(out[i], cosh_point(points[i], 32))) {
      state.SkipWithError("the lanes differ from the one-point iteration");
      return;
    }
  for (auto _ : state) {
    if (together) {
      cosh_points(points.data(), points.size(), 32, out.data());
    } else {
      for (std::size_t i = 0; i < points.size(); ++i) out[i] = cosh_point(points[i], 32);
    }
    benchmark::DoNotOptimize(out.data());
  }
  long iterations = 0;
  for (const Iterate& p : out) iterations += p.count;
  // Seconds per iteration of the map (printed with its SI prefix, n for nanoseconds).
  state.counters["per_iteration"] = benchmark::Counter(
      static_cast<double>(iterations),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["iterations"] = static_cast<double>(iterations);
  static const char* const views[] = {"first view", "30 PgDn", "still part"};
  state.SetLabel(std::string(views[view]) + (together ? ", eight lanes" : ", one point"));
}
BENCHMARK(BM_CoshIteration)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->ArgNames({"view", "lanes"})
    ->Unit(benchmark::kMillisecond);

// The real functions alone of the lanes' iterations over the still part (BM_CoshIteration's
// third view): one paired call (two sincos, two sinh, two cosh of eight lanes) for every eight
// steps the orbits make, on the arguments of those steps. Its time beside that of
// BM_CoshIteration's third view in lanes is the part of the lanes' time that no arithmetic of
// their own can cut. The orbits end as the lanes end them: escaped, at the limit, or at an exact
// repeat of one of the four iterates before (so `iterations` counts the steps made, where
// BM_CoshIteration's counts up to the limit).
void BM_CoshRealFunctions(benchmark::State& state) {
  std::vector<double> ar, ai, br, bi;
  const auto same = [](std::complex<double> a, std::complex<double> b) {
    return double_bits(a.real()) == double_bits(b.real()) &&
           double_bits(a.imag()) == double_bits(b.imag());
  };
  for (int i = 0; i < 64; ++i)
    for (int j = 0; j < 64; ++j) {
      const std::complex<double> c(kStillX - 0.05 + 0.1 * i / 64, kStillY - 0.03 + 0.06 * j / 64);
      std::vector<std::complex<double>> orbit{{0.0, 0.0}};
      for (int k = 1; k <= 32; ++k) {
        const std::complex<double> z = orbit.back();
        ar.push_back(z.real() + c.real());
        ai.push_back(z.imag() + c.imag());
        br.push_back(z.real() - c.real());
        bi.push_back(z.imag() - c.imag());
        orbit.push_back(cosh_step(z, c));
        if (modulus(orbit.back()) >= 10.5) break;
        bool repeats = false;
        for (int p = 1; p <= 4 && p < k; ++p) repeats = repeats || same(orbit[k], orbit[k - p]);
        if (repeats) break;
      }
    }
  const std::size_t steps = ar.size();
  for (auto* v : {&ar, &ai, &br, &bi}) v->resize((steps + 7) / 8 * 8, v->back());
  real::PairedLanes out;
  for (auto _ : state) {
    for (std::size_t i = 0; i < ar.size(); i += real::kLanes) {
      real::paired_lanes(ai.data() + i, br.data() + i, ar.data() + i, bi.data() + i, out);
      benchmark::DoNotOptimize(out);
    }
  }
  state.counters["per_iteration"] =
      benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
  state.counters["iterations"] = static_cast<double>(steps);
  state.SetLabel("still part, real functions of the lanes alone");
}
BENCHMARK(BM_CoshRealFunctions)->Unit(benchmark::kMillisecond);

// The keys that shrink the first view's box by 30 PgDn, accept it where it opens, centred, and
// draw the new region: the zoom users make first.
std::vector<std::vector<std::uint8_t>> thirty_pgdn_zoom() {
  std::vector<std::uint8_t> keys;
  for (int i = 0; i < 30; ++i) keys.insert(keys.end(), {0, 81});
  keys.insert(keys.end(), {13, 32});  // accept, draw
  return {keys};
}

// The Mandelbrot view after the 30-PgDn zoom: the drawing of every row, without mirroring, of a
// region around the main cardioid.
void BM_MandelZoomed(benchmark::State& state) {
  zoomed_view<mandel>(state, thirty_pgdn_zoom(), 0);
}

// The hyperbolic cosine view after the 30-PgDn zoom (the points of BM_CoshIteration's second
// view, drawn).
void BM_CoshZoomed(benchmark::State& state) {
  zoomed_view<cosh1>(state, thirty_pgdn_zoom(), 0);
}

// The Mandelbrot pixels of a 1920 x 1080 first view's upper half on one core, with no drawing:
// each point on its own, or a column at a time (in lanes where the processor has them), with
// and without the colour.
void BM_MandelPoints(benchmark::State& state) {
  const std::int16_t maxcol = 1919, maxrow = 1059;
  const double delcol = plane_step(-2.7, 1.7, maxcol), delrow = plane_step(-2.0, 2.0, maxrow);
  std::vector<double> im;
  for (std::int16_t row = 2; row <= maxrow / 2; ++row)
    im.push_back(plane_coordinate(-2.0, delrow, row));
  std::vector<Iterate> ends(im.size());
  const bool column = state.range(0) == 1, colour = state.range(1) == 1;
  long long iterations = 0;
  int sink = 0;
  for (auto _ : state) {
    iterations = 0;
    for (std::int16_t col = 2; col < maxcol - 1; ++col) {
      const double re = plane_coordinate(-2.7, delcol, col);
      if (column) {
        mandel_column(re, im.data(), im.size(), 32, ends.data());
      } else {
        for (std::size_t r = 0; r < im.size(); ++r) ends[r] = mandel_point({re, im[r]}, 32);
      }
      for (const Iterate& p : ends) {
        iterations += p.count;
        if (colour) sink += mandel_colour(p);
      }
    }
    benchmark::DoNotOptimize(sink);
  }
  const double pixels = static_cast<double>(maxcol - 3) * static_cast<double>(im.size());
  state.counters["per_pixel"] = benchmark::Counter(
      pixels, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["per_iteration"] = benchmark::Counter(
      static_cast<double>(iterations),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetLabel(
      std::string(column ? (mandel_lanes_available() ? "column, lanes" : "column") : "one point") +
      (colour ? " + colour" : ""));
}
BENCHMARK(BM_MandelPoints)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->ArgNames({"column", "colour"})
    ->Unit(benchmark::kMillisecond);

// The work of the Mandelbrot views the explorer draws by rows, on one core, with no drawing: the
// rows of the first view's upper half or of the 30-PgDn zoom (the region accept_box gives for
// the box shrunk 30 times where it opens), in the lanes the drawing uses. The iterations of the
// view and the time of one, so that the view's time on n cores is at least this time over n.
void BM_MandelRowWork(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  const bool zoomed = state.range(2) == 1;
  const auto maxcol = static_cast<std::int16_t>(width - 1);
  const auto maxrow = static_cast<std::int16_t>(height - 21);
  ExplorerRegion r = kMandelFirstView;
  if (zoomed) {
    const int s = 30;
    accept_box(static_cast<std::int16_t>(24 + 4 * s), static_cast<std::int16_t>(3 + 3 * s),
               static_cast<std::int16_t>(maxcol - 24 - 4 * s),
               static_cast<std::int16_t>(maxrow - 3 - 3 * s), plane_step(r.xmin, r.xmax, maxcol),
               plane_step(r.ymin, r.ymax, maxrow), r.xmin, r.xmax, r.ymin, r.ymax);
    r.mult = 1;
  }
  const double delcol = plane_step(r.xmin, r.xmax, maxcol);
  const double delrow = plane_step(r.ymin, r.ymax, maxrow);
  std::vector<double> re, im;
  for (std::int16_t col = 2; col < maxcol - 1; ++col)
    re.push_back(plane_coordinate(r.xmin, delcol, col));
  for (std::int16_t row = 2; row <= maxrow / r.mult; ++row)
    im.push_back(plane_coordinate(r.ymin, delrow, row));
  long long iterations = 0;
  for (const double y : im)
    for (const double x : re) iterations += mandel_point({x, y}, 32).count;
  std::vector<std::int8_t> out(re.size());
  for (auto _ : state) {
    for (const double y : im) mandel_row_colours(re.data(), y, re.size(), 32, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["iterations"] = static_cast<double>(iterations);
  state.counters["per_iteration"] = benchmark::Counter(
      static_cast<double>(iterations),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetLabel(zoomed ? "30 PgDn, one core" : "first view, one core");
}
BENCHMARK(BM_MandelRowWork)
    ->Args({640, 480, 0})
    ->Args({640, 480, 1})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->ArgNames({"w", "h", "zoomed"})
    ->Unit(benchmark::kMillisecond);

// The drawing of a poster of the first view of 640 x 480 at scale k, on all threads, with its rows
// handed to nothing (the PNG encoding is not timed here): the Mandelbrot poster and the
// hyperbolic cosine one.
template <PosterDraw (*Poster)(const ExplorerView&)>
void BM_ExplorerPoster(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  bench::start_session(640, 480);
  const bool mandelbrot = Poster == mandel_poster;
  const ExplorerView view = mandelbrot ? ExplorerView{-2.7, 1.7, -2.0, 2.0, 639, 459, 2}
                                       : ExplorerView{-3, 3, -3, 3, 639, 459, 2};
  const PosterDraw draw = Poster(view);
  std::string error;
  std::size_t rows_seen = 0;
  const PosterRows rows = [&](const std::uint8_t*, std::size_t count) {
    rows_seen += count;
    return true;
  };
  for (auto _ : state) {
    rows_seen = 0;
    if (!draw(k, 640 * k, 480 * k, rows, error) || rows_seen != static_cast<std::size_t>(480 * k)) {
      state.SkipWithError("the poster was not drawn");
      return;
    }
  }
  state.counters["pixels"] =
      benchmark::Counter(640.0 * 480 * k * k, benchmark::Counter::kIsIterationInvariantRate);
  state.SetLabel(mandelbrot ? "mandel, all threads" : "cosh, all threads");
}
BENCHMARK(BM_ExplorerPoster<mandel_poster>)
    ->Name("BM_MandelPoster")
    ->Arg(4)
    ->Arg(16)
    ->Arg(25)
    ->ArgName("k")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExplorerPoster<cosh_poster>)
    ->Name("BM_CoshPoster")
    ->Arg(4)
    ->Arg(16)
    ->ArgName("k")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Handing a task to the threads that stay and waiting for it: every thread but the caller's
// makes one call of a body that does nothing, while the caller makes its own. The threads were
// idle for a while before (asleep), or had a task just before (still looking for the next one),
// or were asleep and roused 30 µs before the task, as an explorer rouses them when it begins to
// set up a drawing. Timed from the start of the task to the return of its last call.
void BM_ThreadHandover(benchmark::State& state) {
  const bool asleep = state.range(0) >= 1, roused = state.range(0) == 2;
  const auto helpers = static_cast<std::size_t>(std::max(1, explorer_threads()) - 1);
  for (auto _ : state) {
    if (asleep) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (roused) {
      rouse_worker_threads();
      const Clock::time_point set_up = Clock::now() + std::chrono::microseconds(30);
      while (Clock::now() < set_up) {
      }
    }
    const Clock::time_point t0 = Clock::now();
    {
      ThreadTask task;
      task.start(helpers, [] {});
      task.join();
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
  }
  state.SetLabel(std::to_string(helpers) + " threads, " +
                 (roused   ? "roused"
                  : asleep ? "asleep"
                           : "awake"));
}
BENCHMARK(BM_ThreadHandover)
    ->Arg(1)
    ->Arg(2)
    ->Arg(0)
    ->ArgName("asleep")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The zoom box shrunk by 30 PgDn, as the explorers read the keys: each extended key is a 0,
// which draws the box again where it is, then its scan code, which moves it. The part of the
// 30-PgDn zoomed views spent before the drawing begins, on the drawing's thread alone.
void BM_ZoomBoxMoves(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  const auto maxcol = static_cast<std::int16_t>(width - 1);
  const auto maxrow = static_cast<std::int16_t>(height - 21);
  for (auto _ : state) {
    bench::start_session(width, height);
    setcolor(14);
    std::int16_t l, t, r, b;
    open_box(maxcol, maxrow, l, t, r, b);
    const Clock::time_point t0 = Clock::now();
    for (int i = 0; i < 30; ++i) {
      move_box(0, l, t, r, b);
      move_box(81, l, t, r, b);
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
  }
  state.SetLabel("30 PgDn, one core");
}
BENCHMARK(BM_ZoomBoxMoves)
    ->Args({640, 480})
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->ArgNames({"w", "h"})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void sizes_and_threads(benchmark::internal::Benchmark* b) {
  for (const auto& [w, h] : {std::pair{640, 480}, {1920, 1080}, {3840, 2160}})
    for (int threads : {1, 2, 4, 0}) b->Args({w, h, threads});
  b->ArgNames({"w", "h", "threads"})->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_MandelFirstView)->Apply(sizes_and_threads);
BENCHMARK(BM_MandelZoomed)->Apply(sizes_and_threads);
BENCHMARK(BM_CoshFirstView)->Apply(sizes_and_threads);
BENCHMARK(BM_CoshZoomed)->Apply(sizes_and_threads);
BENCHMARK(BM_CoshZoomedIn)->Apply(sizes_and_threads);

}  // namespace
}  // namespace vf
