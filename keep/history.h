// The history of a run: its stops, and where going back or forward leads. A stop is a point where
// the program waited for a key with a picture to look at (a show picture at its key wait, an
// explorer's drawn view with no box open, an explorer's accepted box waiting for Space). The run
// is deterministic, so a stop is the run's own recording up to that moment: reaching it again
// means running the program again on those items, from the last screen start before it that
// the run can begin at (a snapshot), without showing anything, and then showing the result.
//
// This is the pure bookkeeping: which stops there are, which one the program is at, which branch
// is the path taken. It runs nothing; keep/run_history does that, for the window and the page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace vf {

// A point of the run: how many items of its recording came before it, and how many blocking
// reads the program had begun by then (the one at the point counted).
struct RunPoint {
  std::size_t items = 0;
  std::uint64_t reads = 0;
  bool operator==(const RunPoint&) const = default;
};

struct Stop {
  RunPoint point;
  std::size_t snapshot = 0;  // the last snapshot taken before it
};

// What running the program again to a stop takes: the snapshot to begin at and the stop.
struct Replay {
  std::size_t snapshot = 0;
  std::size_t stop = 0;
};

class History {
 public:
  // A screen starts at `point`, from where the run can be taken up (the snapshot's own state is
  // kept by the caller, at the index returned).
  std::size_t add_snapshot(const RunPoint& point);
  // The program waits at a stop: a new one (appended, and the program is at it), or, with
  // `same` set, the stop the program is at still (nothing was drawn since).
  void reach(const RunPoint& point, bool same);
  // The program waits elsewhere (the menu, the zoom box, a name entry, after a capture).
  void leave();
  // A key was typed or a reading recorded after the program came to a stop by going back or
  // forward: the path goes on from there, and the stops and snapshots after it are dropped.
  void branch();

  // Where a move leads from here: `delta` stops on from the one the program is at (from
  // elsewhere, back leads to the last stop reached), or stop `to` itself when it is 0 or more.
  // Nothing when there is no such stop, or it is the stop the program is at.
  std::optional<Replay> move(int delta, long long to = -1) const;
  // The program is at stop `index` again (after running to it).
  void arrive(std::size_t index);

  const std::vector<Stop>& stops() const { return stops_; }
  const std::vector<RunPoint>& snapshots() const { return snapshots_; }
  // The stop the program waits at, if it does.
  std::optional<std::size_t> at() const { return at_; }
  // True when the program came to its stop by going back or forward, so that the next key
  // starts a new branch.
  bool moved() const { return moved_; }

 private:
  std::vector<Stop> stops_;
  std::vector<RunPoint> snapshots_;
  std::optional<std::size_t> at_;
  std::optional<std::size_t> last_;  // the last stop the program waited at
  bool moved_ = false;
};

}  // namespace vf
