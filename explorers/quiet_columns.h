// The explorers' drawings put their pixels column by column, polling for a key at every pixel.
// While the keyboard knows those polls will report nothing, the next columns can be put at once:
// row by row across them, which on a row-major page writes each cache line once instead of once
// per column, and with the polls counted in one step. The page and the counts end as the pixel by
// pixel drawing leaves them, since no two pixels of a drawing that differ in value share a place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "explorers/pixel_pool.h"

namespace vf {

// Where a drawing puts each pixel's value besides (col, row): also at (col, row_mirror - row)
// when row_mirror >= 0, and at (col_mirror - col, row) and (col_mirror - col, row_mirror - row)
// when col_mirror >= 0 too. A negative value is not put anywhere (the pixel keeps its colour).
struct ColumnMirrors {
  int row_mirror = -1;
  int col_mirror = -1;
};

// Puts the columns columns[k], columns[k + 1], ... of a drawing whose every column polls once per
// pixel for its `rows` pixels (from first_row down), as far as the polls known to be quiet go
// and the pool has whole columns. Returns how many columns it put: 0 when the next column cannot
// be put this way, and the drawing then goes on pixel by pixel.
std::size_t draw_quiet_columns(PixelPool& pool, const std::vector<std::int16_t>& columns,
                               std::size_t k, std::int16_t first_row, std::size_t rows,
                               ColumnMirrors mirrors);

}  // namespace vf
