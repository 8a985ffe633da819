/*
 * Shrinks by counting: for each output row it tallies how many pixels of each of the 16 colour
 * numbers fall in each output column, then mixes the palette by those counts. A column map built
 * once from first_covered() spares a division per pixel, and the rows are cut by the same
 * function.
 */
#include "frontends/shrink.h"

#include <algorithm>
#include <vector>

namespace vf {

int first_covered(int x, int out, int size) {
  // Widened so that x * size cannot overflow, then rounded down: 640 columns shown in 400 give 1,
  // 3 and 4 for x = 1, 2 and 3, so column 1 covers two screen columns and column 2 one.
  return static_cast<int>(std::int64_t{x} * size / out);
}

void shrink_box(const std::uint8_t* pixels, int w, int h, const std::uint32_t palette[16],
                std::uint32_t* out, int out_w, int out_h, int pitch) {
  // Per output row: how many screen pixels of each colour each output column covers.
  std::vector<std::uint32_t> counts(static_cast<std::size_t>(out_w) * 16);
  std::vector<int> column_of(static_cast<std::size_t>(w));
  for (int x = 0; x < out_w; ++x) {
    const int last = std::max(first_covered(x, out_w, w) + 1, first_covered(x + 1, out_w, w));
    for (int c = first_covered(x, out_w, w); c < std::min(last, w); ++c)
      column_of[static_cast<std::size_t>(c)] = x;
  }
  for (int y = 0; y < out_h; ++y) {
    std::fill(counts.begin(), counts.end(), 0u);
    const int top = first_covered(y, out_h, h);
    const int bottom = std::min(h, std::max(top + 1, first_covered(y + 1, out_h, h)));
    for (int r = top; r < bottom; ++r) {
      const std::uint8_t* row = pixels + static_cast<std::size_t>(r) * w;
      for (int c = 0; c < w; ++c)
        ++counts[static_cast<std::size_t>(column_of[static_cast<std::size_t>(c)]) * 16 +
                 (row[c] & 15)];
    }
    std::uint32_t* to = out + static_cast<std::size_t>(y) * pitch;
    for (int x = 0; x < out_w; ++x) {
      const std::uint32_t* n = &counts[static_cast<std::size_t>(x) * 16];
      std::uint64_t r = 0, g = 0, b = 0, total = 0;
      for (int c = 0; c < 16; ++c) {
        if (n[c] == 0) continue;
        r += std::uint64_t{n[c]} * (palette[c] >> 16 & 0xFF);
        g += std::uint64_t{n[c]} * (palette[c] >> 8 & 0xFF);
        b += std::uint64_t{n[c]} * (palette[c] & 0xFF);
        total += n[c];
      }
      if (total == 0) total = 1;
      // Rounded to the nearest level.
      const auto level = [total](std::uint64_t sum) {
        // One pixel at 255 and one at 0 give (255 + 1) / 2 = 128.
        return static_cast<std::uint32_t>((sum + total / 2) / total);
      };
      to[x] = 0xFF000000u | level(r) << 16 | level(g) << 8 | level(b);
    }
  }
}

}  // namespace vf
