// Entry point: the command line, the back-end, the program, then the screenshot.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dos/backend.h"
#include "dos/clock.h"
#include "dos/end_request.h"
#include "dos/graphics.h"
#include "dos/keyboard.h"
#include "files/png.h"
#include "frontends/autopilot.h"
#include "frontends/headless_watch.h"
#include "frontends/video.h"
#include "frontends/window_module.h"
#include "keep/messages.h"
#include "keep/poster.h"
#include "keep/recording.h"
#include "keep/run_history.h"
#include "shell/options.h"
#include "shell/program.h"
#include "shell/signals.h"
#include "shell/window_icon.h"

namespace vf {
namespace {

// The autopilot's choices among boxes as detailed as the best follow the clock.
std::uint64_t autopilot_seed(const Options& o) {
  return static_cast<std::uint64_t>(o.clock ? *o.clock
                                            : static_cast<std::int64_t>(std::time(nullptr)));
}

// The window a screensaver gives: --window-id, else XSCREENSAVER_WINDOW (decimal or 0x...).
unsigned long given_window(const Options& o) {
  if (o.window_id) return o.window_id;
  const char* saver = std::getenv("XSCREENSAVER_WINDOW");
  if (!saver || !*saver) return 0;
  return std::strtoul(saver, nullptr, 0);
}

// Installs the back-end the options ask for; false (with the message printed) when the window
// cannot be opened.
bool install_backend(const Options& o, VideoSink* video) {
  if (o.headless) {
    if (!video && !o.autopilot) {
      set_backend(std::make_unique<HeadlessBackend>());
      return true;
    }
    auto watch = std::make_unique<HeadlessWatch>(
        video, o.pace, o.video_fps,
        o.autopilot ? std::make_unique<Autopilot>(autopilot_seed(o)) : nullptr);
    set_backend(std::move(watch));
    return true;
  }
  std::string error;
  std::unique_ptr<Backend> window =
      open_window_module(WindowOptions{.scale = o.scale,
                                       .fullscreen = o.fullscreen,
                                       .mute = o.mute,
                                       .icon_pixels = window_icon_pixels,
                                       .pace = o.pace,
                                       .auto_seconds = o.auto_seconds,
                                       .autopilot = o.autopilot,
                                       .autopilot_seed = autopilot_seed(o),
                                       .window_id = given_window(o),
                                       .video = video,
                                       .video_fps = o.video_fps},
                         error);
  if (!window) {
    std::fprintf(stderr,
                 "vgafractals: the window could not be opened: %s\n"
                 "Use --headless to run without a window.\n",
                 error.c_str());
    return false;
  }
  set_backend(std::move(window));
  return true;
}

// Starts the --video file, if one is asked for; false (with the message printed) when it cannot
// be started.
bool start_video(const Options& o, std::unique_ptr<VideoSink>& video) {
  if (o.video.empty()) return true;
  std::string error;
  video = open_video_module(VideoOptions{.path = o.video,
                                         .width = o.width,
                                         .height = o.height,
                                         .scale = o.video_scale,
                                         .fps = o.video_fps},
                            error);
  if (video) return true;
  report_failure("cannot make the video '" + o.video + "'", error);
  return false;
}

// An argument as a POSIX shell reads it back: as it stands when it is plain, else in single
// quotes; bytes that are not printable ASCII as \xHH, so that a comment line stays one line of
// text.
std::string shell_word(std::string_view arg) {
  const bool plain = !arg.empty() && arg.find_first_not_of(
                                         "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                         "0123456789-_=./:,+@%") == std::string_view::npos;
  if (plain) return std::string(arg);
  std::string r = "'";
  for (const char ch : arg) {
    const auto c = static_cast<unsigned char>(ch);
    if (ch == '\'') {
      r += "'\\''";
    } else if (c >= 32 && c < 127) {
      r += ch;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      r += hex;
    }
  }
  return r + "'";
}

// The comment lines that head a recording written to `file`: the version, how it was made, how
// to replay it.
std::string recording_header(const Options& o, const std::vector<std::string_view>& args,
                             const std::string& file) {
  std::string command = "vgafractals";
  for (const std::string_view a : args) command += " " + shell_word(a);
  const std::string size = std::to_string(o.width) + "x" + std::to_string(o.height);
  return "# vgafractals " VF_VERSION
         " recording\n"
         "# command line: " +
         command +
         "\n"
         "# replay: vgafractals --headless --size " +
         size + " --keys @" + shell_word(file) + " --screenshot replay.png\n";
}

// Runs the program; returns the exit status. The keyboard takes the script's keys over.
int run(Options o, const std::vector<std::string_view>& args) {
  configure_screen(o.width, o.height);
  set_fixed_clock(o.clock);
  prepare_picture(o);
  keyboard_load(std::move(o.keys));
  // Every run is recorded: the recording is the history's tape, and the window keeps it (F8)
  // whether or not --record asks for it at the end.
  start_recording(RecordingHeader(
      [&o, &args](const std::string& file) { return recording_header(o, args, file); }));
  start_history(run_screens_from);
  set_poster_options(o.poster_k(), o.poster);
  hold_ending_signals();  // before any other thread starts
  std::unique_ptr<VideoSink> video;
  if (!start_video(o, video)) return 1;
  // The window opens while this is the only thread: once a second one runs, the C library locks
  // every character read from a file, and opening the window reads a table of half a megabyte a
  // character at a time (the X input method's compose sequences), a fifth of the start's time.
  const bool installed = install_backend(o, video.get());
  take_ending_signals();
  if (!installed) return 1;

  int status = 0;
  bool ended_at_once = false;  // the script ran out at a key wait, or the window was closed
  try {
    backend().run(run_program);
  } catch (const ProgramEnd& end) {
    status = end.status;
    ended_at_once = true;
  }
  // Ended at once: the screen as it stands. Ended normally: the last picture, as it was just
  // before the final closegraph cleared it.
  const bool closed = !ended_at_once && !screen_before_close().empty();
  const std::vector<std::uint8_t>& last_screen = closed ? screen_before_close() : screen_pixels();
  if (video) video->add(video_frame(last_screen), 1);
  if (std::string error; video && !video->finish(error)) {
    report_failure("could not write the video '" + o.video + "'", error);
    status = 1;
  }
  if (!o.screenshot.empty()) {
    std::string error;
    if (!write_screenshot_png(o.screenshot, last_screen, screen_width(), screen_height(), error)) {
      report_failure("could not write the screenshot '" + o.screenshot + "'", error);
      status = 1;
    }
  }
  // After a signal no poster is made (one in progress was abandoned).
  if (std::string error; end_signal() == 0 && !write_end_poster(error)) {
    report_failure("could not make the poster '" + o.poster + "'", error);
    status = 1;
  }
  if (std::string error; !o.record.empty() && !write_recording(o.record, error)) {
    report_failure("could not write the recording '" + o.record + "'", error);
    status = 1;
  }
  set_backend(nullptr);  // closes the window
  return decide_exit_status(status);
}

}  // namespace
}  // namespace vf

int main(int argc, char** argv) {
  // A standard output that nobody reads any more (a closed pipe) must not end the program when
  // the bell writes to it: the write fails quietly instead, and so does any other.
  std::signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  vf::ParsedOptions parsed = vf::parse_options(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "vgafractals: %s\nTry 'vgafractals --help'.\n", parsed.error.c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(vf::help_text().c_str(), stdout);
    return 0;
  }
  if (parsed.options.version) {
    std::puts("vgafractals " VF_VERSION);
    return 0;
  }
  try {
    return vf::run(std::move(parsed.options), args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vgafractals: %s\n", e.what());
    return 1;
  }
}
