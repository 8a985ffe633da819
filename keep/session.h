// Keeping a session at any moment (F8 in the window): the recording of the run so far, written
// as a key script under a name of its own that replaces no file, so that whoever did not start
// with --record can keep what led to the picture on the screen (--keys @FILE replays it).
#pragma once

#include <ctime>
#include <string>

namespace vf {

// vgafractals-session-YYYYMMDD-HHMMSS.txt for time t (saved as NAME-2.txt, NAME-3.txt, ...
// rather than replace a file).
std::string session_file_name(std::time_t t);

// Writes the session so far in the current folder (telling standard error and the back-end);
// returns that news.
std::string keep_session_now();

}  // namespace vf
