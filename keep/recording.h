// Recording a run (--record): every key press with the moment the program first saw it, and
// every reading of the calendar clock, written as a key script that replays the run exactly.
//   a key seen by a blocking read           the key as it stands ("p", "<Space>")
//   a key first seen by kbhit()             "<after N>" before it: N earlier kbhit() calls since
//                                           the previous key reported nothing
//   a clock reading                         "<clock N>", placed after the keys that the
//                                           program had read by then
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vf {

// Starts recording; `comments` (lines starting with '#', each ending in a newline) head the
// text.
void start_recording(std::string comments);
// The same, with comment lines made for the file the recording is written to (its replay line
// names the file).
using RecordingHeader = std::function<std::string(const std::string& file)>;
void start_recording(RecordingHeader header);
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
// A comment line (text after "# ") among the items, after the keys read so far: the text of a
// recording names what was on the screen there.
void record_comment(const std::string& text);

// The recording's items (keys, clock readings, comments) so far, counted: a point of the run.
std::size_t recording_length();
// Every item recorded, also those beyond recording_length() that are kept for going forward.
std::size_t recording_items();
// The run goes on from the point after `length` items (going back or forward through the
// history): the recording is those items, every key of them read. Items beyond it stay kept
// until the next item is recorded (a new branch), which drops them.
void set_recording_length(std::size_t length);
// Items [from, to) of the recording, kept ones too, as a key script file without the heading
// comments.
std::string recording_script(std::size_t from, std::size_t to);

// The recording so far as a key script file (its heading made for `file`).
std::string recording_text(const std::string& file = "");
// Writes the recording to `path`; false and a reason on failure.
bool write_recording(const std::string& path, std::string& error);

}  // namespace vf
