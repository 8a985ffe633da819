// The Mandelbrot explorer: an escape-time view of z -> z² + c over a region of the plane, with
// a zoom box that the cursor and page keys move, grow and shrink. The first view is drawn for
// its upper half and mirrored into the lower half.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "dos/extended.h"
#include "dos/graph_on.h"
#include "dos/graphics.h"
#include "dos/keyboard.h"
#include "explorers/explorer_poster.h"
#include "explorers/explorers.h"
#include "explorers/mandel_lanes.h"
#include "explorers/pixel_pool.h"
#include "explorers/quiet_columns.h"
#include "explorers/zoom_box.h"

namespace vf {
namespace {

// A margin of a relative 2^-40 around 16, far wider than the rounding of a sum of two squares.
constexpr double kClearlyAbove16 = 16 + 0x1p-36, kClearlyBelow16 = 16 - 0x1p-36;

// The colour number of each count from 0 to 32 (a lookup, since the counts of neighbouring
// pixels vary too much for tests to be guessed right): 7 and 8 become 9, 3 becomes 14 and 5
// becomes 10; every other count, also one beyond the table, is its own colour number.
constexpr auto kCountColours = [] {
  std::array<std::int16_t, 33> colours{};
  for (std::int16_t m = 0; m < static_cast<std::int16_t>(colours.size()); ++m) {
    std::int16_t c = m;
    if (c == 7 || c == 8) c = 9;
    if (c == 3) c = 14;
    if (c == 5) c = 10;
    colours[static_cast<std::size_t>(m)] = c;
  }
  return colours;
}();

}  // namespace

Iterate mandel_point(std::complex<double> c, std::int16_t maxiter) {
  // z * z + c with the square written out: the general product (ac - bd, ad + bc) of z with
  // itself is (x*x - y*y, x*y + y*x), and the complex type computes it in double, as here.
  double x = 0, y = 0;
  std::int16_t count = 0;
  do {
    const double re = x * x - y * y;
    const double im = x * y + y * x;
    x = re + c.real();
    y = im + c.imag();
    ++count;
    // |z| >= 4, the modulus being sqrt(x*x + y*y): compared as x*x + y*y >= 16, which decides
    // alike for every value, since the square root is correctly rounded and monotonic, the root
    // of 16 is 4, and the root of the largest double below 16 rounds to a double below 4 (a
    // NaN fails both tests, an infinity passes both).
  } while (!(count >= maxiter || x * x + y * y >= 16));
  return {count, x, y};
}

// Iterates that are not finite (only after much zooming out, when the region itself
// overflows) never stop the program and are never converted to an integer: the colour comes
// from the count alone. An infinite part with no NaN gives an infinite modulus, which escapes,
// so the point is coloured by its count and plotted when the other part's square is below 16.
// A NaN part gives a NaN modulus, which never compares >= 4: the iteration runs to the limit,
// and the plot test fails on the NaN, so the pixel keeps its colour (black).
int mandel_colour(const Iterate& p) {
  // The colour number is held as a whole number: it is a count of 1 to 32 or a substitute for
  // one, exact in the double it was once kept in, so no real needs converting to an integer.
  std::int16_t m = p.count;
  if (m >= 0 && m < static_cast<std::int16_t>(kCountColours.size())) m = kCountColours[m];
  // The plot test is x² + y² > 16 and (x² < 16 or y² < 16), in extended reals. A part's square
  // is below 16 exactly when the part is below 4 in magnitude, squared in double as in extended:
  // the largest double below 4 squares to 16 - 2^-48 + 2^-102, which rounds (in any rounding
  // mode) to a number below 16 in both; NaN and infinite parts fail the test in both.
  const double x2 = p.x * p.x, y2 = p.y * p.y;
  const bool one_small = (x2 < 16) | (y2 < 16);
  // The sum of squares in double is within a relative 2^-51 of the exact sum, and so is the
  // extended one: a double sum clearly away from 16 decides as the extended sum does. (A double
  // square that overflows makes an infinite sum, and the extended one, still finite, is above
  // 16 too.) Near 16, and for a NaN sum, the extended sum decides.
  const double sum = x2 + y2;
  bool above = sum > kClearlyAbove16;
  if (!above && !(sum < kClearlyBelow16)) {
    above = extended_squares_above(p.x, p.y, 16);
  }
  return above && one_small ? m : -1;
}

namespace {

// The columns of the three interleaved passes, in drawing order: pass i from column i + 1
// while below maxcol - 1, in steps of 3.
std::vector<std::int16_t> mandel_columns(std::int16_t maxcol) {
  std::vector<std::int16_t> columns;
  for (std::int16_t i = 1; i <= 3; ++i)
    for (auto col = static_cast<std::int16_t>(i + 1); col < maxcol - 1; col += 3)
      columns.push_back(col);
  return columns;
}

// The same columns in ascending order: the three passes together take every column from 2 to
// maxcol - 2 once.
std::vector<std::int16_t> mandel_columns_ascending(std::int16_t maxcol) {
  std::vector<std::int16_t> columns;
  for (auto col = static_cast<std::int16_t>(2); col < maxcol - 1; ++col) columns.push_back(col);
  return columns;
}

// The columns columns[k], ..., columns[k + m - 1] in ascending order.
std::vector<std::int16_t> ascending_part(const std::vector<std::int16_t>& columns, std::size_t k,
                                         std::size_t m) {
  std::vector<std::int16_t> part(columns.begin() + static_cast<std::ptrdiff_t>(k),
                                 columns.begin() + static_cast<std::ptrdiff_t>(k + m));
  std::sort(part.begin(), part.end());
  return part;
}

// Whole columns are put by rows at once when they are the rest of the drawing, or when they
// have at least this many pixels: enough to give every thread rows of its own.
constexpr std::size_t kFewestRowPolls = std::size_t{1} << 20;

// The imaginary parts of rows 0 to last_row.
std::vector<double> mandel_row_parts(double ymin, double delrow, std::int16_t last_row) {
  std::vector<double> parts;
  for (std::int16_t row = 0; row <= last_row; ++row)
    parts.push_back(plane_coordinate(ymin, delrow, row));
  return parts;
}

}  // namespace

char mandel(char) {
  return mandel_at(kMandelFirstView);
}

char mandel_at(const ExplorerRegion& view) {
  std::int16_t mult = view.mult;
  const std::int16_t maxiter = 32;
  const auto maxcol = static_cast<std::int16_t>(getmaxx());
  const auto hold = static_cast<std::int16_t>(getmaxy());
  const auto maxrow = static_cast<std::int16_t>(hold - 20);
  double xmin = view.xmin, xmax = view.xmax, ymin = view.ymin, ymax = view.ymax;
  for (;;) {  // the restart point
    // The threads wake while the drawing is set up.
    rouse_explorer_threads();
    report_picture("mandel", maxcol, maxrow, {xmin, xmax, ymin, ymax, mult});
    cleardevice();
    const PosterSource poster(mandel_poster({xmin, xmax, ymin, ymax, maxcol, maxrow, mult}),
                              PosterNeeds::nothing);
    const double delcol = plane_step(xmin, xmax, maxcol);
    const double delrow = plane_step(ymin, ymax, maxrow);
    {
      const std::vector<std::int16_t> columns = mandel_columns(maxcol);
      const auto last_row = static_cast<std::int16_t>(maxrow / mult);
      // A pixel's real part is its column's, its imaginary part its row's: each is taken once.
      const std::vector<double> row_parts = mandel_row_parts(ymin, delrow, last_row);
      const double* im = row_parts.data();
      setcolor(6);
      rectangle(0, 0, maxcol, maxrow - 1);
      help_line(maxrow);
      const std::size_t rows = last_row >= 2 ? static_cast<std::size_t>(last_row - 1) : 0;
      const ColumnMirrors mirrors{.row_mirror = mult == 2 ? maxrow : -1};
      const auto plot = [&](std::int16_t col, std::int16_t row, int m) {
        if (m >= 0) {
          putpixel(col, row, m);
          if (mult == 2) putpixel(col, maxrow - row, m);
        }
      };
      // The columns [k, k + m) of the drawing order, of which the first `made` pixels of column
      // k are drawn and polled, put at once by rows, in ascending order.
      const auto put_by_rows = [&](std::size_t k, std::size_t m, std::size_t made) {
        const std::vector<std::int16_t> ascending = k == 0 && m == columns.size()
                                                        ? mandel_columns_ascending(maxcol)
                                                        : ascending_part(columns, k, m);
        std::vector<double> column_parts;
        for (const std::int16_t col : ascending)
          column_parts.push_back(plane_coordinate(xmin, delcol, col));
        return draw_quiet_rows(
            ascending, 2, rows, made, mirrors,
            [&](std::int16_t row, std::size_t first, std::size_t count, std::int8_t* out) {
              mandel_row_colours(column_parts.data() + first, im[row], count, maxiter, out);
            });
      };
      // Pixel by pixel up to a look at the keyboard (the drawing's first pixel has one), whose
      // answer tells how many of the next polls are quiet. Where they cover the rest of the
      // drawing, or many whole columns (headless, on a screen so large that the keyboard looks
      // for an end request in between), those are put at once by rows, and the next look is
      // awaited the same way. Otherwise the drawing goes on column by column from the pixel
      // reached: column k, its first `made` pixels drawn.
      std::size_t k = 0, made = 0;
      bool to_a_look = rows > 0;
      while (to_a_look && k < columns.size()) {
        const auto quiet = static_cast<std::size_t>(std::max(0LL, quiet_kbhits_ahead()));
        const std::size_t m = std::min(columns.size() - k, (quiet + made) / rows);
        if ((m == columns.size() - k || m * rows >= kFewestRowPolls) && put_by_rows(k, m, made)) {
          k += m;
          made = 0;
          continue;
        }
        for (bool looked = false; !looked && k < columns.size();) {
          looked = quiet_kbhits_ahead() <= 0;  // this pixel's poll looks at the keyboard
          const auto row = static_cast<std::int16_t>(2 + made);
          plot(columns[k], row,
               mandel_colour(mandel_point(pixel_point(xmin, delcol, columns[k], ymin, delrow, row),
                                          maxiter)));
          if (kbhit()) {  // the key waits: the rest of this column is skipped, and the column
            ++k;          // path draws what is left
            made = 0;
            to_a_look = false;
            break;
          }
          if (++made == rows) {
            ++k;
            made = 0;
          }
        }
        // After a look whose quiet polls do not cover whole columns, the column path goes on.
        if (to_a_look) {
          const auto next = static_cast<std::size_t>(std::max(0LL, quiet_kbhits_ahead()));
          const std::size_t more = std::min(columns.size() - k, (next + made) / rows);
          to_a_look = more == columns.size() - k || more * rows >= kFewestRowPolls;
        }
      }
      if (k < columns.size() && rows > 0) {
        // The columns from k on, column k from row 2 + made.
        const std::vector<std::int16_t> rest(columns.begin() + static_cast<std::ptrdiff_t>(k),
                                             columns.end());
        PixelPool pixels(
            rest, 2, last_row,
            [=](std::int16_t col, std::int16_t row) {
              const Iterate p =
                  mandel_point(pixel_point(xmin, delcol, col, ymin, delrow, row), maxiter);
              return static_cast<std::int8_t>(mandel_colour(p));
            },
            [=](std::int16_t col, std::int16_t first_row, std::size_t rows, std::int8_t* out) {
              mandel_column_colours(plane_coordinate(xmin, delcol, col), im + first_row, rows,
                                    maxiter, out);
            });
        for (std::size_t i = 0; i < rest.size(); ++i) {
          const auto from = static_cast<std::int16_t>(i == 0 ? 2 + made : 2);
          if (from == 2) {
            if (const std::size_t put = draw_quiet_columns(pixels, rest, i, 2, rows, mirrors)) {
              i += put - 1;
              continue;
            }
          }
          for (std::int16_t row = from; row <= last_row; ++row) {
            plot(rest[i], row, pixels.at(i, row));
            if (kbhit()) {  // the key waits: the rest of this column is skipped
              pixels.cancel();
              break;
            }
          }
        }
      }
    }
    std::int16_t ch = picture_wait();
    if (ch == 9) continue;  // saved: drawn again with the same region, the same mult
    if (ch == 27) return 27;
    // Any other code opens the zoom box.
    setcolor(14);
    std::int16_t lpos, tpos, rpos, bpos;
    open_box(maxcol, maxrow, lpos, tpos, rpos, bpos);
    for (;;) {
      const auto extended = static_cast<std::int16_t>(getche());
      if (extended == 27) return 27;  // the box stays on the screen
      mult = 1;
      move_box(extended, lpos, tpos, rpos, bpos);
      if (extended == 13) break;
    }
    accept_box(lpos, tpos, rpos, bpos, delcol, delrow, xmin, xmax, ymin, ymax);
    do ch = static_cast<std::int16_t>(getch());
    while (ch != 32 && ch != 27);
    if (ch == 27) return 27;  // the new region is lost
    closegraph();
    graph_on();
    mult = 1;
  }
}

}  // namespace vf
