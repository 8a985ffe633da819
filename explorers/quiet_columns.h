// The explorers' drawings put their pixels column by column, polling for a key at every pixel.
// While the keyboard knows those polls will report nothing, the next columns can be put at once:
// row by row across them, which on a row-major page writes each cache line once instead of once
// per column, and with the polls counted in one step. The page and the counts end as the pixel by
// pixel drawing leaves them, since no two pixels of a drawing that differ in value share a place.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "explorers/pixel_pool.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"

namespace vf {

// Puts the columns columns[k], columns[k + 1], ... of a drawing whose every column polls once per
// pixel for its `rows` pixels (from first_row down), as far as the polls known to be quiet go
// and the pool has whole columns; plot(pen, col, row, value) puts one pixel with its mirror
// images. Returns how many columns it put: 0 when the next column cannot be put this way, and
// the drawing then goes on pixel by pixel.
template <class Plot>
std::size_t draw_quiet_columns(PixelPool& pool, const std::vector<std::int16_t>& columns,
                               std::size_t k, std::int16_t first_row, std::size_t rows,
                               Plot&& plot) {
  // Columns per block: their values and their stretch of each row stay in the first-level cache.
  constexpr std::size_t kBlock = 32;
  if (rows == 0) return 0;
  const auto quiet = static_cast<std::size_t>(std::max(0LL, quiet_kbhits_ahead()));
  const std::size_t wanted = std::min({kBlock, columns.size() - k, quiet / rows});
  const std::int8_t* values[kBlock];
  std::size_t ready = 0;
  while (ready < wanted && (values[ready] = pool.column(k + ready)) != nullptr) ++ready;
  if (ready == 0) return 0;
  {
    PagePen pen;
    for (std::size_t r = 0; r < rows; ++r) {
      const auto row = static_cast<std::int16_t>(first_row + r);
      for (std::size_t j = 0; j < ready; ++j) plot(pen, columns[k + j], row, values[j][r]);
    }
  }
  skip_quiet_kbhits(static_cast<long long>(ready * rows));
  return ready;
}

}  // namespace vf
