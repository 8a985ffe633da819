#include "files/fd_io.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "dos/end_request.h"

namespace vf {
namespace {

// Waits until fd is ready for `events` (after EAGAIN, or before a read that may block): true,
// or, with `watch_end`, false when the run's end is asked for first.
bool wait_ready(int fd, short events, bool watch_end) {
  pollfd fds[2] = {{fd, events, 0}, {watch_end ? end_request_fd() : -1, POLLIN, 0}};
  const nfds_t count = fds[1].fd >= 0 ? 2 : 1;
  for (;;) {
    if (watch_end && end_requested()) return false;
    const int n = ::poll(fds, count, -1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return true;  // the write or read that follows tells the error
    if (count == 2 && (fds[1].revents & POLLIN)) return false;
    if (fds[0].revents != 0) return true;
  }
}

}  // namespace

int write_fully(int fd, const void* data, std::size_t bytes) {
  const auto* at = static_cast<const std::uint8_t*>(data);
  // A write begun after the end was asked for (the files a run keeps at its end) waits as long
  // as it must: a second signal still ends the program.
  const bool watch_end = !end_requested();
  while (bytes > 0) {
    const ssize_t n = ::write(fd, at, bytes);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!wait_ready(fd, POLLOUT, watch_end)) return ECANCELED;
      continue;
    }
    if (n < 0) return errno;
    if (n == 0) return EIO;
    at += n;
    bytes -= static_cast<std::size_t>(n);
  }
  return 0;
}

bool read_fully(int fd, void* out, std::size_t bytes, bool* ended) {
  auto* at = static_cast<std::uint8_t*>(out);
  bool watch_end = ended != nullptr;
  while (bytes > 0) {
    if (watch_end && !wait_ready(fd, POLLIN, true)) {
      if (end_signal() != 0) {
        *ended = true;
        return false;
      }
      watch_end = false;  // the window was closed: the read goes on
    }
    const ssize_t n = ::read(fd, at, bytes);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;
    at += n;
    bytes -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace vf
