// Threads that stay for the whole program, so that a drawing hands them its work in microseconds
// instead of starting threads of its own. They are started when first wanted, sleep in the
// kernel between tasks (no thread spins on a core while there is nothing to do) and are joined
// when the program ends; a copy of the process made by fork starts without them and starts its
// own when it wants some.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace vf {

// One task on the threads: start() wakes up to n of them, each calling body() once; join()
// returns when every call has returned. One task runs at a time: a task started while another
// holds the threads gets none (the caller then does the work alone), so a task's body must get
// its work done with any number of threads, none included.
class ThreadTask {
 public:
  ThreadTask() = default;
  ~ThreadTask() { join(); }
  ThreadTask(const ThreadTask&) = delete;
  ThreadTask& operator=(const ThreadTask&) = delete;

  // Wakes (or starts) up to n threads for body, which must live until join(); returns how many
  // calls of body there will be.
  std::size_t start(std::size_t n, std::function<void()> body);
  // Waits for every call of the body to return. Called by the thread that started the task.
  void join();
  // Takes back the calls no thread has begun yet (a thread still waking up then makes none) and
  // waits for the others to return: for a task whose work is all taken, so that its end never
  // waits for a thread that has not even started on it. Called by the thread that started it.
  void finish();

 private:
  std::function<void()> body_;
  std::uint64_t generation_ = 0;
  bool holding_ = false;  // this task holds the threads
};

// Wakes the threads that sleep without giving them a task, for a task about to come: one is
// woken and wakes the others, and each then looks for a task for a moment (as after a task)
// before it sleeps again. Costs the caller one wake-up; does nothing while a task has the
// threads or none has been started.
void rouse_worker_threads();

// The threads started so far and not yet ended (for the tests).
std::size_t worker_threads_alive();
// Calls of a task's body that have not returned yet (for the tests): 0 when no work is running.
std::size_t worker_calls_running();
// Calls of task bodies the threads have begun since the program started (for the tests).
std::size_t worker_calls_begun();
// Ends and joins every thread, as the program's end does (the next task starts them again).
void end_worker_threads();

}  // namespace vf
