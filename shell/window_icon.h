// The window's icon: the Mandelbrot explorer's first view, computed small by the explorer's own
// point and colour functions, in the screen's palette. The shell hands it to the window, which
// knows no explorer.
#pragma once

#include <cstdint>
#include <vector>

namespace vf {

// kWindowIconSize x kWindowIconSize pixels, row by row, as 0xAARRGGBB.
std::vector<std::uint32_t> window_icon_pixels();

}  // namespace vf
