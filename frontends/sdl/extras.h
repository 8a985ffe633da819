// What the window adds over the program's screen: the title for the place the program is in,
// the help card (F1), messages about saved files, and the mouse over the explorers, which types
// keys. All of it is drawn over the presented picture at the window's resolution, never into the
// screen, so pictures, screenshots and captures stay what the program drew.
#pragma once

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dos/place.h"
#include "frontends/box_overlay.h"
#include "frontends/layout.h"
#include "frontends/mouse_zoom.h"

namespace vf {

class WindowExtras {
 public:
  using Clock = std::chrono::steady_clock;

  // The program is now at `place`; true when the window's title changes (then title()).
  bool set_place(const Place& place);
  const std::string& title() const { return title_; }
  const Place& place() const { return place_; }
  void toggle_help() { help_ = !help_; }
  // The zoom box on the frame shown now, drawn again over it so that it is seen on any picture.
  void set_screen_box(const std::optional<ScreenBox>& box) { screen_box_ = box; }
  // A line shown for a few seconds.
  void show_message(const std::string& text, Clock::time_point now);

  // A mouse event, with the window's size and the area of its drawable (output_w x output_h)
  // that shows the screen of screen_w x screen_h: the gesture it ends, if any. True when the
  // overlay changed (the window must be drawn again).
  bool mouse(const SDL_Event& event, int window_w, int window_h, int output_w, int output_h,
             const Area& area, int screen_w, int screen_h, Gesture& gesture);

  // Drops what has expired; true when that changed the overlay.
  bool expire(Clock::time_point now);
  // When the overlay will next change by itself (a message's end), if ever.
  std::optional<Clock::time_point> deadline() const;

  // Draws the overlay over the screen shown at `area` of an output of output_w x output_h.
  void draw(SDL_Renderer* renderer, int output_w, int output_h, const Area& area, int screen_w,
            int screen_h) const;

 private:
  Place place_;
  std::string title_ = "vgafractals";
  bool help_ = false;
  std::optional<ScreenBox> screen_box_;
  std::string message_;
  Clock::time_point message_end_{};
  MouseZoom mouse_;
};

}  // namespace vf
