#include "shell/program.h"

#include <cstdint>
#include <utility>

#include "capture/save1pcx.h"
#include "dos/backend.h"
#include "dos/graph_on.h"
#include "dos/graphics.h"
#include "dos/keyboard.h"
#include "dos/place.h"
#include "dos/random.h"
#include "explorers/explorers.h"
#include "generators/generators.h"
#include "keep/picture_name.h"
#include "keep/poster.h"
#include "keep/run_history.h"

namespace vf {
namespace {

// circ stands at four of the twelve places, every other generator at one (keep/picture_name has
// their names in the same order).
constexpr ScreenRoutine kShow[12] = {leafs, circ, zap2, circ,   swirl2, zappo,
                                     mix3,  circ, circ, leafs2, hoppy,  strange};

// The mixed show: generators chosen at random until one returns ESC. With `first` (the history
// taking the run up at a generator's entry) the show begins with that draw.
char mixed_show(char bd, int first = 0) {
  for (;;) {
    const int which = first ? std::exchange(first, 0) : random(12) + 1;
    note_screen_start({.kind = ScreenStart::Kind::show, .which = which});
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
      Place ended = current_place();
      ended.kind = PlaceKind::show_ended;
      report_place(ended);
      // The generator has ended: the poster of its picture is made by running the program again
      // to it.
      const PosterSource poster(poster_of_last_picture());
      bd = static_cast<char>(getch());
    }
  }
}

void restart_graphics() {
  closegraph();
  graph_on();
}

// An explorer taken up at the view of `from`.
char explorer_at(const ScreenStart& from) {
  const ExplorerRegion view{from.xmin, from.xmax, from.ymin, from.ymax, from.mult};
  return from.which == '3' ? cosh1_at(view) : mandel_at(view);
}

// The program from a screen start to its end: start-up, the menu loop, or the menu loop entered
// at a show generator or an explorer view.
void run_from(const ScreenStart& from) {
  if (from.kind == ScreenStart::Kind::program) {
    note_screen_start(from);
    graph_on();
  }
  const auto maxcol = static_cast<std::int16_t>(getmaxx());
  const auto maxrow = static_cast<std::int16_t>(getmaxy());
  if (from.kind == ScreenStart::Kind::program) randomize();
  char bd = 0;  // no screen reads the key it is handed
  if (from.kind == ScreenStart::Kind::show) bd = mixed_show(bd, from.which);
  if (from.kind == ScreenStart::Kind::explorer) {
    bd = explorer_at(from);
    restart_graphics();
  }
  for (;;) {
    note_screen_start({.kind = ScreenStart::Kind::menu});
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

}  // namespace

ScreenRoutine mixed_show_routine(int which) {
  if (which < 1 || which > 12) return nullptr;
  return kShow[which - 1];
}

const char* mixed_show_name(int which) {
  return show_generator_name(which);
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
  // Going back or forward through the history leaves the screens and runs the program again
  // from a screen start, replaying to the stop.
  ScreenStart from;
  for (;;) {
    try {
      run_from(from);
      return;
    } catch (const HistoryJump& jump) {
      from = jump.from;
    }
  }
}

void run_screens_from(const ScreenStart& from) {
  run_from(from);
}

}  // namespace vf
