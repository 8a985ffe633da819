#include "keep/poster.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

#include "dos/backend.h"
#include "dos/end_request.h"
#include "dos/graphics.h"
#include "files/fd_io.h"
#include "files/png.h"
#include "files/printable.h"
#include "keep/messages.h"

namespace vf {
namespace {

struct Posters {
  PosterDraw source;
  int k = 4;
  std::string end_path;
  // The end poster, drawn while the picture's state still existed (see PosterSource).
  bool end_drawn = false;
  std::vector<std::uint8_t> end_pixels;
  int end_width = 0, end_height = 0;
  std::string end_error;
};

Posters& posters() {
  static Posters p;
  return p;
}

}  // namespace

void set_poster_source(PosterDraw draw) {
  posters().source = std::move(draw);
}

PosterSource::PosterSource(PosterDraw draw) : unwinding_(std::uncaught_exceptions()) {
  set_poster_source(std::move(draw));
}

PosterSource::~PosterSource() {
  Posters& p = posters();
  // Not while the program is run again (history): the screens are left for another run, not
  // ended. Nor after a signal: the run ends as soon as it can.
  if (std::uncaught_exceptions() > unwinding_ && !replaying() && !p.end_path.empty() &&
      !p.end_drawn && end_signal() == 0) {
    p.end_drawn = true;
    try {
      if (!draw_poster(p.k, p.end_pixels, p.end_width, p.end_height, p.end_error))
        p.end_pixels.clear();
    } catch (const std::exception& e) {
      p.end_pixels.clear();
      p.end_error = e.what();
    }
  }
  set_poster_source(nullptr);
}

void set_poster_options(int k, std::string end_path) {
  posters().k = k;
  posters().end_path = std::move(end_path);
}

bool draw_poster(int k, std::vector<std::uint8_t>& pixels, int& width, int& height,
                 std::string& error) {
  const Posters& p = posters();
  if (!p.source) {
    error = "there is no picture on the screen to make a poster of";
    return false;
  }
  const long long w = 1LL * screen_width() * k, h = 1LL * screen_height() * k;
  if (k < 1 || w > kMaxPosterSide || h > kMaxPosterSide) {
    error = "a poster at scale " + std::to_string(k) + " would be " + std::to_string(w) + " x " +
            std::to_string(h) + " pixels: at most " + std::to_string(kMaxPosterSide) +
            " on each axis";
    return false;
  }
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  if (p.source(k, pixels, error)) return true;
  if (end_signal() != 0) error = "the poster was abandoned: the run was ended by a signal";
  return false;
}

std::string poster_file_name(std::time_t t) {
  return dated_png_name("vgafractals-poster", t);
}

std::string save_poster_now() {
  std::vector<std::uint8_t> pixels;
  int width = 0, height = 0;
  std::string error;
  if (!draw_poster(posters().k, pixels, width, height, error)) {
    report_failure("no poster", error);
    return "No poster: " + error;
  }
  std::string name = poster_file_name(std::time(nullptr));
  if (!write_new_screenshot_png(name, pixels, width, height, error)) {
    report_failure("cannot write the poster " + name, error);
    return "Cannot write the poster " + printable(name) + ": " + error;
  }
  report_saved(name, width, height);
  return "Saved " + printable(name) + " (" + std::to_string(width) + " x " +
         std::to_string(height) + ")";
}

bool write_end_poster(std::string& error) {
  Posters& p = posters();
  if (p.end_path.empty()) return true;
  if (end_signal() != 0) {
    error = "the run was ended by a signal";
    return false;
  }
  if (!p.end_drawn) {
    p.end_drawn = true;
    if (!draw_poster(p.k, p.end_pixels, p.end_width, p.end_height, p.end_error))
      p.end_pixels.clear();
  }
  if (p.end_pixels.empty()) {
    error = p.end_error;
    return false;
  }
  if (!write_screenshot_png(p.end_path, p.end_pixels, p.end_width, p.end_height, error))
    return false;
  report_saved(p.end_path, p.end_width, p.end_height);
  return true;
}

void poster_progress(int percent) {
  static int last = -1;
  if (percent == last) return;
  last = percent == 100 ? -1 : percent;
  if (isatty(fileno(stderr)))
    std::fprintf(stderr,
                 percent == 100 ? "\rvgafractals: drawing the poster, 100%%\n"
                                : "\rvgafractals: drawing the poster, %d%%",
                 percent);
  backend().show_message("Drawing the poster: " + std::to_string(percent) + "%");
}

bool draw_in_child(std::size_t bytes, const std::function<void(std::vector<std::uint8_t>&)>& draw,
                   std::vector<std::uint8_t>& out, std::string& error) {
#if defined(__EMSCRIPTEN__)
  (void)bytes;
  (void)draw;
  (void)out;
  error = "this build cannot start the process that draws this poster";
  return false;
#else
  int fds[2];
  if (::pipe(fds) != 0) {
    error = std::strerror(errno);
    return false;
  }
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) {
    error = std::strerror(errno);
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  if (child == 0) {
    // The copy draws and hands the pixels back; it ends without running anything of the
    // program's end (no destructors, no handlers that would touch the window). The signals
    // the run takes for itself end the copy at once, as they do by default.
    ::close(fds[0]);
    sigset_t run_signals;
    sigemptyset(&run_signals);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&run_signals, sig);
    pthread_sigmask(SIG_UNBLOCK, &run_signals, nullptr);
    std::vector<std::uint8_t> pixels(bytes, 0);
    draw(pixels);
    pixels.resize(bytes, 0);
    ::_exit(write_fully(fds[1], pixels.data(), bytes) == 0 ? 0 : 1);
  }
  ::close(fds[1]);
  out.resize(bytes);
  bool ended = false;  // the run's end was asked for: the drawing is abandoned
  const bool complete = read_fully(fds[0], out.data(), bytes, &ended);
  ::close(fds[0]);
  if (ended) ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (ended) return false;  // draw_poster says why
  if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = "the process drawing the poster failed";
    return false;
  }
  return true;
#endif
}

}  // namespace vf
