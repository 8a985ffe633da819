// Where the program is: the screens say so through report_place, and the back-end may use it
// (the window's title, its help card, what the mouse may do). Nothing here touches the screen or
// the keyboard, so the pictures and the key tests are the same whether a back-end listens or not.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vf {

enum class PlaceKind {
  menu,
  show_picture,      // a generator of the mixed show draws or waits
  explorer_picture,  // an explorer draws its region or waits after it
  zoom_box,          // the explorer's zoom box is open and follows the keys
  after_enter,       // the box was accepted: Space draws it
  name_entry,        // the capture asks for a file name
  show_ended,        // the show's generator has ended (its picture saved, say), the picture stays:
                     // Space, Esc or Tab
};

// A zoom box, as the explorers keep it: its left, top, right and bottom edges.
struct BoxEdges {
  std::int16_t lpos = 0, tpos = 0, rpos = 0, bpos = 0;
  bool operator==(const BoxEdges&) const = default;
};

struct Place {
  PlaceKind kind = PlaceKind::menu;
  // The screen routine: the generator of the mixed show ("zap2") or the explorer ("mandel",
  // "cosh1"); empty at the menu.
  std::string routine;
  // The mixed show: the clock value the generator's seed came from (--clock with it draws the
  // same picture again).
  std::optional<std::int64_t> clock;
  // The mixed show, with the clock: the screen's size, at which the picture's name holds.
  int width = 0, height = 0;
  // The explorers: the picture's last column and row (the help line lies below), the box on the
  // screen (zoom_box, after_enter) or the one the next key opens (explorer_picture), and how far
  // one cursor key moves it across and down (PgUp and PgDn move every edge by as much).
  std::int16_t maxcol = 0, maxrow = 0;
  BoxEdges box;
  std::int16_t step_x = 0, step_y = 0;
  // The thickness of the box's outline on the screen (1, or 3 while thick lines are in force).
  std::int16_t box_thickness = 1;
  // The explorers: how far in the view is, the first view's width over this one's (1 at the
  // first view; infinite for a box of no width).
  double zoom = 1;

  bool operator==(const Place&) const = default;
};

// Tells the back-end where the program now is; remembered for current_place().
void report_place(const Place& place);
// The last place reported (the menu before any).
const Place& current_place();
// randomize() read `seconds` for a seed: a picture of the mixed show keeps it as its clock (the
// generator seeds at its entry, after the show has reported which generator it called).
void report_seed_clock(std::int64_t seconds);

// Reports `place` for as long as it lives, then the place that was current before it.
class ScopedPlace {
 public:
  explicit ScopedPlace(const Place& place);
  ~ScopedPlace();
  ScopedPlace(const ScopedPlace&) = delete;
  ScopedPlace& operator=(const ScopedPlace&) = delete;

 private:
  Place before_;
};

}  // namespace vf
