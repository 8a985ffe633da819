// X errors that must not end the program.
#pragma once

namespace vf {

// From now on an X error raised by an event sent to a window that no longer exists is ignored;
// every other error goes to the handler that was in force. Does nothing when the X library is not
// loaded. Call it before SDL starts its video: SDL puts back the handler it found when it closes
// its connections, which is when such an error is read.
void ignore_events_sent_to_gone_windows();

}  // namespace vf
