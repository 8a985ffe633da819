#include "keep/poster.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
  PosterNeeds needs = PosterNeeds::the_screen;
  int k = 4;
  std::string end_path;
  // The end poster: written while the picture's state still existed, or the drawing kept for
  // the end when it needs nothing of the screen (see PosterSource).
  bool end_done = false;
  bool end_written = false;
  PosterDraw end_draw;
  int end_width = 0, end_height = 0;
  std::string end_error;
};

Posters& posters() {
  static Posters p;
  return p;
}

// The size of a poster at scale k of the screen: false and a reason when it is too large.
bool poster_size(int k, int& width, int& height, std::string& error) {
  const long long w = 1LL * screen_width() * k, h = 1LL * screen_height() * k;
  if (k < 1 || w > kMaxPosterSide || h > kMaxPosterSide) {
    error = "a poster at scale " + std::to_string(k) + " would be " + std::to_string(w) + " x " +
            std::to_string(h) + " pixels: at most " + std::to_string(kMaxPosterSide) +
            " on each axis";
    return false;
  }
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

// Why a poster being drawn when a signal came was not made.
constexpr const char* kAbandoned = "the poster was abandoned: the run was ended by a signal";

bool no_picture(const PosterDraw& draw, std::string& error) {
  if (draw) return false;
  error = "there is no picture on the screen to make a poster of";
  return true;
}

// Draws the poster of `draw` at scale k straight into the PNG file `path` (under a free name
// like it with keep_existing), band by band: `path` becomes the name written. On failure,
// file_failed tells whether the file was the cause. A signal abandons the poster wherever it
// comes, in the drawing or in the writing of its last rows, and removes its temporary file.
bool write_poster(const PosterDraw& draw, int k, std::string& path, bool keep_existing, int& width,
                  int& height, bool& file_failed, std::string& error) {
  file_failed = false;
  if (no_picture(draw, error) || !poster_size(k, width, height, error)) return false;
  PngRows png;
  png.abandon_when([] { return end_signal() != 0; });
  std::string file_error;
  const auto failed = [&](bool by_file, std::string why) {
    file_failed = by_file && end_signal() == 0;
    error = end_signal() != 0 ? kAbandoned : std::move(why);
    return false;
  };
  if (!png.open(path, width, height, keep_existing, file_error)) return failed(true, file_error);
  const PosterRows rows = [&](const std::uint8_t* band, std::size_t count) {
    return png.write(band, count, file_error);
  };
  const bool drawn = draw(k, width, height, rows, error);
  if (!file_error.empty()) return failed(true, file_error);
  if (!drawn) return failed(false, error);
  if (!png.finish(file_error)) return failed(true, file_error);
  path = png.path();
  return true;
}

// The end poster, with whichever drawing is at hand.
void write_end_poster_now(Posters& p, const PosterDraw& draw) {
  p.end_done = true;
  std::string path = p.end_path;
  bool file_failed = false;
  try {
    p.end_written =
        write_poster(draw, p.k, path, false, p.end_width, p.end_height, file_failed, p.end_error);
  } catch (const std::exception& e) {
    p.end_written = false;
    p.end_error = e.what();
  }
}

}  // namespace

void set_poster_source(PosterDraw draw, PosterNeeds needs) {
  posters().source = std::move(draw);
  posters().needs = needs;
}

PosterSource::PosterSource(PosterDraw draw, PosterNeeds needs)
    : unwinding_(std::uncaught_exceptions()) {
  set_poster_source(std::move(draw), needs);
}

PosterSource::~PosterSource() {
  Posters& p = posters();
  // Not while the program is run again (history): the screens are left for another run, not
  // ended. Nor after a signal: the run ends as soon as it can.
  if (std::uncaught_exceptions() > unwinding_ && !replaying() && !p.end_path.empty() &&
      !p.end_done && !p.end_draw && end_signal() == 0) {
    if (p.needs == PosterNeeds::nothing)
      p.end_draw = p.source;
    else
      write_end_poster_now(p, p.source);
  }
  set_poster_source(nullptr);
}

void set_poster_options(int k, std::string end_path) {
  Posters& p = posters();
  p.k = k;
  p.end_path = std::move(end_path);
  // A new run's end poster is still to be made.
  p.end_done = p.end_written = false;
  p.end_draw = nullptr;
  p.end_error.clear();
}

bool draw_poster(int k, const PosterRows& rows, int& width, int& height, std::string& error) {
  const Posters& p = posters();
  if (no_picture(p.source, error) || !poster_size(k, width, height, error)) return false;
  if (p.source(k, width, height, rows, error)) return true;
  if (end_signal() != 0) error = kAbandoned;
  return false;
}

bool draw_poster(int k, std::vector<std::uint8_t>& pixels, int& width, int& height,
                 std::string& error) {
  pixels.clear();
  const PosterRows rows = [&](const std::uint8_t* band, std::size_t count) {
    if (pixels.empty()) pixels.reserve(static_cast<std::size_t>(width) * height);
    pixels.insert(pixels.end(), band, band + count * static_cast<std::size_t>(width));
    return true;
  };
  return draw_poster(k, rows, width, height, error);
}

std::string poster_file_name(std::time_t t) {
  return dated_png_name("vgafractals-poster", t);
}

std::string save_poster_now() {
  int width = 0, height = 0;
  std::string error, name = poster_file_name(std::time(nullptr));
  bool file_failed = false;
  if (!write_poster(posters().source, posters().k, name, true, width, height, file_failed, error)) {
    if (!file_failed) {
      report_failure("no poster", error);
      return "No poster: " + error;
    }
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
    error = kAbandoned;
    return false;
  }
  if (!p.end_done) write_end_poster_now(p, p.end_draw ? p.end_draw : p.source);
  if (!p.end_written) {
    error = p.end_error;
    return false;
  }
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

bool draw_in_child(int width, int height, const std::function<bool(const PosterRows&)>& draw,
                   const PosterRows& rows, std::string& error) {
#if defined(__EMSCRIPTEN__)
  (void)width;
  (void)height;
  (void)draw;
  (void)rows;
  error = "this build cannot start the process that draws this poster";
  return false;
#else
  const std::size_t row_bytes = static_cast<std::size_t>(width);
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
    // The copy draws and hands its rows back as they come; it ends without running anything of
    // the program's end (no destructors, no handlers that would touch the window). The signals
    // the run takes for itself end the copy at once, as they do by default.
    ::close(fds[0]);
    sigset_t run_signals;
    sigemptyset(&run_signals);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&run_signals, sig);
    pthread_sigmask(SIG_UNBLOCK, &run_signals, nullptr);
    std::size_t sent = 0;
    const PosterRows to_parent = [&](const std::uint8_t* band, std::size_t count) {
      sent += count;
      return sent <= static_cast<std::size_t>(height) &&
             write_fully(fds[1], band, count * row_bytes) == 0;
    };
    ::_exit(draw(to_parent) && sent == static_cast<std::size_t>(height) ? 0 : 1);
  }
  ::close(fds[1]);
  // Bands of about a megabyte.
  const std::size_t band_rows = std::max<std::size_t>(1, (std::size_t{1} << 20) / row_bytes);
  std::vector<std::uint8_t> band(band_rows * row_bytes);
  bool complete = true, taken = true;
  bool ended = false;  // a signal came: the drawing is abandoned
  for (std::size_t row = 0; row < static_cast<std::size_t>(height) && complete && taken;) {
    const std::size_t n = std::min(band_rows, static_cast<std::size_t>(height) - row);
    complete = read_fully(fds[0], band.data(), n * row_bytes, &ended);
    taken = complete && rows(band.data(), n);
    row += n;
  }
  ::close(fds[0]);
  if (ended) ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (ended) {
    error = kAbandoned;
    return false;
  }
  if (!taken) {
    error = "the poster's rows could not be written";
    return false;
  }
  if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = "the process drawing the poster failed";
    return false;
  }
  return true;
#endif
}

}  // namespace vf
