// The command line: what main is asked to do, parsed without side effects so that it can be
// checked in-process.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/keyboard.h"
#include "keep/picture_name.h"
#include "keep/poster.h"

namespace vf {

inline constexpr int kDefaultPosterScale = 4;

struct Options {
  bool headless = false;
  std::vector<KeyPress> keys;          // --keys, parsed
  bool keys_given = false;             // --keys was given (even empty)
  std::optional<PictureName> picture;  // --picture: the first show begins with it
  std::optional<std::int64_t> clock;   // --clock; nothing: the real clock
  int width = 640;                     // --size
  int height = 480;
  std::string screenshot;  // --screenshot; empty: none
  std::string record;      // --record; empty: none
  std::string poster;      // --poster; empty: none
  int poster_scale = 0;    // --poster-scale: posters are K times the screen's size; 0: the default
  int poster_k() const { return poster_scale ? poster_scale : kDefaultPosterScale; }
  int scale = 0;  // --scale; 0: the largest that fits the desktop
  bool fullscreen = false;
  bool mute = false;
  long long pace = 0;      // --pace: points (kbhit calls) a second; 0: full speed
  int auto_seconds = -1;   // --auto: Space (and 1 at the menu) after a wait this long; -1: never
  bool autopilot = false;  // --autopilot: the explorers dive by themselves
  unsigned long window_id = 0;  // --window-id (or XSCREENSAVER_WINDOW): draw in that window
  std::string video;            // --video; empty: none
  int video_scale = 0;          // --video-scale; 0: the least that makes the video 1280 wide
  int video_fps = 30;           // --video-fps
  bool help = false;            // --help: print the usage and stop
  bool version = false;         // --version: print the version and stop
};

inline constexpr int kMinSide = 320;
inline constexpr int kMaxSide = 8192;
inline constexpr int kMaxScale = 64;

struct ParsedOptions {
  Options options;
  std::string error;  // empty when the command line was understood; else names the bad argument
};

// Parses the arguments after the program name, left to right. Both "--opt value" and
// "--opt=value" are accepted. The first bad argument is reported; --help and --version end the
// parse where they stand, so what follows them is not looked at.
ParsedOptions parse_options(const std::vector<std::string_view>& args);

// The usage line(s), ending in a newline.
std::string usage();
// --help's text: the usage and one line per option.
std::string help_text();

// What --picture asks of the run: the clock's first two readings (the start-up seed that makes
// the show's first draw call the picture's generator, then the picture's seed), and without
// --keys the menu's '1', so that the picture appears.
void prepare_picture(Options& o);

}  // namespace vf
