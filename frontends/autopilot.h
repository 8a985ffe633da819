// The explorers' autopilot: at each finished picture it types the keys that frame the most
// detailed part of the view, accepts the box and draws it, and so on until the view is about as
// deep as double precision resolves; then it goes back to the first view (Esc, and the explorer's
// menu key) and dives again. It only types ordinary keys, so a recording of it replays exactly.
// Pure: it sees the place the program reported and the screen it waits on.
#pragma once

#include <cstdint>
#include <vector>

#include "dos/place.h"

namespace vf {

// Zooms beyond this factor from the first view would draw pixels that double precision no longer
// tells apart (a few units in the last place of the coordinates across a pixel).
inline constexpr double kDeepestZoom = 4398046511104.0;  // 2^42
// Each dive step aims at a box of about this part of the picture's width.
inline constexpr int kZoomPerStep = 4;

// How detailed a part of the screen is: the number of different colours inside a box times the
// pairs of neighbouring pixels (across and down) of different colours there. Tables of sums over
// the picture, so that every box is measured at once.
class DetailMap {
 public:
  DetailMap(const std::vector<std::uint8_t>& pixels, int width, int height);
  // The colours inside the box (edges included), 0 to 16.
  int colours(const BoxEdges& box) const;
  // The changes of colour between neighbours inside the box.
  long long changes(const BoxEdges& box) const;
  long long detail(const BoxEdges& box) const { return colours(box) * changes(box); }

 private:
  // The sum of table `t` over the box; the tables are (width+1) x (height+1), each corner's
  // entry the sum over the pixels above and left of it.
  long long sum(int t, const BoxEdges& box) const;

  int width_ = 0, height_ = 0;
  std::vector<std::vector<std::int32_t>> tables_;  // 0..15: pixels of that colour; 16: changes
};

// Fewer colours than this in the most detailed box: there is nothing more to see down there.
inline constexpr int kFewestColours = 3;

class Autopilot {
 public:
  // `seed` (the clock) chooses among boxes about as detailed as the best.
  explicit Autopilot(std::uint64_t seed) : seed_(seed) {}

  // The keys to type at a wait at `place` with `pixels` (width x height) on the screen: the box's
  // keys and Enter over a picture (or in the open box), Space after Enter, Esc when the dive is
  // as deep as it goes (or the picture has no detail left) and the explorer's key at the menu
  // after that. Nothing elsewhere.
  std::vector<std::uint8_t> keys(const Place& place, const std::vector<std::uint8_t>& pixels,
                                 int width, int height);
  // Esc was typed at the end of a dive: the menu key follows at the menu.
  bool going_back() const { return menu_key_ != 0; }
  // Back at the first view after a dive (the menu key typed): how many times so far.
  int dives() const { return dives_; }
  // The zoom of the view now being drawn, from where the autopilot began.
  double zoom() const { return zoom_; }

 private:
  std::vector<std::uint8_t> dive(const Place& place, const std::vector<std::uint8_t>& pixels,
                                 int width, int height);
  std::vector<std::uint8_t> go_back(const Place& place);

  std::uint64_t seed_;
  std::uint64_t steps_ = 0;  // boxes chosen, for the choices among equals
  double zoom_ = 1;
  std::uint8_t menu_key_ = 0;  // the explorer to go back to, once Esc was typed
  int dives_ = 0;
};

}  // namespace vf
