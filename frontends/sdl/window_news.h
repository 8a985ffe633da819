// What the program tells the window besides its pictures: where it is (for the title, the help
// card and the mouse) and the messages to show, handed from the thread that runs the program to
// the one that draws the window. Places replace each other (only the latest counts); messages
// are kept in order.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "dos/place.h"

namespace vf {

class WindowNews {
 public:
  // Program thread.
  void place(const Place& place);
  void message(const std::string& text);
  // Program thread: it waits for a key with every key typed so far read (true), or goes on
  // (false). While it waits, the place it reported last is where the next key acts.
  void set_waiting(bool waiting);

  // Main thread. True when a place or a message came since the last take: one load.
  bool news() const { return news_.load(std::memory_order_acquire); }
  // Main thread. The latest place, if one came, and the messages that came, in order.
  void take(std::optional<Place>& place, std::vector<std::string>& messages);
  // Main thread. The number of the wait the program is in (they count from 1), 0 when it is
  // not waiting: keys typed in one wait are read before the next begins.
  std::uint64_t waiting_in() const { return waiting_.load(std::memory_order_acquire); }

 private:
  std::mutex lock_;
  std::optional<Place> place_;
  std::vector<std::string> messages_;
  std::atomic<bool> news_{false};
  std::uint64_t waits_ = 0;  // program thread
  std::atomic<std::uint64_t> waiting_{0};
};

}  // namespace vf
