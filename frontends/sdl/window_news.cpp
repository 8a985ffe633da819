/*
 * Passes places and messages between threads under one lock, with an atomic flag that spares the
 * reader the lock when nothing came.
 */
#include "frontends/sdl/window_news.h"

namespace vf {

void WindowNews::place(const Place& place) {
  std::lock_guard<std::mutex> hold(lock_);
  place_ = place;
  news_.store(true, std::memory_order_release);
}

void WindowNews::message(const std::string& text) {
  std::lock_guard<std::mutex> hold(lock_);
  messages_.push_back(text);
  news_.store(true, std::memory_order_release);
}

void WindowNews::set_waiting(bool waiting) {
  waiting_.store(waiting ? ++waits_ : 0, std::memory_order_release);
}

void WindowNews::take(std::optional<Place>& place, std::vector<std::string>& messages) {
  std::lock_guard<std::mutex> hold(lock_);
  place = std::move(place_);
  // A moved-from optional still holds a value; without the reset the old place would be handed
  // over again.
  place_.reset();
  messages.swap(messages_);
  messages_.clear();
  news_.store(false, std::memory_order_release);
}

}  // namespace vf
