// Screenshots: the screen as an indexed PNG with the 16-colour palette, each pixel's value its
// colour number.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace vf {

// RGB of colour n in the default palette (the levels 0x00, 0x40, 0xC0, 0xFF).
struct Rgb {
  std::uint8_t r, g, b;
};
Rgb palette_rgb(int colour);

// RGB of a 6-bit EGA colour code: bits 2, 1, 0 are red, green, blue at two-thirds intensity,
// bits 5, 4, 3 the same at one-third; a two-thirds bit alone gives 0xC0, a one-third bit alone
// 0x40, both 0xFF.
Rgb ega_rgb(int code);

// STEM-YYYYMMDD-HHMMSS.png for the local time t: the names of the window's screenshots and
// posters.
std::string dated_png_name(const std::string& stem, std::time_t t);

// Writes `pixels` (width x height colour numbers) to `path`, replacing the file there once the
// new one is complete; false and the system's reason on failure, with what was at the path
// left as it was.
bool write_screenshot_png(const std::string& path, const std::vector<std::uint8_t>& pixels,
                          int width, int height, std::string& error);

// The same under a name that replaces nothing: `path` if no file has it, else the first free
// one of path-2, path-3, ... (the number before the extension). `path` becomes the name
// written.
bool write_new_screenshot_png(std::string& path, const std::vector<std::uint8_t>& pixels, int width,
                              int height, std::string& error);

}  // namespace vf
