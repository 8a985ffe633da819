/*
 * Passes frames one way and key presses, history moves and tasks the other, between the program's
 * thread and the window's. Only the newest frame is kept, while presses and moves share one queue
 * to keep their order. The program collects with take, or sleeps in wait until a key is there;
 * both leave by an exception once closed, and wait also does for a move.
 */
#include "frontends/sdl/handover.h"

#include <algorithm>
#include <utility>

#include "dos/backend.h"
#include "dos/end_request.h"

namespace vf {

void FrameHandover::offer(const std::vector<std::uint8_t>& page, bool prompt,
                          std::optional<ScreenBox> box) {
  std::lock_guard<std::mutex> hold(lock_);
  copy_.resize(page.size());
  std::copy(page.begin(), page.end(), copy_.begin());
  box_ = box;
  // Set but not cleared here: if a prompt frame is replaced before it is taken, its successor is
  // still prompt.
  if (prompt) prompt_.store(true, std::memory_order_release);
  waiting_.store(true, std::memory_order_release);
}

bool FrameHandover::take(std::vector<std::uint8_t>& frame, std::optional<ScreenBox>& box) {
  if (!waiting()) return false;
  std::lock_guard<std::mutex> hold(lock_);
  // The caller's old buffer becomes copy_, whose memory the next offer can reuse.
  frame.swap(copy_);
  box = box_;
  prompt_.store(false, std::memory_order_release);
  waiting_.store(false, std::memory_order_release);
  return true;
}

void KeyHandover::type(const std::vector<std::uint8_t>& codes) {
  if (codes.empty()) return;
  {
    std::lock_guard<std::mutex> hold(lock_);
    // A press is queued whole or dropped whole, so an extended key's 0 is not parted from its scan
    // code.
    if (codes_ + codes.size() > kTypeAhead) return;
    presses_.push_back({codes, {}});
    codes_ += codes.size();
    news_.store(true, std::memory_order_release);
  }
  came_.notify_one();
}

void KeyHandover::move(const HistoryMove& move) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Empty codes mark the entry as a move, which is why type refuses an empty press.
    presses_.push_back({{}, move});
    news_.store(true, std::memory_order_release);
  }
  came_.notify_one();
}

void KeyHandover::close() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    closed_ = true;
    news_.store(true, std::memory_order_release);
  }
  came_.notify_one();
}

void KeyHandover::ask(Task task) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    tasks_.push_back(std::move(task));
    news_.store(true, std::memory_order_release);
  }
  came_.notify_one();
}

// The caller holds lock_. Tasks are handed back rather than run, so that they can run after it is
// released.
std::vector<KeyHandover::Task> KeyHandover::take_locked(std::deque<std::uint8_t>& typed) {
  // Closing the window (or a signal) ends the program at once, whatever keys were typed before.
  if (closed_) throw ProgramEnd{end_status()};
  while (!presses_.empty() && !presses_.front().codes.empty()) {
    const std::vector<std::uint8_t>& press = presses_.front().codes;
    if (typed.size() + press.size() <= kTypeAhead)
      typed.insert(typed.end(), press.begin(), press.end());
    codes_ -= press.size();
    presses_.pop_front();
  }
  // A move waits for the program's wait, with the keys behind it.
  news_.store(false, std::memory_order_release);
  return std::exchange(tasks_, {});
}

void KeyHandover::take(std::deque<std::uint8_t>& typed) {
  std::vector<Task> tasks;
  {
    std::lock_guard<std::mutex> hold(lock_);
    tasks = take_locked(typed);
  }
  for (const Task& task : tasks) task();  // without the lock: the main thread goes on typing
}

void KeyHandover::wait(std::deque<std::uint8_t>& typed) {
  std::unique_lock<std::mutex> hold(lock_);
  while (typed.empty()) {
    came_.wait(hold, [this] { return closed_ || !presses_.empty() || !tasks_.empty(); });
    const std::vector<Task> tasks = take_locked(typed);
    // Tasks go first: the move stays queued, and the next round finds it at once.
    if (typed.empty() && tasks.empty() && !presses_.empty()) {
      // Every key before the move is read: the program moves.
      const HistoryMove move = presses_.front().move;
      presses_.pop_front();
      throw move;
    }
    if (tasks.empty()) continue;
    hold.unlock();
    for (const Task& task : tasks) task();
    hold.lock();
  }
}

}  // namespace vf
