// The program proper, after the command line: start-up, the menu, the mixed show and the
// explorers, until '4' or ESC at the menu.
#pragma once

#include <cstdint>

namespace vf {

// Runs the menu loop; returns when the user quits. A ProgramEnd thrown by the keyboard passes
// through.
void run_program();

struct ScreenStart;
// The same from a screen start (keep/run_history.h), for running the program again there.
void run_screens_from(const ScreenStart& from);

// The menu: the screen cleared, three boxes that follow the screen size (drawn in the line style
// in force) and five lines of text at fixed places.
void draw_menu(std::int16_t maxcol, std::int16_t maxrow);

// The routine the mixed show calls for a draw of random(12) + 1 (1..12); nullptr for any other
// number.
using ScreenRoutine = char (*)(char);
ScreenRoutine mixed_show_routine(int which);
// The name of that routine ("circ"); "" for any other number.
const char* mixed_show_name(int which);

}  // namespace vf
