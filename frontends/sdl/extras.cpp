/*
 * Keeps the state of what the window lays over the program's picture, and paints it. Mouse events
 * are first brought from window points to screen pixels, so the press held in mouse_ and the boxes
 * made from it share the screen's coordinates. The painting reads the stored state without
 * changing it: boxes first, then the message, then the help card, so that a later one covers an
 * earlier one. Time comes in as an argument, and no clock is read here.
 */
#include "frontends/sdl/extras.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "frontends/help_card.h"
#include "frontends/message_lines.h"
#include "frontends/sdl/overlay.h"
#include "frontends/sdl/title.h"

namespace vf {
namespace {

constexpr auto kMessageTime = std::chrono::seconds(3);

constexpr SDL_Color kBacking{0, 0, 0, 205};
constexpr SDL_Color kHeading{85, 255, 255, 255};
constexpr SDL_Color kKeys{255, 255, 85, 255};
constexpr SDL_Color kText{235, 235, 235, 255};
constexpr SDL_Color kWhite{255, 255, 255, 255};
constexpr SDL_Color kBlack{0, 0, 0, 255};

// The height of a line of overlay text for an output of that height: legible in a 480-row
// window, in proportion above it.
float text_size(int output_h) {
  // The floor of 13 holds up to 390 rows; 480 rows give 16 and 1080 give 36.
  return std::max(13.0f, static_cast<float>(output_h) / 30.0f);
}

// The screen pixel under window point (x, y).
void to_screen(int x, int y, int window_w, int window_h, int output_w, int output_h,
               const Area& area, int screen_w, int screen_h, int& sx, int& sy) {
  // The half aims at the middle of the window point. In a window 640 wide on an output 1280 wide,
  // x = 100 becomes 201; with the area at 0, 1280 wide and showing 320 columns, that is 50.25, so
  // column 50.
  const double ox = (x + 0.5) * output_w / std::max(1, window_w);
  const double oy = (y + 0.5) * output_h / std::max(1, window_h);
  // Rounded down, not toward zero: a cast alone would turn -0.5 into column 0, and a press just
  // left of the picture would count as on it.
  sx = static_cast<int>(std::floor((ox - area.x) * screen_w / std::max(1, area.w)));
  sy = static_cast<int>(std::floor((oy - area.y) * screen_h / std::max(1, area.h)));
}

void draw_card(Overlay& overlay, const std::vector<HelpLine>& lines, int output_w, int output_h) {
  float size = text_size(output_h);
  // Lines without keys are headings, drawn from the left edge across both columns, so they widen
  // neither.
  const auto widths = [&](float s, float& keys_w, float& what_w) {
    keys_w = what_w = 0;
    for (const HelpLine& l : lines) {
      if (l.keys.empty()) continue;
      keys_w = std::max(keys_w, Overlay::text_width(l.keys, s));
      what_w = std::max(what_w, Overlay::text_width(l.what, s));
    }
  };
  float keys_w, what_w;
  widths(size, keys_w, what_w);
  // Smaller text where the card would not fit across or down.
  const float pad = size, gap = size;
  const float line_h = size * 1.25f;
  const float wide = keys_w + gap + what_w + 2 * pad;
  const float high = static_cast<float>(lines.size()) * line_h + 2 * pad;
  // The margin leaves 4% of the output free. A card 800 wide on an output of 640 gets 614.4 / 800
  // = 0.768, unless its height asks for less.
  const float shrink = std::min({1.0f, output_w * 0.96f / wide, output_h * 0.96f / high});
  if (shrink < 1) {
    size *= shrink;
    // Measured again at the smaller size, so that the frame and the second column follow the
    // text's real widths; padding, gap and line height are only scaled.
    widths(size, keys_w, what_w);
  }
  const float p = pad * shrink, g = gap * shrink, lh = line_h * shrink;
  const float w = keys_w + g + what_w + 2 * p;
  const float h = static_cast<float>(lines.size()) * lh + 2 * p;
  const float x = std::round((output_w - w) / 2), y = std::round((output_h - h) / 2);
  overlay.fill({x, y, w, h}, kBacking);
  overlay.frame({x, y, w, h}, std::max(1.0f, size / 12), kHeading);
  float row = y + p;
  for (const HelpLine& l : lines) {
    if (l.keys.empty()) {
      overlay.text(l.what, x + p, row, size, kHeading);
    } else {
      overlay.text(l.keys, x + p, row, size, kKeys);
      overlay.text(l.what, x + p + keys_w + g, row, size, kText);
    }
    row += lh;
  }
}

void draw_message(Overlay& overlay, const std::string& text, int output_w, int output_h,
                  const Area& area) {
  const float size = text_size(output_h);
  // Wrapped to the window's width, less a margin of one line height each side.
  const float room = std::max(size, static_cast<float>(output_w) - 2 * size);
  const std::vector<std::string> lines = message_lines(
      text, room, [size](std::string_view line) { return Overlay::text_width(line, size); });
  float widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, Overlay::text_width(line, size));
  // Held to the output's width, so that x below cannot become negative even if a line is wider
  // than the room.
  const float w = std::min(widest + 2 * size, static_cast<float>(output_w));
  const float line_h = size * 1.4f;
  const float h = line_h * static_cast<float>(lines.size()) + size * 0.4f;
  const float x = std::round((output_w - w) / 2);
  // Near the bottom of the picture, above the screen's own help line.
  const float bottom = static_cast<float>(std::min(output_h, area.y + area.h));
  // Raised from the bottom by 8% of the area's height; a message too tall for that starts at row
  // 0, which keeps its first line in view.
  const float y = std::round(std::max(0.0f, bottom - h - area.h * 0.08f));
  overlay.fill({x, y, w, h}, kBacking);
  float row = y + size * 0.4f;
  for (const std::string& line : lines) {
    overlay.text(line, x + size, row, size, kWhite);
    row += line_h;
  }
}

}  // namespace

bool WindowExtras::set_place(const Place& place) {
  // Stored even when the title stays the same: the mouse, the drag's preview and the help card all
  // read it.
  place_ = place;
  std::string title = window_title(place);
  if (title == title_) return false;
  title_ = std::move(title);
  return true;
}

void WindowExtras::show_message(const std::string& text, Clock::time_point now) {
  // A new message replaces the one shown and gets the full time; an empty text removes it.
  message_ = text;
  message_end_ = now + kMessageTime;
}

bool WindowExtras::expire(Clock::time_point now) {
  // The end itself counts as expired, so a call made exactly at deadline() clears the message.
  if (message_.empty() || now < message_end_) return false;
  message_.clear();
  return true;
}

std::optional<WindowExtras::Clock::time_point> WindowExtras::deadline() const {
  if (message_.empty()) return std::nullopt;
  return message_end_;
}

bool WindowExtras::mouse(const SDL_Event& event, int window_w, int window_h, int output_w,
                         int output_h, const Area& area, int screen_w, int screen_h,
                         Gesture& gesture) {
  int x = 0, y = 0;
  const auto at = [&](int wx, int wy) {
    to_screen(wx, wy, window_w, window_h, output_w, output_h, area, screen_w, screen_h, x, y);
  };
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button != SDL_BUTTON_LEFT) return false;
      at(event.button.x, event.button.y);
      // A refused press leaves mouse_ unpressed, so the motions and the release that follow it are
      // ignored.
      return mouse_.press(place_, x, y);
    case SDL_MOUSEMOTION:
      if (!mouse_.pressed()) return false;
      at(event.motion.x, event.motion.y);
      mouse_.motion(x, y);
      return true;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT || !mouse_.pressed()) return false;
      at(event.button.x, event.button.y);
      // The release also ends the preview, so the window must be drawn again even if no key comes
      // of it.
      gesture = mouse_.release(place_, x, y);
      return true;
    case SDL_MOUSEWHEEL: {
      // SDL gives the opposite sign when the direction is flipped; negating it makes a positive
      // count mean away from the user in both cases.
      const int notches =
          event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
      // The result is false because the overlay is unchanged, yet a gesture was made: the caller
      // must look at its kind, not at the result. A sideways turn has y = 0 and types no keys.
      gesture.kind = Gesture::Kind::wheel;
      gesture.notches = notches;
      return false;
    }
    default:
      return false;
  }
}

void WindowExtras::draw(SDL_Renderer* renderer, int output_w, int output_h, const Area& area,
                        int screen_w, int screen_h) const {
  Overlay overlay(renderer);
  // The screen's zoom box, and the box a drag would give, each white edged in black: clear on
  // any picture.
  const auto draw_box = [&](const ScreenBox& box) {
    const BoxOverlay lines = box_overlay(box, screen_w, screen_h, area);
    const auto fill = [&](const std::vector<Area>& rects, SDL_Color colour) {
      for (const Area& r : rects)
        overlay.fill({static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w),
                      static_cast<float>(r.h)},
                     colour);
    };
    // Dark before light, so that white wins wherever the two overlap.
    fill(lines.dark, kBlack);
    fill(lines.light, kWhite);
  };
  if (screen_box_) draw_box(*screen_box_);
  // Empty until the press has moved 3 screen pixels on one axis, so a plain click shows no second
  // box.
  if (const std::optional<BoxEdges> box = mouse_.preview(place_)) draw_box({*box, 1});
  if (!message_.empty()) draw_message(overlay, message_, output_w, output_h, area);
  if (help_) draw_card(overlay, help_card(place_), output_w, output_h);
}

}  // namespace vf
