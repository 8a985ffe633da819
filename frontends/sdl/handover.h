// What passes between the window's two threads. The program (the screens) runs on a thread of its
// own, drawing into the page and reading keys; the main thread takes in the window's events and
// presents the screen. The main thread never reads the page: the program thread hands it over as
// a copy, and the main thread hands key presses and the window's closing to the program thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "dos/backend.h"
#include "frontends/box_overlay.h"
#include "frontends/key_codes.h"

namespace vf {

// Copies of the screen, from the program thread to the main thread. The copy is made by the
// program thread, into a buffer that then changes hands by a swap under a lock: the program never
// waits for the main thread's presenting, and the main thread never reads the page. How often the
// program offers a copy is its own choice (the window's kbhit does it every few milliseconds).
class FrameHandover {
 public:
  // Program thread. Copies `page` for the main thread, in place of a copy still waiting. A
  // `prompt` copy (the program's answer to a key, or the screen it waits on) is to be shown at
  // once rather than at the next frame's time; it stays prompt when a later copy replaces it.
  // `box` is the zoom box on that page, if any: it goes with the copy, so that the window draws
  // its box over the frame that shows the screen's.
  void offer(const std::vector<std::uint8_t>& page, bool prompt,
             std::optional<ScreenBox> box = std::nullopt);
  // Main thread. True when a copy waits to be taken; prompt() when it is to be shown at once.
  bool waiting() const { return waiting_.load(std::memory_order_acquire); }
  bool prompt() const { return prompt_.load(std::memory_order_acquire); }
  // Main thread. Swaps the waiting copy into `frame` (whose old contents come back as the buffer of
  // a later copy), and its zoom box into `box`; false, and both unchanged, when none waits.
  bool take(std::vector<std::uint8_t>& frame, std::optional<ScreenBox>& box);
  bool take(std::vector<std::uint8_t>& frame) {
    std::optional<ScreenBox> box;
    return take(frame, box);
  }

 private:
  std::mutex lock_;
  std::vector<std::uint8_t> copy_;
  std::optional<ScreenBox> box_;
  std::atomic<bool> waiting_{false};
  std::atomic<bool> prompt_{false};
};

// Key presses, the window's closing and work for the program's state, from the main thread to the
// program thread.
class KeyHandover {
 public:
  using Task = std::function<void()>;

  // Main thread. The codes of one key press, kept together; dropped when kTypeAhead codes wait
  // already.
  void type(const std::vector<std::uint8_t>& codes);
  // Main thread. A move through the history (Alt+Left, Alt+Right), in its place among the key
  // presses: it reaches the program at a wait with every key typed before it read.
  void move(const HistoryMove& move);
  // Main thread. The window was closed: the program must end.
  void close();
  // Main thread. Work that uses the program's state (a poster of the picture on the screen), done
  // on the program thread at its next take or in its wait for a key.
  void ask(Task task);

  // Program thread. True when presses, tasks or the closing came since the last take: one load,
  // for every look at the keys.
  bool news() const { return news_.load(std::memory_order_acquire); }
  // Program thread. Appends the presses that came to `typed`, each press whole or, when `typed`
  // would then hold more than kTypeAhead codes, not at all, up to the first move, which waits for
  // the program's wait; does the tasks that came; throws ProgramEnd{0} when the window was
  // closed.
  void take(std::deque<std::uint8_t>& typed);
  // Program thread. Sleeps until `typed` has a code, doing the tasks that come meanwhile, or
  // throws ProgramEnd{0} when the window is closed, or throws the move that comes before any
  // key.
  void wait(std::deque<std::uint8_t>& typed);

 private:
  // A key press, or a move through the history (no codes).
  struct Press {
    std::vector<std::uint8_t> codes;
    HistoryMove move;
  };
  std::vector<Task> take_locked(std::deque<std::uint8_t>& typed);

  std::mutex lock_;
  std::condition_variable came_;
  std::deque<Press> presses_;
  std::size_t codes_ = 0;  // codes in presses_
  std::vector<Task> tasks_;
  bool closed_ = false;
  std::atomic<bool> news_{false};
};

}  // namespace vf
