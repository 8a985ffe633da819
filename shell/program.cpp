#include "shell/program.h"

#include <cstdint>

#include "capture/save1pcx.h"
#include "explorers/explorers.h"
#include "generators/generators.h"
#include "dos/backend.h"
#include "dos/graphics.h"
#include "dos/keyboard.h"
#include "dos/place.h"
#include "dos/graph_on.h"
#include "dos/random.h"

namespace vf {
namespace {

// The mixed show: generators chosen at random until one returns ESC.
char mixed_show(char bd) {
  for (;;) {
    const int which = random(12) + 1;
    Place place;
    place.kind = PlaceKind::show_picture;
    place.routine = mixed_show_name(which);
    report_place(place);
    bd = mixed_show_routine(which)(bd);
    for (;;) {  // the key test on what the generator returned
      if (bd == 27) return bd;
      if (bd == 32) break;
      if (bd == 9) {
        save1pcx();
        bell();
      }
      bd = static_cast<char>(getch());
    }
  }
}

void restart_graphics() {
  closegraph();
  graph_on();
}

}  // namespace

namespace {
// circ stands at four of the twelve places, every other generator at one.
struct ShowEntry {
  ScreenRoutine routine;
  const char* name;
};
constexpr ShowEntry kShow[12] = {{leafs, "leafs"},   {circ, "circ"},     {zap2, "zap2"},
                                 {circ, "circ"},     {swirl2, "swirl2"}, {zappo, "zappo"},
                                 {mix3, "mix3"},     {circ, "circ"},     {circ, "circ"},
                                 {leafs2, "leafs2"}, {hoppy, "hoppy"},   {strange, "strange"}};
}  // namespace

ScreenRoutine mixed_show_routine(int which) {
  if (which < 1 || which > 12) return nullptr;
  return kShow[which - 1].routine;
}

const char* mixed_show_name(int which) {
  if (which < 1 || which > 12) return "";
  return kShow[which - 1].name;
}

void draw_menu(std::int16_t maxcol, std::int16_t maxrow) {
  cleardevice();
  setcolor(9);
  rectangle(0, 0, maxcol, maxrow - 20);
  setcolor(7);
  rectangle(60, 60, maxcol - 60, maxrow - 80);
  rectangle(65, 65, maxcol - 65, maxrow - 85);
  moveto(290, 75);
  settextstyle(3, 0, 1);
  setcolor(6);
  outtext("MENU");
  moveto(120, 150);
  outtext("Mixed Fractals                           1.");
  moveto(120, 210);
  outtext("Mandelbrot Set                           2.");
  moveto(120, 270);
  outtext("Hyperbolic Function                      3.");
  moveto(120, 330);
  outtext("Quit                                     4.");
}

void run_program() {
  graph_on();
  const auto maxcol = static_cast<std::int16_t>(getmaxx());
  const auto maxrow = static_cast<std::int16_t>(getmaxy());
  randomize();
  char bd = 0;  // no screen reads the key it is handed
  for (;;) {
    report_place({});  // the menu
    draw_menu(maxcol, maxrow);
    const int pick = getch();
    if (pick == '4' || pick == 27) {
      // closegraph clears the screen itself. Leaving the clear to it means the final closegraph
      // finds the menu, which is then what an end-of-program screenshot shows.
      closegraph();
      return;
    }
    cleardevice();
    switch (pick) {
      case '1':
        bd = mixed_show(bd);
        continue;  // ESC from the show: the menu, without a graphics restart
      case '2':
        bd = mandel(bd);
        break;
      case '3':
        bd = cosh1(bd);
        break;
      default:
        break;
    }
    restart_graphics();
  }
}

}  // namespace vf
