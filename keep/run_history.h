// The history at work in a run (keep/history.h keeps its stops). It follows the run through the
// DOS library's journal, which it passes on to the recording (the recording is the history's
// tape): at every blocking read it tells whether the program waits at a stop; at every screen
// start it takes a snapshot (the drawing settings, the random state and where the screen is),
// from which the run can be taken up. Going back or forward (Alt+Left or Alt+Right, a script's
// <back> or <forward>, the page's Back) truncates the recording to the stop, loads the items
// from the snapshot to the stop as the key script, switches to replaying (dos/backend.h:
// nothing shown, heard or written) and throws HistoryJump, which the shell catches to run from
// the snapshot's screen start. At the stop's read the run goes on live, with the keys and clock
// it had before.
//
// The cost of going back is the drawing from the snapshot to the stop: one picture (with its
// fits) or one explorer view, however long the session was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "keep/poster.h"

namespace vf {

// A point where the program can be taken up: its start, the menu, a show generator about to be
// entered, an explorer about to draw a view.
struct ScreenStart {
  enum class Kind { program, menu, show, explorer };
  Kind kind = Kind::program;
  // show: the draw of random(12) + 1 that names the generator; explorer: its menu key ('2', '3')
  int which = 0;
  // explorer: the view's region and its mirror drawing (2 while in force, else 1)
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  std::int16_t mult = 0;
};

// Thrown to leave the screens when the run goes back or forward: the program is to run from
// `from` (the keyboard, the drawing settings and the random state are set for it already).
struct HistoryJump {
  ScreenStart from;
};

// Runs the program from a screen start to its end (the shell's; used for F9 after a capture).
using ScreenRunner = void (*)(const ScreenStart&);

// Starts the history for this run: its journal takes the place of the recording's (and feeds it;
// the recording must have been started). `runner` runs the program from a screen start.
void start_history(ScreenRunner runner);
// Detaches the history and forgets it.
void stop_history();

// A screen starts: a snapshot is taken when the run can be taken up here (not while replaying,
// and only with every key read and none seen since the last one).
void note_screen_start(const ScreenStart& start);

// The stops so far, the one the program waits at, and a stop's recording as a key script (which
// replayed from the program's start, with the same screen size, leads to that stop).
std::size_t history_stop_count();
std::optional<std::size_t> history_stop_at();
std::string history_stop_script(std::size_t index);

// The poster of the show picture last waited on, for the wait after a capture, when its
// generator has ended: in a copy of the process the program is run again to that picture's key
// wait, where the picture's own poster is drawn.
PosterDraw poster_of_last_picture();

}  // namespace vf
