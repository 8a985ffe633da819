// The mouse (or a finger) over an explorer's picture, turned into the keys that do the same: a drag
// frames a box, and the cursor and page keys that bring the zoom box nearest to it are typed; the
// wheel types PgDn and PgUp; a click inside the open box types Enter, a click after Enter types
// Space. What is drawn is then exactly what those keys draw. Pure arithmetic on the place the
// program reported, in the screen's pixels, so it can be tested without a display.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "dos/place.h"

namespace vf {

// Key presses that move the zoom box: cursor keys across (+: Right) and down (+: Down), page
// keys (+: PgUp, which grows the box by one step on every side).
struct BoxMoves {
  int across = 0, down = 0, grow = 0;
  bool operator==(const BoxMoves&) const = default;
};

// The moves that bring the box `from` nearest to `wanted` (the sum of the squared distances of
// the four edges is least; a tie goes to fewer keys), never to a box less than one step wide or
// high. step_x and step_y are one key's move across and down.
BoxMoves nearest_moves(const BoxEdges& from, int step_x, int step_y, const BoxEdges& wanted);
// The box after those moves (edges as plain integers, without the screen's 16-bit wrap).
BoxEdges moved_box(const BoxEdges& from, int step_x, int step_y, const BoxMoves& moves);

// A rectangle between two corners given in any order, within the picture (0, 0)-(maxcol, maxrow).
BoxEdges framed(const Place& place, int x0, int y0, int x1, int y1);

// The keys of a drag framing `dragged`: the zoom box opened if it is not (its opening key is the
// first code of the first extended key, or a Space when no key moves it) and moved nearest to
// it. Nothing where there is no box to move.
std::vector<std::uint8_t> drag_keys(const Place& place, const BoxEdges& dragged);
// The box a drag framing `dragged` would give (for showing it while the mouse moves).
std::optional<BoxEdges> drag_result(const Place& place, const BoxEdges& dragged);
// The keys of a left click at (x, y): Enter inside the open box, Space after Enter, else none.
std::vector<std::uint8_t> click_keys(const Place& place, int x, int y);
// The keys of the wheel turned by `notches` (positive: away from the user, zooming in): PgDn
// per notch, PgUp per notch back; the box opens with the first. None after Enter.
std::vector<std::uint8_t> wheel_keys(const Place& place, int notches);

// What the mouse did, in the screen's pixels. It becomes keys only when the program has read every
// key before it (gesture_keys, with the place as it then is): the keys depend on where those
// earlier keys leave the zoom box.
struct Gesture {
  enum class Kind { none, drag, click, wheel };
  Kind kind = Kind::none;
  BoxEdges framed;   // drag: the rectangle, within the picture
  int x = 0, y = 0;  // click
  int notches = 0;   // wheel
  bool operator==(const Gesture&) const = default;
};
std::vector<std::uint8_t> gesture_keys(const Place& place, const Gesture& gesture);

// Gestures on their way to the program: each becomes keys from the place the program is at
// when it waits with every key before it read, and a long one is typed a keyboard buffer at a
// time (each part in a wait of its own).
// Takes the first whole keys of `codes`, at most `room` codes (an extended key's 0 and its scan
// code stay together).
std::vector<std::uint8_t> take_whole_keys(std::deque<std::uint8_t>& codes, std::size_t room);

class GestureKeys {
 public:
  void add(const Gesture& gesture);
  bool pending() const { return !gestures_.empty() || !codes_.empty(); }
  // The next whole keys, at most `room` codes (an extended key's 0 and scan code stay
  // together), for a program that waits at `place` with every earlier key read.
  std::vector<std::uint8_t> next(const Place& place, std::size_t room);

 private:
  std::deque<Gesture> gestures_;
  std::deque<std::uint8_t> codes_;  // the keys of the gesture being typed
};

// The state of a press and drag of the left button, in the screen's pixels.
class MouseZoom {
 public:
  // The left button goes down at (x, y); false where the mouse does nothing (no picture).
  bool press(const Place& place, int x, int y);
  void motion(int x, int y);
  // The button comes up at (x, y): the drag or the click it made.
  Gesture release(const Place& place, int x, int y);
  // While dragging: the box the release would give.
  std::optional<BoxEdges> preview(const Place& place) const;
  bool pressed() const { return pressed_; }
  // The press ends without a gesture (a second finger came: a pinch, not a drag).
  void cancel() { pressed_ = false; }

 private:
  bool dragging() const;

  bool pressed_ = false;
  int x0_ = 0, y0_ = 0, x_ = 0, y_ = 0;
};

}  // namespace vf
