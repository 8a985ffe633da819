#include "frontends/headless_watch.h"

#include <algorithm>

#include "dos/backend.h"
#include "dos/graphics.h"
#include "dos/place.h"

namespace vf {

HeadlessWatch::HeadlessWatch(VideoSink* video, long long pace, int fps,
                             std::unique_ptr<Autopilot> autopilot)
    : video_(video),
      pace_(pace > 0 ? pace : kHeadlessVideoPace),
      fps_(std::max(1, fps)),
      autopilot_(std::move(autopilot)) {}

long long HeadlessWatch::next_frame_points() const {
  // Frame n is due once points * fps >= n * pace: at ceil(n * pace / fps) points.
  const long long n = frames_ + 1;
  return (n * pace_ + fps_ - 1) / fps_;
}

void HeadlessWatch::frames_due() {
  if (!video_) return;
  long long due = 0;
  while (points_ >= next_frame_points()) {
    ++frames_;
    ++due;
  }
  if (due == 0) return;
  // A screen that has not changed since the last frame is that frame again.
  if (!frame_ || screen_generation() != frame_generation_) {
    frame_ = video_frame(screen_pixels());
    frame_generation_ = screen_generation();
  }
  video_->add(frame_, due);
}

void HeadlessWatch::poll(std::deque<std::uint8_t>&) {
  ++points_;
  frames_due();
}

long long HeadlessWatch::quiet_polls() const {
  if (!video_) return kNoLimit;
  // Up to the poll at which the next frame is due, which must be made.
  return std::max(0LL, next_frame_points() - points_ - 1);
}

void HeadlessWatch::skip_polls(long long n) {
  points_ += n;
  frames_due();
}

void HeadlessWatch::wait(std::deque<std::uint8_t>& typed) {
  if (autopilot_) {
    if (keys_.empty()) {
      // One dive, and the run ends where it began: back at the first view.
      if (autopilot_->dives() > 0 && current_place().kind == PlaceKind::explorer_picture)
        throw ProgramEnd{0};
      const std::vector<std::uint8_t> keys =
          autopilot_->keys(current_place(), screen_pixels(), screen_width(), screen_height());
      keys_.assign(keys.begin(), keys.end());
    }
    if (!keys_.empty()) {
      // A key a wait, as a user types them (an extended key's 0 and its scan code together).
      const std::size_t codes = keys_.front() == 0 && keys_.size() > 1 ? 2 : 1;
      typed.insert(typed.end(), keys_.begin(), keys_.begin() + static_cast<std::ptrdiff_t>(codes));
      keys_.erase(keys_.begin(), keys_.begin() + static_cast<std::ptrdiff_t>(codes));
      return;
    }
  }
  throw ProgramEnd{0};
}

}  // namespace vf
