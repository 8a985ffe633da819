// A run replayed to bring back a state the user has seen (going back in the history): it must
// give the same pages as quickly as it can, so the extras that follow wall time or type keys of
// their own stand aside meanwhile: the pace (no sleeping), the video (no frames), and the keys
// typed by --auto and the autopilot (none). Pixels and key tests are the same either way.
#pragma once

namespace vf {

// True while a replay is under way.
bool replaying();

// Marks a replay for as long as it lives; nests.
class ReplayScope {
 public:
  ReplayScope();
  ~ReplayScope();
  ReplayScope(const ReplayScope&) = delete;
  ReplayScope& operator=(const ReplayScope&) = delete;
};

}  // namespace vf
