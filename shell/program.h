// The program proper, after the command line: start-up, the menu, the mixed show and the
// explorers, until '4' or ESC at the menu.
#pragma once

namespace vf {

// Runs the menu loop; returns when the user quits. A ProgramEnd thrown by the keyboard passes
// through.
void run_program();

// The routine the mixed show calls for a draw of random(12) + 1 (1..12).
using ScreenRoutine = char (*)(char);
ScreenRoutine mixed_show_routine(int which);

}  // namespace vf
