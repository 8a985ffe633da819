// The explorer's zoom box drawn again over the shown screen, so that it can be seen on any
// picture: the screen's own box is a thin exclusive-or outline, lost on speckled colours and
// gone once the box reaches past the screen. The overlay lays a light line at least two output
// pixels wide exactly over the outline's pixels, edged in dark on both sides, and where the box
// reaches past a side of the screen it marks that side with a dashed line along the part of the
// border the box spans (at least one dash, also for a box wholly off the screen).
//
// Pure arithmetic in output pixels (the window's, the page's canvas), for any whole or shrunk
// scale, so that every front-end draws the same box and it is tested without a display. A
// front-end fills the dark rectangles first and the light ones over them; nothing of this
// reaches the screen itself.
#pragma once

#include <optional>
#include <vector>

#include "dos/place.h"
#include "frontends/layout.h"

namespace vf {

// The zoom box as the screen shows it: the explorer's edges (in either order, as rectangle
// takes them) and the outline's thickness in screen pixels (1, or 3 while thick lines are in
// force), centred on the edges.
struct ScreenBox {
  BoxEdges edges;
  int thickness = 1;
  bool operator==(const ScreenBox&) const = default;
};

// The box the screen shows at `place`: the zoom box while it is open or accepted, else none.
std::optional<ScreenBox> box_on_screen(const Place& place);

// Rectangles of the output to fill: all of `dark`, then all of `light` over them.
struct BoxOverlay {
  std::vector<Area> dark, light;
  bool operator==(const BoxOverlay&) const = default;
};

// The light line's least width and a mark's dashes, in output pixels.
inline constexpr int kBoxLineWidth = 2;
inline constexpr int kBoxDash = 6, kBoxDashGap = 4;

// The overlay of `box` on a screen of screen_w x screen_h shown at `area` of the output: enlarged
// (output column x shows screen column (x - area.x) * screen_w / area.w, rounded down; rows
// likewise) or shrunk by a box filter (output column x shows the screen columns from that one up
// to the next output column's). Everything lies within `area`.
BoxOverlay box_overlay(const ScreenBox& box, int screen_w, int screen_h, const Area& area);

}  // namespace vf
