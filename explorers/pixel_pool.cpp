#include "explorers/pixel_pool.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "explorers/atomic_wait.h"

namespace vf {
namespace {

std::atomic<int> configured_threads{0};

// A worker computing through ColumnValues looks for a cancel between pieces of this many rows.
constexpr std::size_t kPieceRows = 64;

// The size of a cache line.
constexpr std::size_t kLine = 64;

}  // namespace

void explorer_threads(int n) {
  configured_threads.store(n < 0 ? 0 : n);
}

int explorer_threads() {
  const int n = configured_threads.load();
  if (n > 0) return n;
  const unsigned hw = std::thread::hardware_concurrency();
  return hw == 0 ? 1 : static_cast<int>(hw);
}

void rouse_explorer_threads() {
  if (explorer_threads() > 1) rouse_worker_threads();
}

PixelPool::PixelPool(std::vector<std::int16_t> columns, std::int16_t first_row,
                     std::int16_t last_row, PixelValue value, ColumnValues column)
    : columns_(std::move(columns)),
      first_row_(first_row),
      rows_(last_row >= first_row ? static_cast<std::size_t>(last_row - first_row + 1) : 0),
      value_(std::move(value)),
      column_(std::move(column)) {
  const int threads = explorer_threads();
  if (columns_.empty() || rows_ == 0) return;
  if (threads < 2 && !column_) return;  // every value computed when asked
  stride_ = (rows_ + kLine - 1) / kLine * kLine;
  // Left uninitialised: a column is read only once it is computed.
  storage_.reset(new std::int8_t[columns_.size() * stride_ + kLine]);
  const auto misalignment = reinterpret_cast<std::uintptr_t>(storage_.get()) % kLine;
  values_ = storage_.get() + (misalignment == 0 ? 0 : kLine - misalignment);
  state_ = std::make_unique<ColumnState[]>(columns_.size());
  if (threads < 2) return;  // the drawing thread computes each column when it reaches it
  // Workers compute with the drawing thread's rounding and precision settings, so that their
  // values are those the drawing thread would compute.
  std::fegetenv(&env_);
  const std::size_t count = std::min(static_cast<std::size_t>(threads), columns_.size());
  // None to be had (another drawing has them, or no thread can start): the drawing thread
  // computes every value.
  workers_ = task_.start(count, [this] { work(); });
}

PixelPool::~PixelPool() {
  cancel();
}

void PixelPool::work() {
  std::fesetenv(&env_);
  for (;;) {
    if (cancelled_.load(std::memory_order_relaxed)) return;
    const std::size_t k = next_.fetch_add(1, std::memory_order_relaxed);
    if (k >= columns_.size()) {
      if (sharing_wanted_.load(std::memory_order_acquire)) help();
      return;
    }
    int expected = kFree;
    if (!state_[k].value.compare_exchange_strong(expected, kBusy, std::memory_order_acq_rel))
      continue;
    std::int8_t* out = values_of(k);
    const std::size_t piece = column_ ? kPieceRows : 1;
    for (std::size_t r = 0; r < rows_; r += piece) {
      if (cancelled_.load(std::memory_order_relaxed)) {
        state_[k].value.store(kFree, std::memory_order_release);
        wake_all(state_[k].value);
        return;
      }
      const auto row = static_cast<std::int16_t>(first_row_ + r);
      if (column_)
        column_(columns_[k], row, std::min(piece, rows_ - r), out + r);
      else
        out[r] = value_(columns_[k], row);
    }
    state_[k].value.store(kDone, std::memory_order_release);
    wake_all(state_[k].value);
  }
}

void PixelPool::help() {
  std::uint64_t seen = 0;
  std::unique_lock lock(share_lock_);
  for (;;) {
    share_wake_.wait(lock, [&] {
      return cancelled_.load(std::memory_order_relaxed) || job_generation_ != seen || sharing_over_;
    });
    if (cancelled_.load(std::memory_order_relaxed)) return;
    if (job_generation_ == seen || job_ == nullptr) {  // no job for this worker
      if (sharing_over_) return;
      seen = job_generation_;
      continue;
    }
    seen = job_generation_;
    const SharedJob& job = *job_;
    const std::size_t count = job_count_, piece = job_piece_;
    ++in_job_;
    lock.unlock();
    run_pieces(job, count, piece);
    lock.lock();
    if (--in_job_ == 0) share_idle_.notify_one();
  }
}

void PixelPool::run_pieces(const SharedJob& job, std::size_t count, std::size_t piece) {
  for (;;) {
    const std::size_t begin = next_piece_.fetch_add(1, std::memory_order_relaxed) * piece;
    if (begin >= count) return;
    job(begin, std::min(count, begin + piece));
  }
}

void PixelPool::end_sharing() {
  {
    std::lock_guard lock(share_lock_);
    sharing_over_ = true;
  }
  share_wake_.notify_all();
}

void PixelPool::share(std::size_t count, std::size_t piece, const SharedJob& job, bool last) {
  if (piece == 0) piece = count;
  if (count == 0 || workers_ == 0 || sharing_over_) {
    if (last) end_sharing();
    for (std::size_t begin = 0; begin < count; begin += piece)
      job(begin, std::min(count, begin + piece));
    return;
  }
  {
    std::unique_lock lock(share_lock_);
    share_idle_.wait(lock, [&] { return in_job_ == 0; });
    job_ = &job;
    job_count_ = count;
    job_piece_ = piece;
    sharing_over_ = last;
    next_piece_.store(0, std::memory_order_relaxed);
    ++job_generation_;
  }
  share_wake_.notify_all();
  run_pieces(job, count, piece);
  std::unique_lock lock(share_lock_);
  share_idle_.wait(lock, [&] { return in_job_ == 0; });
  job_ = nullptr;
}

const std::int8_t* PixelPool::column(std::size_t k) {
  if (!state_ || !column_) return nullptr;
  int s = state_[k].value.load(std::memory_order_acquire);
  if (s != kDone) {
    if (cancelled_.load(std::memory_order_relaxed)) return nullptr;
    if (s == kFree && state_[k].value.compare_exchange_strong(s, kOwn, std::memory_order_acq_rel)) {
      column_(columns_[k], first_row_, rows_, values_of(k));
      state_[k].value.store(kDone, std::memory_order_release);
      s = kDone;
    }
    // A worker is computing the column (s holds what the exchange found).
    while (s == kBusy) {
      wait_while_equal(state_[k].value, kBusy, std::memory_order_acquire);
      s = state_[k].value.load(std::memory_order_acquire);
    }
    if (s != kDone) return nullptr;
  }
  ready_ = k;
  return values_of(k);
}

std::int8_t PixelPool::fetch(std::size_t k, std::int16_t row) {
  const std::size_t r = static_cast<std::size_t>(row - first_row_);
  const std::int16_t col = columns_[k];
  if (!state_ || row < first_row_ || r >= rows_) return value_(col, row);
  if (column_) {
    const std::int8_t* values = column(k);
    return values ? values[r] : value_(col, row);
  }
  // Values one by one: the drawing thread computes those of a column no worker has taken.
  int s = state_[k].value.load(std::memory_order_acquire);
  if (s == kFree && !cancelled_.load(std::memory_order_relaxed) &&
      state_[k].value.compare_exchange_strong(s, kOwn, std::memory_order_acq_rel))
    return value_(col, row);
  while (s == kBusy) {
    wait_while_equal(state_[k].value, kBusy, std::memory_order_acquire);
    s = state_[k].value.load(std::memory_order_acquire);
  }
  if (s != kDone) return value_(col, row);
  ready_ = k;
  return values_of(k)[r];
}

void PixelPool::cancel() {
  cancelled_.store(true, std::memory_order_relaxed);
  {
    // Taken so that a worker about to wait for a job either sees the cancel or gets the wake.
    std::lock_guard lock(share_lock_);
  }
  share_wake_.notify_all();
  task_.finish();  // what no worker has begun, the drawing computes when it asks
  workers_ = 0;
}

}  // namespace vf
