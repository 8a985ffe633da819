#include "explorers/pixel_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dos/backend.h"
#include "dos/graphics.h"
#include "dos/keyboard.h"
#include "explorers/explorers.h"
#include "explorers/worker_threads.h"
#include "tests/explorer_checks.h"
#include "tests/harness.h"

namespace vf {
namespace {

// A value that tells pixels apart.
std::int8_t mix(std::int16_t col, std::int16_t row) {
  return static_cast<std::int8_t>((col * 31 + row * 7) % 101);
}

// A plan of columns in an order of their own, as the explorers' passes give them.
std::vector<std::int16_t> plan(int n) {
  std::vector<std::int16_t> columns;
  for (int i = 0; i < 3; ++i)
    for (int c = 2 + i; c < 3 * n; c += 3) columns.push_back(static_cast<std::int16_t>(c));
  return columns;
}

TEST(PixelPool, GivesEveryValueOnAnyNumberOfThreads) {
  const std::vector<std::int16_t> columns = plan(100);
  for (int threads : {1, 2, 4, 0}) {
    test::ComputeThreads t(threads);
    PixelPool pool(columns, 2, 60, mix);
    EXPECT_EQ(pool.workers(),
              threads == 1 ? 0u : std::min<std::size_t>(explorer_threads(), columns.size()));
    for (std::size_t k = 0; k < columns.size(); ++k)
      for (std::int16_t row = 2; row <= 60; ++row)
        ASSERT_EQ(pool.at(k, row), mix(columns[k], row)) << threads << " " << k << " " << row;
  }
}

// Every pixel is computed once, whether a worker or the drawing thread computes it; with one
// thread only the pixels asked for are computed.
TEST(PixelPool, ComputesEachPixelOnce) {
  const std::vector<std::int16_t> columns = plan(40);
  for (int threads : {1, 3, 0}) {
    test::ComputeThreads t(threads);
    std::vector<std::atomic<int>> calls(128 * 64);
    {
      PixelPool pool(columns, 0, 63, [&](std::int16_t col, std::int16_t row) {
        calls[static_cast<std::size_t>(col) * 64 + row].fetch_add(1);
        return mix(col, row);
      });
      for (std::size_t k = 0; k < columns.size(); ++k)
        for (std::int16_t row = 0; row <= 63; ++row)
          ASSERT_EQ(pool.at(k, row), mix(columns[k], row));
    }
    for (std::int16_t col : columns)
      for (int row = 0; row <= 63; ++row)
        ASSERT_EQ(calls[static_cast<std::size_t>(col) * 64 + row].load(), 1)
            << threads << ": " << col << ", " << row;
  }
  test::ComputeThreads one(1);
  std::atomic<int> calls{0};
  PixelPool pool(columns, 0, 63, [&](std::int16_t col, std::int16_t row) {
    ++calls;
    return mix(col, row);
  });
  for (std::size_t k = 0; k < columns.size(); ++k) EXPECT_EQ(pool.at(k, 0), mix(columns[k], 0));
  EXPECT_EQ(calls.load(), static_cast<int>(columns.size()));
}

// After cancel no worker runs and nothing more is computed ahead; values asked later are still
// right, computed on the asking thread. The threads stay for the next drawing.
TEST(PixelPool, CancelStopsTheWorkersAndKeepsTheValues) {
  test::ComputeThreads t(4);
  const std::vector<std::int16_t> columns = plan(200);
  std::atomic<long> calls{0};
  const auto slow = [&](std::int16_t col, std::int16_t row) {
    volatile double s = 0;
    for (int i = 0; i < 2000; ++i) s = s + i;
    ++calls;
    return mix(col, row);
  };
  PixelPool pool(columns, 2, 200, slow);
  EXPECT_EQ(pool.workers(), 4u);
  EXPECT_EQ(pool.at(0, 2), mix(columns[0], 2));
  // The threads started so far (the workers that had not begun when the pool is cancelled make
  // no call, and may not have been started yet).
  const std::size_t alive = worker_threads_alive();
  EXPECT_GE(alive, 1u);
  pool.cancel();
  EXPECT_EQ(pool.workers(), 0u);
  EXPECT_EQ(worker_calls_running(), 0u);
  EXPECT_GE(worker_threads_alive(), alive);
  const long after_cancel = calls.load();
  EXPECT_LT(after_cancel, static_cast<long>(columns.size()) * 199);
  for (std::size_t k = 0; k < columns.size(); ++k) ASSERT_EQ(pool.at(k, 2), mix(columns[k], 2));
  EXPECT_LE(calls.load(), after_cancel + static_cast<long>(columns.size()));
}

// The workers compute with the drawing thread's floating-point settings.
TEST(PixelPool, WorkersUseTheCallersRoundingMode) {
  test::ComputeThreads t(4);
  const std::vector<std::int16_t> columns = plan(50);
  const int saved = std::fegetround();
  std::fesetround(FE_UPWARD);
  {
    PixelPool pool(columns, 0, 30, [](std::int16_t, std::int16_t) {
      return static_cast<std::int8_t>(std::fegetround() == FE_UPWARD);
    });
    for (std::size_t k = 0; k < columns.size(); ++k)
      for (std::int16_t row = 0; row <= 30; ++row) ASSERT_EQ(pool.at(k, row), 1);
  }
  std::fesetround(saved);
}

TEST(PixelPool, ThreadSettingResolvesToAllCores) {
  test::ComputeThreads t(0);
  EXPECT_GE(explorer_threads(), 1);
  explorer_threads(3);
  EXPECT_EQ(explorer_threads(), 3);
  explorer_threads(-2);  // nonsense counts as "all"
  EXPECT_GE(explorer_threads(), 1);
}

// A column function that fills `rows` values from first_row and counts every pixel it computes,
// and a pixel function that counts its calls.
struct CountingColumns {
  explicit CountingColumns(std::size_t pixels) : calls(pixels) {}
  PixelValue single() {
    return [this](std::int16_t col, std::int16_t row) {
      ++singles;
      return mix(col, row);
    };
  }
  ColumnValues fill() {
    return [this](std::int16_t col, std::int16_t first_row, std::size_t rows, std::int8_t* out) {
      ++pieces;
      for (std::size_t r = 0; r < rows; ++r) {
        const auto row = static_cast<std::int16_t>(first_row + r);
        calls[static_cast<std::size_t>(col) * 64 + row].fetch_add(1);
        out[r] = mix(col, row);
      }
    };
  }
  std::vector<std::atomic<int>> calls;
  std::atomic<int> pieces{0};
  std::atomic<int> singles{0};
};

// Through a column function every value is computed once, by a worker or by the drawing thread
// when it reaches a column first; one pixel at a time is never asked for.
TEST(PixelPoolColumns, ComputeEachPixelOnceOnAnyNumberOfThreads) {
  const std::vector<std::int16_t> columns = plan(40);
  for (int threads : {1, 2, 4, 0}) {
    test::ComputeThreads t(threads);
    CountingColumns counting(128 * 64);
    {
      PixelPool pool(columns, 0, 63, counting.single(), counting.fill());
      for (std::size_t k = 0; k < columns.size(); ++k)
        for (std::int16_t row = 0; row <= 63; ++row)
          ASSERT_EQ(pool.at(k, row), mix(columns[k], row)) << threads << " " << k << " " << row;
    }
    EXPECT_EQ(counting.singles.load(), 0) << threads;
    for (std::int16_t col : columns)
      for (int row = 0; row <= 63; ++row)
        ASSERT_EQ(counting.calls[static_cast<std::size_t>(col) * 64 + row].load(), 1)
            << threads << ": " << col << ", " << row;
  }
}

// Work shared with the workers runs every piece of every job exactly once, the pieces of a job
// are all done when share returns, and after the last job (or end_sharing) the drawing thread
// does the pieces alone; so also with no workers at all.
TEST(PixelPoolShare, EveryPieceOnceInEachJob) {
  const std::vector<std::int16_t> columns = plan(40);
  for (int threads : {1, 4, 0}) {
    for (bool ended_early : {false, true}) {
      test::ComputeThreads t(threads);
      CountingColumns counting(128 * 64);
      PixelPool pool(columns, 0, 63, counting.single(), counting.fill());
      pool.expect_sharing();
      for (std::size_t k = 0; k < columns.size(); ++k) ASSERT_NE(pool.column(k), nullptr);
      constexpr std::size_t kCount = 1000;
      std::vector<std::atomic<int>> runs(kCount);
      std::atomic<int> threads_seen{0};
      const SharedJob job = [&](std::size_t begin, std::size_t end) {
        ASSERT_LE(end - begin, 7u);
        for (std::size_t i = begin; i < end; ++i) runs[i].fetch_add(1);
        threads_seen.fetch_add(1);
      };
      if (ended_early) pool.end_sharing();
      for (int round = 1; round <= 6; ++round) {
        pool.share(kCount, 7, job, round == 4);
        for (std::size_t i = 0; i < kCount; ++i)
          ASSERT_EQ(runs[i].load(), round) << threads << " round " << round << " at " << i;
      }
      pool.share(0, 7, job);                               // nothing to do
      EXPECT_EQ(threads_seen.load(), 6 * 143) << threads;  // 142 pieces of 7 and one of 6
    }
  }
}

// On one thread the drawing computes a whole column when it first asks for one of its pixels,
// and reads the rest of the column from what it computed.
TEST(PixelPoolColumns, OneThreadComputesEachColumnWhenReached) {
  test::ComputeThreads one(1);
  const std::vector<std::int16_t> columns = plan(10);
  CountingColumns counting(128 * 64);
  PixelPool pool(columns, 2, 60, mix, counting.fill());
  EXPECT_EQ(pool.workers(), 0u);
  EXPECT_EQ(pool.at(0, 30), mix(columns[0], 30));
  EXPECT_EQ(counting.pieces.load(), 1);
  for (std::int16_t row = 2; row <= 60; ++row) ASSERT_EQ(pool.at(0, row), mix(columns[0], row));
  EXPECT_EQ(counting.pieces.load(), 1);
  EXPECT_EQ(pool.at(1, 2), mix(columns[1], 2));
  EXPECT_EQ(counting.pieces.load(), 2);
}

// After a cancel the column function is not called again: the later columns' pixels that are
// asked for are computed one by one.
TEST(PixelPoolColumns, AfterCancelOnlyTheAskedPixelsAreComputed) {
  for (int threads : {1, 4}) {
    test::ComputeThreads t(threads);
    const std::vector<std::int16_t> columns = plan(30);
    CountingColumns counting(128 * 64);
    PixelPool pool(columns, 0, 63, counting.single(), counting.fill());
    EXPECT_EQ(pool.at(0, 0), mix(columns[0], 0));
    pool.cancel();
    const int pieces = counting.pieces.load();
    for (std::size_t k = 1; k < columns.size(); ++k) ASSERT_EQ(pool.at(k, 0), mix(columns[k], 0));
    EXPECT_EQ(counting.pieces.load(), pieces) << threads;
    EXPECT_LE(counting.singles.load(), static_cast<int>(columns.size()) - 1) << threads;
    if (threads == 1) {
      EXPECT_EQ(counting.singles.load(), static_cast<int>(columns.size()) - 1);
    }
  }
}

int run_mandel() {
  return mandel(0);
}
int run_cosh1() {
  return cosh1(0);
}

// The explorers draw the same screens and poll the keyboard the same number of times with the
// pixels computed on one thread and on the pool.
TEST(ExplorersOnThreads, SameScreensAsOneThread) {
  const std::string past_zero = "x" + test::repeat("<PgDn>", 80) + "<Enter> ";
  struct Case {
    const char* name;
    int (*routine)();
    int width, height;
    std::string keys;
  };
  const Case cases[] = {
      {"mandel first", run_mandel, 640, 480, ""},
      {"mandel first", run_mandel, 643, 401, ""},
      {"mandel first", run_mandel, 1024, 768, ""},
      {"mandel zoomed", run_mandel, 640, 480, "<PgDn><PgDn><Enter> "},
      {"mandel zoomed", run_mandel, 643, 401, "x<Left><Left><Up><Enter> "},
      {"mandel zoomed twice", run_mandel, 1024, 768, "<PgDn><PgDn><Enter> <PgDn><Enter> "},
      {"mandel past zero", run_mandel, 640, 480, past_zero},
      {"mandel past zero", run_mandel, 1024, 768, past_zero},
      {"mandel key", run_mandel, 640, 480, "<after 30000><Esc>"},
      {"mandel key zoomed", run_mandel, 643, 401, "x<Enter> <after 50000>q"},
      {"cosh first", run_cosh1, 640, 480, ""},
      {"cosh first", run_cosh1, 643, 401, ""},
      {"cosh first", run_cosh1, 1024, 768, ""},
      {"cosh zoomed", run_cosh1, 643, 401, "<PgDn><PgDn><Enter> "},
      {"cosh zoomed", run_cosh1, 1024, 768, "x<Right><PgDn><Enter> "},
      {"cosh past zero", run_cosh1, 640, 480, past_zero},
      {"cosh past zero", run_cosh1, 643, 401, past_zero},
      {"cosh key", run_cosh1, 640, 480, "<after 20000><Esc>"},
      {"cosh key zoomed", run_cosh1, 1024, 768, "x<Enter> <after 100000>q"},
  };
  for (const Case& c : cases) {
    const test::Session s{.keys = c.keys, .clock = 0, .width = c.width, .height = c.height};
    const test::Outcome one = test::run_on(1, s, c.routine);
    for (int threads : {0, 3}) {
      const test::Outcome many = test::run_on(threads, s, c.routine);
      const std::string what = std::string(c.name) + " " + std::to_string(c.width) + "x" +
                               std::to_string(c.height) + " on " + std::to_string(threads);
      EXPECT_EQ(test::first_difference(many.pixels, one.pixels, c.width), "") << what;
      EXPECT_EQ(many.kbhits, one.kbhits) << what;
      EXPECT_EQ(many.returned, one.returned) << what;
      EXPECT_EQ(many.result, one.result) << what;
    }
  }
}

// A back-end that knows nothing of its next polls: kbhit() asks it every time, so the explorers
// draw pixel by pixel, as in a window between its looks at the clock.
class UnknownPollsBackend : public Backend {
 public:
  void poll(std::deque<std::uint8_t>&) override {}
  void wait(std::deque<std::uint8_t>&) override { throw ProgramEnd{0}; }
};

// Headless, the explorers put whole blocks of columns at once while the keyboard knows its
// polls are quiet; the screens and poll counts are those of the drawing pixel by pixel, also
// when a key comes inside a block, at a column's first or last pixel, or just after a block.
// (640 x 480: 229 rows a column in the first views, 459 zoomed; a block is 32 columns.)
TEST(ExplorersOnThreads, ColumnsAtOnceAsPixelByPixel) {
  const std::string zoom = "x<PgDn><Enter> ";
  struct Case {
    const char* name;
    int (*routine)();
    std::string keys;
    int width = 640, height = 480;
  };
  std::vector<Case> cases;
  // With no key to come, the whole drawing is put at once, also where the mirror images meet
  // on a middle row or column (odd sizes) and on a screen of one column.
  for (const auto& [width, height] : {std::pair{640, 480}, {643, 401}, {1024, 768}, {8, 60}}) {
    cases.push_back({"mandel", run_mandel, "", width, height});
    cases.push_back({"cosh", run_cosh1, "", width, height});
    cases.push_back({"mandel zoomed", run_mandel, zoom, width, height});
    cases.push_back({"cosh zoomed", run_cosh1, zoom, width, height});
  }
  for (int after : {0, 1, 228, 229, 230, 32 * 229 - 1, 32 * 229, 32 * 229 + 1, 40 * 229 + 100}) {
    const std::string key = "<after " + std::to_string(after) + ">q";
    cases.push_back({"mandel key", run_mandel, key});
    cases.push_back({"cosh key", run_cosh1, key});
  }
  for (int after : {458, 459, 460, 32 * 459, 32 * 459 + 1}) {
    const std::string key = zoom + "<after " + std::to_string(after) + ">q";
    cases.push_back({"mandel zoomed key", run_mandel, key});
    cases.push_back({"cosh zoomed key", run_cosh1, key});
  }
  for (const Case& c : cases)
    for (int threads : {1, 3}) {
      test::ComputeThreads t(threads);
      const test::Session s{.keys = c.keys, .clock = 0, .width = c.width, .height = c.height};
      const test::Outcome at_once = test::run(s, c.routine);
      const test::Outcome one_by_one =
          test::run(s, std::make_unique<UnknownPollsBackend>(), c.routine);
      const std::string what = std::string(c.name) + " '" + c.keys + "' " +
                               std::to_string(c.width) + "x" + std::to_string(c.height) + " on " +
                               std::to_string(threads);
      EXPECT_EQ(test::first_difference(at_once.pixels, one_by_one.pixels, c.width), "") << what;
      EXPECT_EQ(at_once.kbhits, one_by_one.kbhits) << what;
      EXPECT_EQ(at_once.returned, one_by_one.returned) << what;
    }
}

// A back-end whose window is closed in the middle of a drawing while the pool is at work: at the
// first key poll after `polls` at which a worker has begun a call since `begun` (it waits for
// one there), kbhit throws ProgramEnd.
class ClosingBackend : public Backend {
 public:
  ClosingBackend(long long polls, std::size_t begun) : left_(polls), begun_(begun) {}
  void poll(std::deque<std::uint8_t>&) override {
    if (--left_ > 0) return;
    // The drawing's pool has asked for workers: one of them takes a call in the end.
    while (worker_calls_begun() == begun_) std::this_thread::yield();
    throw ProgramEnd{0};
  }
  void wait(std::deque<std::uint8_t>&) override { throw ProgramEnd{0}; }

 private:
  long long left_;
  std::size_t begun_;
};

// A back-end whose user presses a key after a number of polls; it notes the workers' calls
// running a few polls later.
class KeyPressingBackend : public Backend {
 public:
  explicit KeyPressingBackend(long long polls) : at_(polls) {}
  void poll(std::deque<std::uint8_t>& typed) override {
    ++polls_;
    if (polls_ == at_) typed.push_back('x');
    if (polls_ == at_ + 20) running_after_key = worker_calls_running();
  }
  void wait(std::deque<std::uint8_t>&) override { throw ProgramEnd{0}; }
  std::size_t running_after_key = 99;

 private:
  long long at_, polls_ = 0;
};

// A key while drawing drops the work computed ahead: no worker computes anything while the
// drawing goes on with the row-2 pixels of the later columns.
TEST(ExplorersOnThreads, KeyWhileDrawingStopsTheWorkers) {
  test::ComputeThreads t(4);
  for (int (*routine)() : {run_mandel, run_cosh1}) {
    test::start({});
    auto pressing = std::make_unique<KeyPressingBackend>(3000);
    KeyPressingBackend* seen = pressing.get();
    set_backend(std::move(pressing));
    EXPECT_THROW(routine(), ProgramEnd);  // the key opens the box, the box waits for keys
    EXPECT_EQ(seen->running_after_key, 0u);
    set_backend(nullptr);
  }
}

// Leaving an explorer in the middle of a drawing, by the window closing, by the script running
// out, or by a key and then ESC, leaves no work running; the threads stay, and the next drawing
// starts none.
TEST(ExplorersOnThreads, NoWorkOutlivesTheExplorer) {
  test::ComputeThreads t(4);
  EXPECT_EQ(test::run({}, run_mandel).returned, false);
  {
    // A task that waits for all its calls: the threads a drawing asks for are there from now on.
    ThreadTask all;
    all.start(4, [] {});
    all.join();
  }
  const int before = test::threads_now();
  for (int (*routine)() : {run_mandel, run_cosh1}) {
    test::start({});
    set_backend(std::make_unique<ClosingBackend>(2000, worker_calls_begun()));
    EXPECT_THROW(routine(), ProgramEnd);
    set_backend(nullptr);
    EXPECT_EQ(worker_calls_running(), 0u);

    EXPECT_FALSE(test::run({.keys = "x<Enter> "}, routine).returned);  // the script runs out
    EXPECT_EQ(worker_calls_running(), 0u);

    const test::Outcome o = test::run({.keys = "<after 3000>x<Esc>"}, routine);
    EXPECT_TRUE(o.returned);
    EXPECT_EQ(worker_calls_running(), 0u);
    EXPECT_EQ(test::threads_now(), before);
  }
}

}  // namespace
}  // namespace vf
