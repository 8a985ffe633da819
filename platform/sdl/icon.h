// The window's icon: the Mandelbrot explorer's first view, computed small by the explorer's own
// point and colour functions, in the screen's palette.
#pragma once

#include <cstdint>
#include <vector>

namespace vf {

inline constexpr int kIconSize = 64;

// kIconSize x kIconSize pixels, row by row, as 0xAARRGGBB.
std::vector<std::uint32_t> icon_pixels();

}  // namespace vf
