// The screen shrunk for a window or page smaller than it: every shown pixel the average colour of
// the screen pixels it covers (a box filter), so that one-pixel lines and the thin strokes of the
// text stay visible, dimmed, where sampling one pixel in each block would drop them. Pure, so it
// can be tested without a display.
#pragma once

#include <cstdint>

namespace vf {

// The first screen column (or row) that output column `x` of `out` columns covers, for a screen
// of `size` columns; column x covers first_covered(x) up to first_covered(x + 1) - 1, at least
// one column.
int first_covered(int x, int out, int size);

// Fills `out` (out_w x out_h colours 0xAARRGGBB, rows `pitch` pixels apart) from the screen's
// colour numbers (`pixels`, w x h, low four bits used) in the colours `palette`; out_w <= w and
// out_h <= h.
void shrink_box(const std::uint8_t* pixels, int w, int h, const std::uint32_t palette[16],
                std::uint32_t* out, int out_w, int out_h, int pitch);

}  // namespace vf
