// Whole reads and writes on a file descriptor: the system may move fewer bytes than asked, or be
// interrupted by a signal before moving any; these go on until everything is moved. A
// descriptor that would block (opened non-blocking: a pipe, a device) is waited for, and the
// wait gives up when the run is asked to end (dos/end_request.h): a write to a pipe nobody
// reads never holds the program.
#pragma once

#include <cstddef>

namespace vf {

// Writes all `bytes` of data to fd: 0 when done, else the system's error number (EIO for a write
// that moved nothing, ECANCELED when the run's end was asked for while it waited; a write begun
// after that waits on).
int write_fully(int fd, const void* data, std::size_t bytes);

// Reads exactly `bytes` from fd into out: false on an error or when the file ends first, or
// (with `ended`, then set) when a signal asked for the run's end while it waited.
bool read_fully(int fd, void* out, std::size_t bytes, bool* ended = nullptr);

}  // namespace vf
