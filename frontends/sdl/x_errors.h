// X errors that must not end the program.
#pragma once

namespace vf {

// From now on an X error raised by an event sent to a window that no longer exists is ignored;
// every other error goes to the handler that was in force. Does nothing when the X library is not
// loaded. Call it before SDL starts its video: SDL puts back the handler it found when it closes
// its connections, which is when such an error is read.
void ignore_events_sent_to_gone_windows();

// Whether `id` names a window on the X server that DISPLAY names (a screensaver's, given by its
// id): asked on a connection of its own, so that a wrong id is a message, not Xlib's end of the
// program. True when the X library is not loaded (then SDL's own error says what is wrong).
bool x_window_exists(unsigned long id);

}  // namespace vf
