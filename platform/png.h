// Screenshots: the screen as an indexed PNG with the 16-colour palette, each pixel's value its
// colour number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vf {

// RGB of colour n in the default palette (the levels 0x00, 0x40, 0xC0, 0xFF).
struct Rgb {
  std::uint8_t r, g, b;
};
Rgb palette_rgb(int colour);

// Writes `pixels` (width x height colour numbers) to `path`; false and a reason on failure.
bool write_screenshot_png(const std::string& path, const std::vector<std::uint8_t>& pixels,
                          int width, int height, std::string& error);

}  // namespace vf
