#include "platform/sdl/layout.h"

#include <algorithm>
#include <cstdint>

namespace vf {
namespace {

// No window side beyond this (X servers and texture sizes have limits of this order).
constexpr int kLargestSide = 16384;

// The screen at the largest whole factor that fits width x height, or, when not even factor 1
// fits, shrunk to fit with its shape kept.
Size fit(int width, int height, int screen_w, int screen_h) {
  if (width >= screen_w && height >= screen_h) {
    const int factor = whole_factor(width, height, screen_w, screen_h);
    return {screen_w * factor, screen_h * factor};
  }
  // Compare width/screen_w with height/screen_h without rounding: cross-multiply in 64 bits.
  const std::int64_t across = std::int64_t{width} * screen_h;
  const std::int64_t down = std::int64_t{height} * screen_w;
  if (across <= down) return {std::max(1, width), std::max(1, static_cast<int>(across / screen_w))};
  return {std::max(1, static_cast<int>(down / screen_h)), std::max(1, height)};
}

}  // namespace

int whole_factor(int width, int height, int screen_w, int screen_h) {
  return std::max(1, std::min(width / screen_w, height / screen_h));
}

Area place_screen(int width, int height, int screen_w, int screen_h) {
  const Size shown = fit(width, height, screen_w, screen_h);
  return {(width - shown.w) / 2, (height - shown.h) / 2, shown.w, shown.h};
}

Size initial_window_size(int scale, int usable_w, int usable_h, int screen_w, int screen_h) {
  if (scale <= 0) return fit(usable_w, usable_h, screen_w, screen_h);
  // A factor that would make the window absurdly large is reduced to the largest that is not.
  scale = std::clamp(scale, 1, std::max(1, kLargestSide / std::max(screen_w, screen_h)));
  return {screen_w * scale, screen_h * scale};
}

}  // namespace vf
