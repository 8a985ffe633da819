// Waiting until an atomic word changes, and waking the threads that wait on it: std::atomic's
// wait and notify, except in the page's threaded build. There the C++ library has no wait of its
// own: it polls the word with sleeps that grow to 8 ms and that no notify cuts short, so a
// worker woken for a drawing could start it milliseconds late, and the end of a drawing could
// wait as long for its last worker. The page waits on the browser's shared-memory wait instead
// (on the page's own thread, which may not sleep, the same call looks at the word until it
// changes).
#pragma once

#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>

#ifdef __EMSCRIPTEN_PTHREADS__
#include <emscripten/threading.h>
#endif

namespace vf {

// Returns once `word` no longer holds `value` (read with `order`).
template <class T>
void wait_while_equal(const std::atomic<T>& word, T value,
                      std::memory_order order = std::memory_order_seq_cst) {
#ifdef __EMSCRIPTEN_PTHREADS__
  static_assert(sizeof(T) == 4 && std::atomic<T>::is_always_lock_free);
  while (word.load(order) == value)
    emscripten_futex_wait(const_cast<std::atomic<T>*>(&word), static_cast<std::uint32_t>(value),
                          INFINITY);
#else
  word.wait(value, order);
#endif
}

// Wakes one of the threads waiting on `word`, or all of them.
template <class T>
void wake_one(std::atomic<T>& word) {
#ifdef __EMSCRIPTEN_PTHREADS__
  emscripten_futex_wake(&word, 1);
#else
  word.notify_one();
#endif
}

template <class T>
void wake_all(std::atomic<T>& word) {
#ifdef __EMSCRIPTEN_PTHREADS__
  emscripten_futex_wake(&word, INT_MAX);
#else
  word.notify_all();
#endif
}

}  // namespace vf
