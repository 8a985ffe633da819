// Recording a run (--record): every key press with the moment the program first saw it, and
// every reading of the calendar clock, written as a key script that replays the run exactly.
//   a key seen by a blocking read           the key as it stands ("p", "<Space>")
//   a key first seen by kbhit()             "<after N>" before it: N earlier kbhit() calls since
//                                           the previous key reported nothing
//   a clock reading                         "<clock N>", placed after the keys that the
//                                           program had read by then
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vf {

// Starts recording; `comments` (lines starting with '#', each ending in a newline) head the
// text.
void start_recording(std::string comments);
bool recording();
// Stops recording and forgets what was recorded.
void stop_recording();

// Codes that became visible to the program together: through kbhit() after `quiet` calls that
// reported nothing since the previous key (quiet >= 0), or through a blocking read (quiet < 0).
void record_press(const std::vector<std::uint8_t>& codes, int quiet);
// One code taken by a read.
void record_read();
// The program ended at once (the window closed) in a kbhit() call made after `calls` earlier
// ones since the last press, or (calls < 0) at a blocking read.
void record_close(long long calls);
// One reading of the calendar clock.
void record_clock(std::int64_t seconds);

// The recording so far as a key script file.
std::string recording_text();
// Writes the recording to `path`; false and a reason on failure.
bool write_recording(const std::string& path, std::string& error);

}  // namespace vf
