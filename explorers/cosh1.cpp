// The hyperbolic cosine explorer: an escape-time view of z -> cosh(z + c) / tan(z - c) + c,
// built on the frame of the Mandelbrot explorer. The first view is symmetric about both axes:
// one quarter is computed and mirrored into the other three.
#include <algorithm>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dos/extended.h"
#include "dos/graph_on.h"
#include "dos/graphics.h"
#include "dos/keyboard.h"
#include "explorers/cosh_map.h"
#include "explorers/cosh_orbits.h"
#include "explorers/explorer_poster.h"
#include "explorers/explorers.h"
#include "explorers/pixel_pool.h"
#include "explorers/quiet_columns.h"
#include "explorers/zoom_box.h"

namespace vf {

// Iterates that are not finite (tan(z - c) zero, overflow) never stop the program: a NaN
// modulus never reaches 10.5, so the count runs to the limit and the point gets colour 32,
// which shows black; an infinite modulus escapes and the point is coloured by its count. The
// colour is computed from the count alone; the parts of the iterate are only compared.
Iterate cosh_point(std::complex<double> c, std::int16_t maxiteration) {
  std::complex<double> z(0, 0);
  std::int16_t count = 0;
  double m;
  do {
    z = cosh_step(z, c);
    ++count;
    m = modulus(z);
  } while (!(count >= maxiteration || m >= 10.5));
  return {count, z.real(), z.imag()};
}

int cosh_colour(const Iterate& p) {
  std::int16_t r = p.count;
  if (extended_square_below(p.x, 110) || extended_square_below(p.y, 110)) {
    if (r == 1) r = 14;
    if (r == 5) r = 9;
    if (r == 4) r = 0;
    if (r == 2) r = 4;
    if (r == 7) r = 14;
    if (r == 3) r = 10;
  } else {
    if (r == 3) r = 0;
    if (r == 5) r = 9;
  }
  return r;
}

namespace {

// The columns of the three interleaved passes, in drawing order: pass i from column i + 2
// while at most maxcol / mult, in steps of 3.
std::vector<std::int16_t> cosh_columns(std::int16_t maxcol, std::int16_t mult) {
  std::vector<std::int16_t> columns;
  for (std::int16_t i = 1; i <= 3; ++i)
    for (auto col = static_cast<std::int16_t>(i + 2); col <= maxcol / mult; col += 3)
      columns.push_back(col);
  return columns;
}

}  // namespace

char cosh1(char) {
  return cosh1_at(kCoshFirstView);
}

char cosh1_at(const ExplorerRegion& view) {
  std::int16_t mult = view.mult;
  const auto maxcol = static_cast<std::int16_t>(getmaxx());
  const auto hold = static_cast<std::int16_t>(getmaxy());
  const auto maxrow = static_cast<std::int16_t>(hold - 20);
  double xmin = view.xmin, xmax = view.xmax, ymin = view.ymin, ymax = view.ymax;
  const std::int16_t maxiteration = 32;
  for (;;) {  // the restart point
    // The threads wake while the drawing is set up.
    rouse_explorer_threads();
    report_picture("cosh1", maxcol, maxrow, {xmin, xmax, ymin, ymax, mult});
    cleardevice();
    const PosterSource poster(cosh_poster({xmin, xmax, ymin, ymax, maxcol, maxrow, mult}),
                              PosterNeeds::nothing);
    const double delcol = plane_step(xmin, xmax, maxcol);
    const double delrow = plane_step(ymin, ymax, maxrow);
    {
      const std::vector<std::int16_t> columns = cosh_columns(maxcol, mult);
      const auto last_row = static_cast<std::int16_t>(maxrow / mult);
      const auto point = [=](std::int16_t col, std::int16_t row) {
        return pixel_point(xmin, delcol, col, ymin, delrow, row);
      };
      setcolor(6);
      rectangle(0, 0, maxcol - 1, maxrow);
      help_line(maxrow);
      const std::size_t rows = last_row >= 2 ? static_cast<std::size_t>(last_row - 1) : 0;
      const ColumnMirrors mirrors =
          mult == 2 ? ColumnMirrors{.row_mirror = maxrow, .col_mirror = maxcol} : ColumnMirrors{};
      const auto plot = [&](std::int16_t col, std::int16_t row, int r) {
        putpixel(col, row, r);
        if (mult == 2) {
          putpixel(col, maxrow - row, r);
          putpixel(maxcol - col, row, r);
          putpixel(maxcol - col, maxrow - row, r);
        }
      };
      // The drawing's first pixel on its own: its poll tells how many of the next ones are
      // quiet. Where they cover the rest of the drawing (headless), the whole drawing is put at
      // once by rows, its columns in ascending order; otherwise it goes on column by column.
      bool drawn = false;
      std::size_t first_k = 0;
      std::int16_t first_row = 2;
      if (!columns.empty() && rows > 0) {
        const int r = cosh_colour(cosh_point(point(columns[0], 2), maxiteration));
        if (kbhit()) {
          first_k = 1;  // the key waits: this pixel is not drawn, the column is skipped
        } else {
          plot(columns[0], 2, r);
          std::vector<std::int16_t> ascending = columns;
          std::sort(ascending.begin(), ascending.end());
          std::vector<double> column_parts;
          for (const std::int16_t col : ascending)
            column_parts.push_back(plane_coordinate(xmin, delcol, col));
          drawn = draw_quiet_rows(
              ascending, 2, rows, 1, mirrors,
              [&](std::int16_t row, std::size_t first, std::size_t n, std::int8_t* out) {
                const double im = plane_coordinate(ymin, delrow, row);
                std::vector<std::complex<double>> points(n);
                std::vector<Iterate> orbits(n);
                for (std::size_t i = 0; i < n; ++i) points[i] = {column_parts[first + i], im};
                cosh_points(points.data(), n, maxiteration, orbits.data());
                for (std::size_t i = 0; i < n; ++i)
                  out[i] = static_cast<std::int8_t>(cosh_colour(orbits[i]));
              });
          first_row = 3;
        }
      }
      if (!drawn) {
        PixelPool pixels(
            columns, 2, last_row,
            [=](std::int16_t col, std::int16_t row) {
              return static_cast<std::int8_t>(
                  cosh_colour(cosh_point(point(col, row), maxiteration)));
            },
            [=](std::int16_t col, std::int16_t first_row, std::size_t rows, std::int8_t* out) {
              std::vector<std::complex<double>> points(rows);
              std::vector<Iterate> orbits(rows);
              for (std::size_t r = 0; r < rows; ++r)
                points[r] = point(col, static_cast<std::int16_t>(first_row + r));
              cosh_points(points.data(), rows, maxiteration, orbits.data());
              for (std::size_t r = 0; r < rows; ++r)
                out[r] = static_cast<std::int8_t>(cosh_colour(orbits[r]));
            });
        for (std::size_t k = first_k; k < columns.size(); ++k) {
          const std::int16_t from = k == 0 ? first_row : 2;
          if (from == 2) {
            if (const std::size_t put = draw_quiet_columns(pixels, columns, k, 2, rows, mirrors)) {
              k += put - 1;
              continue;
            }
          }
          for (std::int16_t row = from; row <= last_row; ++row) {
            const int r = pixels.at(k, row);
            if (kbhit()) {  // the key waits: this pixel is not drawn, the column is skipped
              pixels.cancel();
              break;
            }
            plot(columns[k], row, r);
          }
        }
      }
    }
    std::int16_t ch = picture_wait();
    if (ch == 9) continue;  // saved: drawn again with the same region, the same mult
    if (ch == 27) return 27;
    // Any other code opens the zoom box, in the current colour (6, from the help line).
    mult = 1;
    std::int16_t lpos, tpos, rpos, bpos;
    open_box(maxcol, maxrow, lpos, tpos, rpos, bpos);
    for (;;) {
      const auto extended = static_cast<std::int16_t>(getch());
      if (extended == 27) return 27;
      move_box(extended, lpos, tpos, rpos, bpos);
      if (extended == 13) break;
    }
    accept_box(lpos, tpos, rpos, bpos, delcol, delrow, xmin, xmax, ymin, ymax);
    ch = static_cast<std::int16_t>(getche());
    if (ch != 32) return static_cast<char>(ch);  // the new region is lost
    closegraph();
    graph_on();
  }
}

}  // namespace vf
