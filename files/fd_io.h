// Whole reads and writes on a file descriptor: the system may move fewer bytes than asked, or be
// interrupted by a signal before moving any; these go on until everything is moved.
#pragma once

#include <cstddef>

namespace vf {

// Writes all `bytes` of data to fd: 0 when done, else the system's error number (EIO for a write
// that moved nothing).
int write_fully(int fd, const void* data, std::size_t bytes);

// Reads exactly `bytes` from fd into out: false on an error or when the file ends first.
bool read_fully(int fd, void* out, std::size_t bytes);

}  // namespace vf
