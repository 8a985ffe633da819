#include "keep/history.h"

#include <algorithm>

namespace vf {

std::size_t History::add_snapshot(const RunPoint& point) {
  snapshots_.push_back(point);
  return snapshots_.size() - 1;
}

void History::reach(const RunPoint& point, bool same) {
  if (same && at_) return;
  // A snapshot is taken at the run's start, before anything can wait.
  const std::size_t snapshot = snapshots_.empty() ? 0 : snapshots_.size() - 1;
  stops_.push_back({point, snapshot});
  at_ = last_ = stops_.size() - 1;
}

void History::leave() {
  at_.reset();
}

void History::branch() {
  if (!moved_) return;
  moved_ = false;
  if (!last_) return;
  stops_.resize(*last_ + 1);
  // Snapshots taken after the stop belong to the path dropped: they come after it in the
  // recording (a key was read at the stop before any of them was taken).
  const std::size_t items = stops_.back().point.items;
  while (snapshots_.size() > 1 && snapshots_.back().items > items) snapshots_.pop_back();
}

std::optional<Replay> History::move(int delta, long long to) const {
  if (stops_.empty()) return std::nullopt;
  long long target;
  if (to >= 0) {
    target = to;
  } else if (at_) {
    target = static_cast<long long>(*at_) + delta;
  } else {
    // Away from every stop: back leads to the last one, forward nowhere.
    if (delta >= 0) return std::nullopt;
    target = static_cast<long long>(stops_.size()) + delta;
  }
  if (target < 0 || target >= static_cast<long long>(stops_.size())) return std::nullopt;
  const auto index = static_cast<std::size_t>(target);
  if (at_ && *at_ == index) return std::nullopt;
  return Replay{stops_[index].snapshot, index};
}

void History::arrive(std::size_t index) {
  at_ = last_ = index;
  moved_ = true;
}

}  // namespace vf
