// The explorers' drawings put their pixels column by column, polling for a key at every pixel.
// While the keyboard knows those polls will report nothing, the next columns can be put at once:
// row by row across them, which on a row-major page writes each cache line once instead of once
// per column, and with the polls counted in one step. The page and the counts end as the pixel by
// pixel drawing leaves them, since no two pixels of a drawing that differ in value share a place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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

// The values of a piece of one row of a drawing: out[i] is the value of pixel
// (columns[first + i], row) for i < count, of the columns given to draw_quiet_rows, in their
// order. Safe to call from several threads.
using RowValues =
    std::function<void(std::int16_t row, std::size_t first, std::size_t count, std::int8_t* out)>;

// The whole drawing at once, when the polls known to be quiet cover the rest of it (every
// column's `rows` pixels from first_row down, of which the first `polls_made` pixels have had
// their polls): each row computed and put with its mirror images by one thread, on this thread
// and the threads that stay (explorer_threads() in all), with no values kept between computing
// and putting. The last rows are handed out in pieces, so that the threads end together. The pixels
// already drawn are put again, with the same values. The columns are put in the order given; pass
// them ascending, so that a row's writes go along its cache lines. Returns false, having done
// nothing, when the polls do not cover the drawing.
bool draw_quiet_rows(const std::vector<std::int16_t>& columns, std::int16_t first_row,
                     std::size_t rows, std::size_t polls_made, ColumnMirrors mirrors,
                     const RowValues& values);

}  // namespace vf
