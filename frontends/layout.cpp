#include "frontends/layout.h"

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

int fitting_scale(int scale, int usable_w, int usable_h, int screen_w, int screen_h) {
  if (usable_w < screen_w || usable_h < screen_h) return 0;
  const int fits = whole_factor(usable_w, usable_h, screen_w, screen_h);
  return scale <= 0 ? fits : std::min(scale, fits);
}

Size initial_window_size(int scale, int usable_w, int usable_h, int screen_w, int screen_h) {
  const int factor = fitting_scale(scale, usable_w, usable_h, screen_w, screen_h);
  if (factor <= 0) return fit(usable_w, usable_h, screen_w, screen_h);
  // No side beyond what X servers and textures allow, whatever the desktop claims.
  const int largest = std::max(1, kLargestSide / std::max(screen_w, screen_h));
  const int f = std::min(factor, largest);
  return {screen_w * f, screen_h * f};
}

}  // namespace vf
