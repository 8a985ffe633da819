// Computing an explorer's pixels ahead of its drawing on a pool of threads. The drawing itself
// stays on the calling thread, in its own order, with its own key polls; it asks the pool for
// each pixel's value when it reaches it. A pixel's value is a pure function of its column and
// row, so a value computed ahead is the value the drawing would have computed itself.
#pragma once

#include <atomic>
#include <cfenv>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "explorers/worker_threads.h"

namespace vf {

// How many threads compute the explorers' pixels: 1 means none besides the drawing, which
// computes each pixel when it reaches it; n >= 2 has n of the threads that stay (worker_threads.h)
// work for each drawing.
// 0 (the start value) stands for std::thread::hardware_concurrency().
void explorer_threads(int n);
// The number in force, 0 resolved (at least 1).
int explorer_threads();
// Wakes the threads for a drawing about to begin, so that they are awake when it hands them
// work (with more than one thread in force).
void rouse_explorer_threads();

// A pixel's value: a pure function of column and row, safe to call from several threads.
using PixelValue = std::function<std::int8_t(std::int16_t col, std::int16_t row)>;
// The values of `rows` pixels of a column from first_row down, into out[0 .. rows): the values
// PixelValue gives, computed together (which may be much cheaper than one by one).
using ColumnValues = std::function<void(std::int16_t col, std::int16_t first_row, std::size_t rows,
                                        std::int8_t* out)>;

// Work the drawing thread shares with the workers: job(begin, end) for pieces [begin, end) of a
// range, each piece on one thread.
using SharedJob = std::function<void(std::size_t begin, std::size_t end)>;

// The values of one drawing: for each of `columns`, in the order given (the order the drawing
// visits them), the rows first_row to last_row. Workers take whole columns in that order.
// Given `column`, the workers compute through it, and so does the drawing thread for a column
// it reaches before any worker (on one thread: every column, when the drawing reaches it);
// values asked after a cancel come from `value`, one by one.
// The destructor cancels what is still queued and waits until no worker computes anything, so
// no work outlives the drawing, also when an exception unwinds it.
class PixelPool {
 public:
  PixelPool(std::vector<std::int16_t> columns, std::int16_t first_row, std::int16_t last_row,
            PixelValue value, ColumnValues column = nullptr);
  ~PixelPool();
  PixelPool(const PixelPool&) = delete;
  PixelPool& operator=(const PixelPool&) = delete;

  // The value of pixel (columns[k], row): the one computed ahead, or, when no worker has
  // started that column, computed now on the calling thread (waiting for a worker that is
  // computing it). Called by the drawing thread only.
  std::int8_t at(std::size_t k, std::int16_t row) {
    const auto r = static_cast<std::size_t>(row - first_row_);
    if (k == ready_ && r < rows_) return values_of(k)[r];
    return fetch(k, row);
  }

  // The values of all rows of column columns[k], from first_row on, where the pool computes whole
  // columns: the ones computed ahead, or computed now on the calling thread (waiting for a
  // worker that is computing them). nullptr where values are computed one by one (after a
  // cancel, or with no ColumnValues). Called by the drawing thread only.
  const std::int8_t* column(std::size_t k);
  // The same for a column already done, without waiting or computing: nullptr otherwise.
  const std::int8_t* column_if_done(std::size_t k) const {
    if (!state_ || !column_ || state_[k].value.load(std::memory_order_acquire) != kDone)
      return nullptr;
    return values_of(k);
  }

  // Runs job over [0, count) in pieces of `piece`, on the calling thread and on the workers that
  // have no column left to compute, and returns when every piece is done (what the pieces wrote
  // is then seen by the calling thread). The pieces must touch disjoint memory. Called by the
  // drawing thread only.
  // `last`: no job is shared after this one, so the workers end once they have done their
  // pieces (and those still computing end when they are done); end_sharing() says the same
  // without a job. Both keep the join at the end of the drawing from waiting for a worker to wake.
  void share(std::size_t count, std::size_t piece, const SharedJob& job, bool last = false);
  void end_sharing();
  // Says that the drawing may share work: from then on a worker that finds no column left waits
  // for shared work instead of ending. (Without it the workers end as soon as the columns are
  // taken, and the end of the drawing need not wake them.)
  void expect_sharing() { sharing_wanted_.store(true, std::memory_order_release); }

  // Drops the columns no worker has finished and waits until the workers are done; from then on
  // every value not computed yet is computed when asked. Called when a key cuts the drawing
  // short.
  void cancel();

  // Workers asked to compute ahead (0 after cancel, or when the pool computes nothing ahead).
  std::size_t workers() const { return workers_; }

 private:
  // The states of a column.
  static constexpr int kFree = 0;  // nobody has started it
  static constexpr int kBusy = 1;  // a worker computes it
  static constexpr int kDone = 2;  // its values are ready
  static constexpr int kOwn = 3;   // the drawing thread computes its pixels (as it reaches them)

  // A column's state on a cache line of its own, so that the workers finishing neighbouring
  // columns do not take the line from one another.
  struct alignas(64) ColumnState {
    std::atomic<int> value{kFree};
  };
  std::int8_t fetch(std::size_t k, std::int16_t row);
  void help();
  void run_pieces(const SharedJob& job, std::size_t count, std::size_t piece);
  std::int8_t* values_of(std::size_t k) const { return values_ + k * stride_; }
  void work();

  std::vector<std::int16_t> columns_;
  std::int16_t first_row_;
  std::size_t rows_;
  PixelValue value_;
  ColumnValues column_;
  // Column k's rows at values_of(k), each column on cache lines of its own (stride_ is rows_
  // rounded up to a whole line): a worker never writes a line that another one writes.
  std::size_t stride_ = 0;
  std::unique_ptr<std::int8_t[]> storage_;
  std::int8_t* values_ = nullptr;
  std::unique_ptr<ColumnState[]> state_;  // per column: free, busy, done or own
  // The next column a worker looks at (taken by every worker) and whether the drawing has
  // cancelled the work (read by every worker at each piece): each on a line of its own, so that
  // taking a column does not take the line the others read, nor the drawing thread's fields.
  alignas(64) std::atomic<std::size_t> next_{0};
  alignas(64) std::atomic<bool> cancelled_{false};
  std::atomic<bool> sharing_wanted_{false};  // read by each worker once, at its end
  alignas(64) std::fenv_t env_;              // the drawing thread's floating-point settings
  std::size_t ready_ = static_cast<std::size_t>(-1);  // a column known to be done
  // The job being shared: set by the drawing thread while no worker is in a job; workers that
  // have computed their last column wait for one (or for the end).
  std::mutex share_lock_;
  std::condition_variable share_wake_;  // workers: a new job, or cancel
  std::condition_variable share_idle_;  // the drawing thread: no worker is in a job
  const SharedJob* job_ = nullptr;
  std::size_t job_count_ = 0, job_piece_ = 0;
  std::uint64_t job_generation_ = 0;
  int in_job_ = 0;
  bool sharing_over_ = false;
  alignas(64) std::atomic<std::size_t> next_piece_{0};
  std::size_t workers_ = 0;
  ThreadTask task_;  // the workers' calls of work()
};

}  // namespace vf
