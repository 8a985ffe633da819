// The signals that end a run from outside (SIGINT, SIGTERM, SIGHUP): the first ends it as
// closing the window does, the second at once.
#pragma once

namespace vf {

// From now on the three signals wait, blocked in this thread and in every thread started later,
// until take_ending_signals() takes them. Called before any other thread starts.
void hold_ending_signals();

// From now on the three signals are taken by a thread of their own; those that came since
// hold_ending_signals() are taken at once. The first asks the run to end with status
// 128 + the signal (dos/end_request.h) after one line on standard error saying why: the drawing
// stops at its next look at the keyboard, and the run's files are written as at a window's
// closing. A second one removes the temporary files being written and ends the process at once,
// with the same status.
void take_ending_signals();

// The run's exit status: 128 + the signal if a first signal ended the run, else `status`. A
// first signal that comes after this has nothing left to end and is let go without a word (a
// second one still ends the process at once).
int decide_exit_status(int status);

}  // namespace vf
