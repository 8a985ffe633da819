// What the two explorers share: the help line, the picture wait, the plane point a pixel stands
// for, and the zoom box: where it opens, its edge moves and the region it gives when accepted.
#pragma once

#include <complex>
#include <cstdint>

#include "explorers/explorers.h"

namespace vf {

inline constexpr const char* kExplorerHelp =
    "PU/PD & cursors to move;  Space Bar to Restart;   Hit Esc key to quit";

// The help line at the start of the picture's last row, in the sans-serif font and colour 6.
void help_line(std::int16_t maxrow);

// The explorer `routine` ("mandel", "cosh1") is at its restart point with `view`: tells the
// back-end that it draws the view (and then waits after it), with the zoom box the next key would
// open and the view's zoom from the first view, and notes the screen start for the history.
void report_picture(const char* routine, std::int16_t maxcol, std::int16_t maxrow,
                    const ExplorerRegion& view);

// The picture wait: reads a key; on Tab saves the screen and rings the bell (the caller then
// draws the same view again). Returns the key.
std::int16_t picture_wait();

// Opens the zoom box at (24, 3)-(maxcol - 24, maxrow - 3), drawn in the current colour by
// exclusive-or (the write mode stays exclusive-or). The box is reported as the place.
void open_box(std::int16_t maxcol, std::int16_t maxrow, std::int16_t& lpos, std::int16_t& tpos,
              std::int16_t& rpos, std::int16_t& bpos);

// The plane step per pixel of an axis: (high - low) / cells, in extended precision, rounded to
// double.
double plane_step(double low, double high, std::int16_t cells);

// One part of a pixel's point along an axis: low + cell * step, evaluated in extended precision
// and rounded to double. It depends on that axis alone, so a column's real part or a row's
// imaginary part can be taken once for all the pixels that share it.
double plane_coordinate(double low, double step, std::int16_t cell);

// The point of pixel (col, row): plane_coordinate(xmin, delcol, col) +
// i plane_coordinate(ymin, delrow, row).
std::complex<double> pixel_point(double xmin, double delcol, std::int16_t col, double ymin,
                                 double delrow, std::int16_t row);

// One code of the zoom-box loop: erases the box (exclusive-or), moves its edges as the code
// asks (the cursor keys' scan codes move it by 4 across or 3 down, PgUp grows it, PgDn
// shrinks it; every other code leaves it) and draws it again. There are no limits: the box
// may leave the screen or be shrunk past zero. The box is reported as the place, accepted when
// the code is Enter.
void move_box(int code, std::int16_t& lpos, std::int16_t& tpos, std::int16_t& rpos,
              std::int16_t& bpos);

// The accepted box becomes the region, computed with the steps of the picture on the screen,
// in this order: xmin, xmax (from the old xmin), ymin, ymax (from the old ymin).
void accept_box(std::int16_t lpos, std::int16_t tpos, std::int16_t rpos, std::int16_t bpos,
                double delcol, double delrow, double& xmin, double& xmax, double& ymin,
                double& ymax);

}  // namespace vf
