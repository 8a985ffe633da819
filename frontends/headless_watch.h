// The headless back-end with the extras that follow a run's own time. A headless run never sleeps:
// its time is its points (kbhit calls) at the pace asked for, and a video's frames follow that
// time, a frame every pace / fps points, each showing the screen as it then stood. The autopilot,
// when asked for, types its keys at the waits where the script has none left (for one dive: the
// run ends when it is back at the first view); elsewhere the run ends there, as headless runs do.
// The video's last frame, the screen the run ends with, is main's to add.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "dos/backend.h"
#include "frontends/autopilot.h"
#include "frontends/video.h"

namespace vf {

// The headless run's default pace for a video (points a second).
inline constexpr long long kHeadlessVideoPace = 100000;

class HeadlessWatch final : public Backend {
 public:
  // `video` (may be null) gets a frame every pace / fps points; `autopilot` (may be null) types
  // at the waits. A pace of 0 is kHeadlessVideoPace.
  HeadlessWatch(VideoSink* video, long long pace, int fps, std::unique_ptr<Autopilot> autopilot);

  void poll(std::deque<std::uint8_t>& typed) override;
  void wait(std::deque<std::uint8_t>& typed) override;
  long long quiet_polls() const override;
  void skip_polls(long long n) override;

  // The run's points so far.
  long long points() const { return points_; }

 private:
  void frames_due();
  // The points at which the next frame is due.
  long long next_frame_points() const;

  VideoSink* video_;
  long long pace_;
  int fps_;
  std::unique_ptr<Autopilot> autopilot_;
  long long points_ = 0;
  long long frames_ = 0;           // frames taken at points (the first is frame 1, at pace / fps)
  std::deque<std::uint8_t> keys_;  // the autopilot's, still to type
  std::shared_ptr<const VideoFrame> frame_;  // the last frame, and the page it was taken from
  std::uint64_t frame_generation_ = 0;
};

}  // namespace vf
