// The threads that stay: each task gets every call it asks for, one task has the threads at a
// time, idle threads sleep, and none outlives the program's end, also in a copy of the process
// made by fork.
#include "explorers/worker_threads.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "tests/explorer_checks.h"

namespace vf {
namespace {

// The scheduler's state letter of each thread of this process but the calling one ('S' sleeping,
// 'R' running, ...).
std::string other_threads_states() {
  std::string states;
  const std::string self = std::to_string(gettid());
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] == '.' || self == e->d_name) continue;
      std::ifstream stat(std::string("/proc/self/task/") + e->d_name + "/stat");
      std::string line;
      std::getline(stat, line);
      const auto close = line.rfind(')');  // the name in parentheses may hold spaces
      if (close != std::string::npos && close + 2 < line.size()) states += line[close + 2];
    }
    closedir(d);
  }
  return states;
}

// How many times each thread of this process but the calling one has given up its core (slept),
// by thread id.
std::map<std::string, long long> other_threads_sleeps() {
  std::map<std::string, long long> sleeps;
  const std::string self = std::to_string(gettid());
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] == '.' || self == e->d_name) continue;
      std::ifstream status(std::string("/proc/self/task/") + e->d_name + "/status");
      for (std::string line; std::getline(status, line);)
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
          sleeps[e->d_name] = std::stoll(line.substr(24));
    }
    closedir(d);
  }
  return sleeps;
}

// Waits until every thread of this process but the calling one sleeps; returns their states.
std::string other_threads_asleep() {
  std::string states;
  for (int wait = 0; wait < 2000; ++wait) {
    states = other_threads_states();
    if (states.find_first_not_of("S") == std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return states;
}

// Runs a task of n calls and returns how many calls there were.
int calls_of_task(std::size_t n) {
  std::atomic<int> calls{0};
  ThreadTask task;
  task.start(n, [&] { ++calls; });
  task.join();
  return calls.load();
}

TEST(WorkerThreads, EachTaskGetsEveryCallAndTheThreadsStay) {
  end_worker_threads();
  for (const std::size_t n : {1, 3, 16}) EXPECT_EQ(calls_of_task(n), static_cast<int>(n)) << n;
  EXPECT_EQ(worker_threads_alive(), 16u);
  const int after_largest = test::threads_now();
  for (const std::size_t n : {8, 2, 16}) EXPECT_EQ(calls_of_task(n), static_cast<int>(n)) << n;
  EXPECT_EQ(test::threads_now(), after_largest);  // the tasks after the largest started none
  EXPECT_EQ(worker_threads_alive(), 16u);
  EXPECT_EQ(worker_calls_running(), 0u);
  ThreadTask none;
  EXPECT_EQ(none.start(0, [] {}), 0u);
}

// While one task has the threads, another gets none and its caller does the work alone.
TEST(WorkerThreads, OneTaskAtATime) {
  std::atomic<bool> release{false};
  std::atomic<int> first_calls{0};
  ThreadTask first;
  ASSERT_EQ(first.start(2,
                        [&] {
                          ++first_calls;
                          while (!release.load())
                            std::this_thread::sleep_for(std::chrono::milliseconds(1));
                        }),
            2u);
  ThreadTask second;
  EXPECT_EQ(second.start(2, [] { ADD_FAILURE() << "the second task ran on the threads"; }), 0u);
  second.join();
  release = true;
  first.join();
  EXPECT_EQ(first_calls.load(), 2);
  EXPECT_EQ(calls_of_task(2), 2);  // free again
}

// finish() takes back the calls no thread has begun and waits for the others: when it returns
// no call is running, none begins later, and the calls made are at most those asked, the
// caller's own work included in whatever share. One call is held until another thread lets it
// go, so that finish() may meet a call running.
TEST(WorkerThreads, FinishWaitsForTheCallsBegunAndTakesBackTheRest) {
  EXPECT_EQ(calls_of_task(8), 8);  // the threads are there
  for (int round = 0; round < 20; ++round) {
    std::atomic<int> calls{0};
    std::atomic<bool> release{false};
    ThreadTask task;
    ASSERT_EQ(task.start(8,
                         [&] {
                           if (++calls == 1)
                             while (!release.load()) std::this_thread::yield();
                         }),
              8u);
    while (calls.load() == 0) std::this_thread::yield();  // a call is running
    std::thread releaser([&] { release = true; });
    task.finish();
    releaser.join();
    EXPECT_EQ(worker_calls_running(), 0u);
    const int made = calls.load();
    EXPECT_GE(made, 1);
    EXPECT_LE(made, 8);
    EXPECT_EQ(calls_of_task(8), 8);  // the threads are free again
    EXPECT_EQ(calls.load(), made);   // and no call of the finished task came later
  }
}

// Between tasks the threads sleep: none is running or waiting for a core.
TEST(WorkerThreads, IdleThreadsSleep) {
  EXPECT_EQ(calls_of_task(8), 8);
  const std::string states = other_threads_asleep();
  EXPECT_GE(states.size(), 8u);
  EXPECT_EQ(states.find_first_not_of("S"), std::string::npos) << states;
}

// Rousing wakes every sleeping thread (each sleeps again, so each has slept once more: at least
// as many threads as there are workers, since a sanitizer may have a thread of its own) and gives
// them no call; the next task gets all of its calls. Without threads it starts none, and while a
// task has the threads it leaves them to it.
TEST(WorkerThreads, RousingWakesEveryThreadWithoutACall) {
  end_worker_threads();
  rouse_worker_threads();
  EXPECT_EQ(worker_threads_alive(), 0u);
  EXPECT_EQ(calls_of_task(8), 8);
  ASSERT_EQ(worker_threads_alive(), 8u);
  for (int round = 0; round < 3; ++round) {
    ASSERT_EQ(other_threads_asleep().find_first_not_of("S"), std::string::npos);
    const std::size_t begun = worker_calls_begun();
    const std::map<std::string, long long> before = other_threads_sleeps();
    ASSERT_GE(before.size(), 8u);
    rouse_worker_threads();
    const auto slept_again = [&] {
      const std::map<std::string, long long> now = other_threads_sleeps();
      std::size_t threads = 0;
      for (const auto& [thread, sleeps] : before)
        threads += now.contains(thread) && now.at(thread) > sleeps;
      return threads;
    };
    std::size_t woken = slept_again();
    for (int wait = 0; wait < 2000 && woken < 8; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      woken = slept_again();
    }
    EXPECT_GE(woken, 8u) << round;
    EXPECT_EQ(other_threads_asleep().find_first_not_of("S"), std::string::npos);
    EXPECT_EQ(worker_calls_begun(), begun);
    EXPECT_EQ(worker_calls_running(), 0u);
    EXPECT_EQ(calls_of_task(8), 8);
  }
  std::atomic<bool> release{false};
  std::atomic<int> calls{0};
  ThreadTask task;
  ASSERT_EQ(task.start(8,
                       [&] {
                         ++calls;
                         while (!release.load()) std::this_thread::yield();
                       }),
            8u);
  rouse_worker_threads();
  release = true;
  task.join();
  EXPECT_EQ(calls.load(), 8);
  EXPECT_EQ(calls_of_task(8), 8);
}

// The program's end joins every thread; a later task starts them again.
TEST(WorkerThreads, EndJoinsEveryThread) {
  EXPECT_EQ(calls_of_task(6), 6);
  end_worker_threads();
  EXPECT_EQ(worker_threads_alive(), 0u);
  const int alone = test::threads_now();
  EXPECT_EQ(calls_of_task(6), 6);
  EXPECT_GE(test::threads_now(), alone + 6);
  end_worker_threads();
  EXPECT_EQ(test::threads_settled_at(alone), alone);
}

// A copy made by fork has none of the threads: its tasks start threads of its own, and its exit
// joins them (a thread left running would keep the exit from finishing).
TEST(WorkerThreads, ForkedCopyStartsItsOwnAndEnds) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "ThreadSanitizer cannot start threads in a copy of a process with threads";
#endif
  EXPECT_EQ(calls_of_task(4), 4);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int alone = test::threads_now();
    const bool none_inherited = worker_threads_alive() == 0;
    const bool ran = calls_of_task(4) == 4 && test::threads_now() == alone + 4;
    std::exit(none_inherited && ran ? 0 : 1);  // the exit handler joins the four
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(calls_of_task(4), 4);  // the parent's threads are as they were
}

}  // namespace
}  // namespace vf
