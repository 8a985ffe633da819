#include "explorers/zoom_box.h"

#include "capture/save1pcx.h"
#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"

namespace vf {

void help_line(std::int16_t maxrow) {
  moveto(0, maxrow);
  settextstyle(3, 0, 1);
  setcolor(6);
  outtext(kExplorerHelp);
}

std::int16_t picture_wait() {
  const auto ch = static_cast<std::int16_t>(getch());
  if (ch == 9) {
    save1pcx();
    bell();
  }
  return ch;
}

void open_box(std::int16_t maxcol, std::int16_t maxrow, std::int16_t& lpos, std::int16_t& tpos,
              std::int16_t& rpos, std::int16_t& bpos) {
  lpos = 24;
  tpos = 3;
  rpos = static_cast<std::int16_t>(maxcol - 24);
  bpos = static_cast<std::int16_t>(maxrow - 3);
  setwritemode(1);
  rectangle(lpos, tpos, rpos, bpos);
}

double plane_step(double low, double high, std::int16_t cells) {
  return static_cast<double>((static_cast<long double>(high) - low) / cells);
}

double plane_coordinate(double low, double step, std::int16_t cell) {
  return static_cast<double>(low + cell * static_cast<long double>(step));
}

std::complex<double> pixel_point(double xmin, double delcol, std::int16_t col, double ymin,
                                 double delrow, std::int16_t row) {
  return {plane_coordinate(xmin, delcol, col), plane_coordinate(ymin, delrow, row)};
}

void move_box(int code, std::int16_t& lpos, std::int16_t& tpos, std::int16_t& rpos,
              std::int16_t& bpos) {
  // The edges wrap as 16-bit integers, as everything else on the screen does.
  const auto shift = [](std::int16_t& v, int by) { v = static_cast<std::int16_t>(v + by); };
  rectangle(lpos, tpos, rpos, bpos);
  switch (code) {
    case 72:  // Up
      shift(tpos, -3);
      shift(bpos, -3);
      break;
    case 80:  // Down
      shift(tpos, 3);
      shift(bpos, 3);
      break;
    case 75:  // Left
      shift(lpos, -4);
      shift(rpos, -4);
      break;
    case 77:  // Right
      shift(lpos, 4);
      shift(rpos, 4);
      break;
    case 73:  // PgUp: grow (zoom out)
      shift(lpos, -4);
      shift(tpos, -3);
      shift(rpos, 4);
      shift(bpos, 3);
      break;
    case 81:  // PgDn: shrink (zoom in)
      shift(lpos, 4);
      shift(tpos, 3);
      shift(rpos, -4);
      shift(bpos, -3);
      break;
    default:
      break;
  }
  rectangle(lpos, tpos, rpos, bpos);
}

void accept_box(std::int16_t lpos, std::int16_t tpos, std::int16_t rpos, std::int16_t bpos,
                double delcol, double delrow, double& xmin, double& xmax, double& ymin,
                double& ymax) {
  double temp = xmin;
  xmin = static_cast<double>(lpos * static_cast<long double>(delcol) + xmin);
  xmax = static_cast<double>(rpos * static_cast<long double>(delcol) + temp);
  temp = ymin;
  ymin = static_cast<double>(tpos * static_cast<long double>(delrow) + ymin);
  ymax = static_cast<double>(bpos * static_cast<long double>(delrow) + temp);
}

}  // namespace vf
