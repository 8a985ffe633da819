#include "explorers/worker_threads.h"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "explorers/atomic_wait.h"

namespace vf {
namespace {

// The stack of a worker thread: enough for the pixel functions, which keep their data on the
// heap, also in the sanitizer build.
constexpr std::size_t kWorkerStack = 512 * 1024;

// The threads and the task they are offered. A task is offered by storing its generation and its
// number of calls in `offer`, then ringing `bell`; each thread takes at most one call of each
// generation, by counting the calls down in `offer`, so a call always belongs to the task it was
// counted from.
struct Team {
  std::mutex lock;  // threads, ending, and the start of threads
  std::vector<pthread_t> threads;
  bool ending = false;
  bool at_exit = false;  // the program's end joins the threads

  std::atomic<bool> held{false};  // a task has the threads
  const std::function<void()>* body = nullptr;
  std::size_t calls = 0;
  std::atomic<std::uint64_t> offer{0};      // generation << 32 | calls not yet taken
  std::atomic<std::uint32_t> bell{0};       // rung when there is something to look at
  std::atomic<std::uint32_t> running{0};    // calls not yet returned
  std::atomic<bool> stop{false};            // the threads end
  std::atomic<std::size_t> begun{0};        // calls begun, ever
  std::atomic<std::uint64_t> all_woken{0};  // the last generation whose first call woke all
  std::atomic<bool> rousing{false};         // the first thread to wake wakes all the others
  // Until when threads woken by a rouse look for the task it announced before they sleep again
  // (a time of the steady clock, as a count of its ticks).
  std::atomic<std::chrono::steady_clock::rep> roused_until{0};
};

// Never destroyed: the threads are joined at the program's end by an exit handler, and a thread
// may still look at the team while the program's other objects are being destroyed.
Team& team() {
  static Team* t = new Team;
  return *t;
}

constexpr std::uint64_t kCalls = 0xffffffffu;

// A short pause of a thread that looks at the bell again and again.
inline void spin_pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

void call_returned(Team& t) {
  if (t.running.fetch_sub(1, std::memory_order_acq_rel) == 1) wake_all(t.running);
}

bool start_thread(Team& t);

// Takes back up to `most` of the calls of task `generation` that no thread has taken, as calls
// made; returns how many.
std::uint64_t take_back(Team& t, std::uint64_t generation, std::uint64_t most) {
  std::uint64_t w = t.offer.load(std::memory_order_acquire);
  std::uint64_t taken = 0;
  while ((w >> 32) == generation && (w & kCalls) != 0) {
    taken = std::min<std::uint64_t>(w & kCalls, most);
    if (t.offer.compare_exchange_weak(w, w - taken, std::memory_order_acq_rel,
                                      std::memory_order_acquire))
      break;
    taken = 0;
  }
  if (taken > 0 &&
      t.running.fetch_sub(static_cast<std::uint32_t>(taken), std::memory_order_acq_rel) == taken)
    wake_all(t.running);
  return taken;
}

// Wakes two of the sleeping threads: each thread that takes a call of a task that wants only some
// of the threads wakes two more while calls are left, so that no more threads wake than the
// task has calls for, and the wake-ups spread as a tree.
void wake_two(Team& t) {
  wake_one(t.bell);
  wake_one(t.bell);
}

// The first call taken of a task starts the threads the task wants and has not got yet, and
// takes back the calls that no thread is left to make; then it wakes the others: all of them at
// once when the task has a call for each (a drawing's task), since each level of a tree waits
// for its threads to be scheduled, which on an idle machine costs a good part of the drawing.
void gather(Team& t, std::uint64_t generation) {
  std::size_t missing = 0, others = 0;
  {
    std::lock_guard guard(t.lock);
    while (t.threads.size() < t.calls && !t.ending && start_thread(t)) {
    }
    if (t.threads.size() < t.calls) missing = t.calls - t.threads.size();
    others = t.threads.size() - 1;
  }
  if (missing > 0) take_back(t, generation, missing);
  t.bell.fetch_add(1, std::memory_order_release);
  // (All of them, too, when one thread would be left: a task of the drawing that makes calls
  // besides its own thread's.)
  if (t.calls - missing >= others) {
    t.all_woken.store(generation, std::memory_order_relaxed);
    wake_all(t.bell);
  } else {
    wake_two(t);
  }
}

// Takes a call of the task on offer, unless this thread has had one of it: the generation taken.
void take_a_call(Team& t, std::uint64_t& taken) {
  std::uint64_t w = t.offer.load(std::memory_order_acquire);
  for (;;) {
    const std::uint64_t generation = w >> 32;
    if (generation == taken || (w & kCalls) == 0) return;
    if (t.offer.compare_exchange_weak(w, w - 1, std::memory_order_acq_rel,
                                      std::memory_order_acquire)) {
      taken = generation;
      if ((w & kCalls) == t.calls)
        gather(t, generation);
      else if ((w & kCalls) > 1 && t.all_woken.load(std::memory_order_relaxed) != generation)
        wake_two(t);
      t.begun.fetch_add(1, std::memory_order_relaxed);
      (*t.body)();
      call_returned(t);
      return;
    }
  }
}

// How long a thread that has nothing to do keeps looking for the next task before it sleeps:
// a drawing that follows another at once (the next view, a drawing cut short by a key) then
// finds its threads awake, and an idle program has none of them on a core for longer.
constexpr auto kAwake = std::chrono::microseconds(50);
// How long threads woken by a rouse look for the task: long enough for a drawing to be set up
// on a large screen (clearing the page, the parts of its points), so that the task finds them
// awake; a rouse not followed by a task costs the cores no more than this.
constexpr auto kRoused = std::chrono::microseconds(1500);

// Waits until the bell rings after `heard`: looking at it for a while, then asleep.
void wait_for_bell(Team& t, std::uint32_t heard) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point roused{Clock::duration{t.roused_until.load(std::memory_order_relaxed)}};
  const Clock::time_point until = std::max(Clock::now() + kAwake, roused);
  for (int look = 1;; ++look) {
    if (t.bell.load(std::memory_order_acquire) != heard) return;
    spin_pause();
    if (look % 64 == 0 && std::chrono::steady_clock::now() >= until) break;
  }
  wait_while_equal(t.bell, heard, std::memory_order_acquire);
}

void* worker(void*) noexcept {
  Team& t = team();
  std::uint64_t taken = 0;
  for (;;) {
    const std::uint32_t heard = t.bell.load(std::memory_order_acquire);
    if (t.stop.load(std::memory_order_acquire)) return nullptr;
    take_a_call(t, taken);
    wait_for_bell(t, heard);
    if (t.rousing.load(std::memory_order_relaxed) && t.rousing.exchange(false)) wake_all(t.bell);
  }
}

void end_at_exit() {
  end_worker_threads();
}

// Called with the lock held.
bool start_thread(Team& t) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  pthread_attr_setstacksize(&attr, kWorkerStack);  // keeps the default if refused
  pthread_t id;
  const bool started = pthread_create(&id, &attr, worker, nullptr) == 0;
  pthread_attr_destroy(&attr);
  if (!started) return false;
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  // A name that tools (top -H, a debugger, the tests) can tell the drawing's threads by.
  pthread_setname_np(id, "vf-worker");
#endif
  t.threads.push_back(id);
  if (!t.at_exit) t.at_exit = std::atexit(end_at_exit) == 0;
  return true;
}

#if !defined(__EMSCRIPTEN__)
// A copy of the process made by fork has only the thread that forked: it forgets the others
// (which it does not have) and any task they had, and starts threads of its own when it wants.
void before_fork() {
  team().lock.lock();
}
void after_fork_in_parent() {
  team().lock.unlock();
}
void after_fork_in_child() {
  Team& t = team();
  t.threads.clear();
  t.held.store(false);
  t.running.store(0);
  t.offer.store(t.offer.load() & ~kCalls);
  t.lock.unlock();
}
[[maybe_unused]] const bool fork_handlers =
    pthread_atfork(before_fork, after_fork_in_parent, after_fork_in_child) == 0;
#endif

}  // namespace

std::size_t ThreadTask::start(std::size_t n, std::function<void()> body) {
  join();
  if (n == 0) return 0;
  Team& t = team();
  if (t.held.exchange(true, std::memory_order_acq_rel)) return 0;  // another task has them
  {
    std::lock_guard guard(t.lock);
    if (t.ending || (t.threads.empty() && !start_thread(t))) {
      t.held.store(false, std::memory_order_release);
      return 0;
    }
  }
  body_ = std::move(body);
  t.body = &body_;
  t.calls = n;
  t.roused_until.store(0, std::memory_order_relaxed);  // the task a rouse announced has come
  t.running.store(static_cast<std::uint32_t>(n), std::memory_order_relaxed);
  const std::uint64_t generation = (t.offer.load(std::memory_order_relaxed) >> 32) + 1;
  generation_ = generation;
  t.offer.store(generation << 32 | n, std::memory_order_release);
  t.bell.fetch_add(1, std::memory_order_release);
  wake_one(t.bell);  // the thread that takes the first call wakes the others
  holding_ = true;
  return n;
}

// How long the thread that started a task looks for its last calls to return before it sleeps:
// a drawing's task ends with small pieces, so its end is near when its own thread is done.
constexpr auto kEndLook = std::chrono::microseconds(200);

void ThreadTask::join() {
  if (!holding_) return;
  Team& t = team();
  const auto until = std::chrono::steady_clock::now() + kEndLook;
  for (int look = 1; t.running.load(std::memory_order_acquire) != 0; ++look) {
    spin_pause();
    if (look % 64 == 0 && std::chrono::steady_clock::now() >= until) break;
  }
  for (std::uint32_t r; (r = t.running.load(std::memory_order_acquire)) != 0;)
    wait_while_equal(t.running, r, std::memory_order_acquire);
  t.body = nullptr;
  body_ = nullptr;
  holding_ = false;
  t.held.store(false, std::memory_order_release);
}

void ThreadTask::finish() {
  if (holding_) take_back(team(), generation_, kCalls);
  join();
}

void rouse_worker_threads() {
  Team& t = team();
  if (t.held.load(std::memory_order_acquire)) return;  // a task has them awake
  {
    std::lock_guard guard(t.lock);
    if (t.threads.empty()) return;
  }
  t.roused_until.store((std::chrono::steady_clock::now() + kRoused).time_since_epoch().count(),
                       std::memory_order_relaxed);
  t.rousing.store(true, std::memory_order_relaxed);
  t.bell.fetch_add(1, std::memory_order_release);
  wake_one(t.bell);
}

std::size_t worker_threads_alive() {
  Team& t = team();
  std::lock_guard guard(t.lock);
  return t.threads.size();
}

std::size_t worker_calls_running() {
  return team().running.load(std::memory_order_acquire);
}

std::size_t worker_calls_begun() {
  return team().begun.load(std::memory_order_relaxed);
}

void end_worker_threads() {
  Team& t = team();
  std::vector<pthread_t> threads;
  {
    std::lock_guard guard(t.lock);
    t.ending = true;
    threads.swap(t.threads);
  }
  t.stop.store(true, std::memory_order_release);
  t.bell.fetch_add(1, std::memory_order_release);
  wake_all(t.bell);
  for (const pthread_t id : threads) pthread_join(id, nullptr);
  std::lock_guard guard(t.lock);
  t.stop.store(false, std::memory_order_release);
  t.ending = false;
}

}  // namespace vf
