/*
 * Evaluates one point of the plane per icon pixel, with no smoothing between neighbours, and packs
 * each resulting palette colour as an opaque pixel.
 */
#include "shell/window_icon.h"

#include <complex>

#include "explorers/explorers.h"
#include "files/png.h"
#include "frontends/window_module.h"

namespace vf {

std::vector<std::uint32_t> window_icon_pixels() {
  // The first view's region, -2.7..1.7 across and -2..2 down, sampled at pixel centres.
  constexpr double kLeft = -2.7, kWidth = 4.4, kTop = -2.0, kHeight = 4.0;
  std::vector<std::uint32_t> pixels;
  pixels.reserve(kWindowIconSize * kWindowIconSize);
  for (int y = 0; y < kWindowIconSize; ++y) {
    for (int x = 0; x < kWindowIconSize; ++x) {
      // The 4.4 by 4 region fills a square, so shapes come out about a tenth narrower than in the
      // plane.
      const std::complex<double> c(kLeft + (x + 0.5) * kWidth / kWindowIconSize,
                                   kTop + (y + 0.5) * kHeight / kWindowIconSize);
      const int m = mandel_colour(mandel_point(c, 32));
      // Negative colours take entry 0; the mask wraps the rest into the 16 entries, so 17 gives 1.
      const Rgb rgb = palette_rgb(m < 0 ? 0 : m & 15);
      pixels.push_back(0xFF000000u | std::uint32_t{rgb.r} << 16 | std::uint32_t{rgb.g} << 8 |
                       rgb.b);
    }
  }
  return pixels;
}

}  // namespace vf
