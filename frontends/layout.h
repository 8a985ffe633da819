// Where the screen goes in the window (or the page): scaled by a whole factor (crisp pixels),
// centred, with black borders around it. Pure arithmetic, so it can be tested without a display.
#pragma once

namespace vf {

struct Area {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Area&) const = default;
};

// The largest whole factor at which a screen of screen_w x screen_h fits in width x height,
// at least 1.
int whole_factor(int width, int height, int screen_w, int screen_h);

// The rectangle of the window's drawable area (width x height) that shows the screen: the
// screen times the largest whole factor that fits, centred (the left and top borders get the
// smaller half of an odd remainder). A window smaller than the screen itself shows it shrunk
// to fit with its shape kept, rather than cut off.
Area place_screen(int width, int height, int screen_w, int screen_h);

// The window's starting size: the screen times `scale` when that fits the desktop's usable area
// (usable_w x usable_h), or, when scale is 0 or too large, the screen placed in that area as
// place_screen would place it there: the largest whole factor that fits, or shrunk to fit.
struct Size {
  int w = 0, h = 0;
  bool operator==(const Size&) const = default;
};
Size initial_window_size(int scale, int usable_w, int usable_h, int screen_w, int screen_h);

// The factor initial_window_size uses for `scale`: scale itself when it fits, else the largest
// whole factor that does; 0 when even the screen itself does not fit (it is shown shrunk).
int fitting_scale(int scale, int usable_w, int usable_h, int screen_w, int screen_h);

}  // namespace vf
