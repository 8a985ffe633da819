// A request, from outside the program's own thread, to end the run at once: a signal taken by
// the shell, or the window closed. Any thread may make it; the program ends at its next look at
// the keyboard (a kbhit() that looks, a blocking read), as when the window is closed, and a wait
// on a descriptor (a write to a pipe) gives up.
#pragma once

#include <functional>

namespace vf {

// Asks for the end with the exit status `status` (128 + the signal for a signal, else 0). The
// first request stands; later ones change nothing. Calls the listener, if one is set.
void request_end(int status, int signal = 0);
bool end_requested();
int end_status();  // 0 when none was requested
int end_signal();  // the signal that asked for the end; 0: none (or the window closed)

// A descriptor that becomes readable once the end is requested (-1 where there is none): waits
// on descriptors watch it too.
int end_request_fd();

// Called, on the requesting thread, when the end is requested: the back-end wakes the program
// where it sleeps. nullptr removes it.
void set_end_listener(std::function<void()> listener);

// Forgets the request (a new run in the same process: the tests).
void clear_end_request();

}  // namespace vf
