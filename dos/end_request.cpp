/*
 * Holds the process's single end request: a flag the program can poll without the lock, with the
 * status and signal that go with it. Making the request also leaves a byte in a pipe, for waits on
 * descriptors, and calls the listener, for other sleeps.
 */
#include "dos/end_request.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

namespace vf {
namespace {

struct EndRequest {
  std::atomic<bool> requested{false};
  std::atomic<int> status{0};
  std::atomic<int> signal{0};
  std::mutex lock;  // the listener, and the pipe's making
  std::function<void()> listener;
  int pipe_fds[2] = {-1, -1};
};

EndRequest& the_request() {
  static EndRequest r;
  return r;
}

// The pipe whose reading end becomes readable at the request; made at first use.
void make_pipe_locked(EndRequest& r) {
#if !defined(__EMSCRIPTEN__)
  if (r.pipe_fds[0] >= 0) return;
  if (::pipe2(r.pipe_fds, O_CLOEXEC | O_NONBLOCK) != 0) r.pipe_fds[0] = r.pipe_fds[1] = -1;
#else
  (void)r;
#endif
}

}  // namespace

void request_end(int status, int signal) {
  EndRequest& r = the_request();
  std::lock_guard<std::mutex> hold(r.lock);
  if (r.requested.load()) return;
  r.status.store(status);
  r.signal.store(signal);
  r.requested.store(true);
  // Made even if nobody has asked for the descriptor yet, so a later end_request_fd() returns one
  // that is already readable.
  make_pipe_locked(r);
  if (r.pipe_fds[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(r.pipe_fds[1], &byte, 1);
  }
  // Runs with the lock held: a listener that calls back into a function here that locks would
  // deadlock.
  if (r.listener) r.listener();
}

bool end_requested() {
  return the_request().requested.load(std::memory_order_relaxed);
}

int end_status() {
  return end_requested() ? the_request().status.load() : 0;
}

int end_signal() {
  return end_requested() ? the_request().signal.load() : 0;
}

int end_request_fd() {
  EndRequest& r = the_request();
  std::lock_guard<std::mutex> hold(r.lock);
  make_pipe_locked(r);
  return r.pipe_fds[0];
}

void set_end_listener(std::function<void()> listener) {
  EndRequest& r = the_request();
  std::lock_guard<std::mutex> hold(r.lock);
  r.listener = std::move(listener);
}

void clear_end_request() {
  EndRequest& r = the_request();
  std::lock_guard<std::mutex> hold(r.lock);
  r.requested.store(false);
  r.status.store(0);
  r.signal.store(0);
  if (r.pipe_fds[0] >= 0) {
    char bytes[16];
    // Unread bytes would keep the descriptor readable in the next run; the pipe is non-blocking,
    // so the read fails once it is empty and the loop ends.
    while (::read(r.pipe_fds[0], bytes, sizeof bytes) > 0) {
    }
  }
}

}  // namespace vf
