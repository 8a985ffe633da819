#include "explorers/zoom_box.h"

#include <cmath>
#include <string_view>

#include "capture/save1pcx.h"
#include "dos/backend.h"
#include "dos/extended.h"
#include "dos/graphics.h"
#include "dos/keyboard.h"
#include "dos/place.h"
#include "keep/run_history.h"

namespace vf {
namespace {

constexpr std::int16_t kStepAcross = 4, kStepDown = 3;  // one cursor key's move

BoxEdges first_box(std::int16_t maxcol, std::int16_t maxrow) {
  return {24, 3, static_cast<std::int16_t>(maxcol - 24), static_cast<std::int16_t>(maxrow - 3)};
}

// The explorer's place with the zoom box (open or accepted) at its edges.
void report_box(PlaceKind kind, std::int16_t lpos, std::int16_t tpos, std::int16_t rpos,
                std::int16_t bpos) {
  Place place = current_place();
  place.kind = kind;
  place.box = {lpos, tpos, rpos, bpos};
  linesettingstype line;
  getlinesettings(&line);
  place.box_thickness = static_cast<std::int16_t>(line.thickness);
  report_place(place);
}

}  // namespace

void report_picture(const char* routine, std::int16_t maxcol, std::int16_t maxrow,
                    const ExplorerRegion& view) {
  const bool cosh = std::string_view(routine) == "cosh1";
  ScreenStart start{.kind = ScreenStart::Kind::explorer, .which = cosh ? '3' : '2'};
  start.xmin = view.xmin;
  start.xmax = view.xmax;
  start.ymin = view.ymin;
  start.ymax = view.ymax;
  start.mult = view.mult;
  note_screen_start(start);
  Place place;
  place.kind = PlaceKind::explorer_picture;
  place.routine = routine;
  place.maxcol = maxcol;
  place.maxrow = maxrow;
  place.box = first_box(maxcol, maxrow);
  place.step_x = kStepAcross;
  place.step_y = kStepDown;
  // How far in the view is: the first view's width over this one's (a box shrunk past zero
  // mirrors the view; its size still counts).
  const ExplorerRegion& first = cosh ? kCoshFirstView : kMandelFirstView;
  place.zoom = (first.xmax - first.xmin) / std::fabs(view.xmax - view.xmin);
  report_place(place);
}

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
  const BoxEdges box = first_box(maxcol, maxrow);
  lpos = box.lpos;
  tpos = box.tpos;
  rpos = box.rpos;
  bpos = box.bpos;
  setwritemode(1);
  rectangle(lpos, tpos, rpos, bpos);
  report_box(PlaceKind::zoom_box, lpos, tpos, rpos, bpos);
}

double plane_step(double low, double high, std::int16_t cells) {
  return extended_step(low, high, cells);
}

double plane_coordinate(double low, double step, std::int16_t cell) {
  return extended_coordinate(low, step, cell);
}

std::complex<double> pixel_point(double xmin, double delcol, std::int16_t col, double ymin,
                                 double delrow, std::int16_t row) {
  return {plane_coordinate(xmin, delcol, col), plane_coordinate(ymin, delrow, row)};
}

void move_box(int code, std::int16_t& lpos, std::int16_t& tpos, std::int16_t& rpos,
              std::int16_t& bpos) {
  // The edges wrap as 16-bit integers, as everything else on the screen does.
  const auto shift = [](std::int16_t& v, int by) { v = static_cast<std::int16_t>(v + by); };
  const std::int16_t l0 = lpos, t0 = tpos, r0 = rpos, b0 = bpos;
  switch (code) {
    case 72:  // Up
      shift(tpos, -kStepDown);
      shift(bpos, -kStepDown);
      break;
    case 80:  // Down
      shift(tpos, kStepDown);
      shift(bpos, kStepDown);
      break;
    case 75:  // Left
      shift(lpos, -kStepAcross);
      shift(rpos, -kStepAcross);
      break;
    case 77:  // Right
      shift(lpos, kStepAcross);
      shift(rpos, kStepAcross);
      break;
    case 73:  // PgUp: grow (zoom out)
      shift(lpos, -kStepAcross);
      shift(tpos, -kStepDown);
      shift(rpos, kStepAcross);
      shift(bpos, kStepDown);
      break;
    case 81:  // PgDn: shrink (zoom in)
      shift(lpos, kStepAcross);
      shift(tpos, kStepDown);
      shift(rpos, -kStepAcross);
      shift(bpos, -kStepDown);
      break;
    default:
      break;
  }
  // The box erased where it was and drawn where it is now. An exclusive-or box erased and drawn
  // again in the same place (a key that does not move it) leaves every pixel as it was.
  const bool moved = lpos != l0 || tpos != t0 || rpos != r0 || bpos != b0;
  if (moved || drawing_settings().write_mode != 1) {
    rectangle(l0, t0, r0, b0);
    rectangle(lpos, tpos, rpos, bpos);
  }
  report_box(code == 13 ? PlaceKind::after_enter : PlaceKind::zoom_box, lpos, tpos, rpos, bpos);
}

void accept_box(std::int16_t lpos, std::int16_t tpos, std::int16_t rpos, std::int16_t bpos,
                double delcol, double delrow, double& xmin, double& xmax, double& ymin,
                double& ymax) {
  // cell * step + low rounds as low + cell * step does (both operations commute).
  double temp = xmin;
  xmin = extended_coordinate(xmin, delcol, lpos);
  xmax = extended_coordinate(temp, delcol, rpos);
  temp = ymin;
  ymin = extended_coordinate(ymin, delrow, tpos);
  ymax = extended_coordinate(temp, delrow, bpos);
}

}  // namespace vf
