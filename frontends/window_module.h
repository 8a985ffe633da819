// Opening the window: the window back-end lives in a module of its own (SDL and the libraries it
// brings), loaded only now, so that a run without a window never maps them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dos/backend.h"
#include "frontends/video.h"

namespace vf {

// The window's icon is kWindowIconSize x kWindowIconSize pixels, row by row, as 0xAARRGGBB.
inline constexpr int kWindowIconSize = 64;
using WindowIconPixels = std::vector<std::uint32_t> (*)();

struct WindowOptions {
  int scale = 0;  // starting zoom; 0: the largest whole factor that fits the desktop
  bool fullscreen = false;
  bool mute = false;
  // Draws the icon (the program knows its pictures; the window does not); none: no icon.
  WindowIconPixels icon_pixels = nullptr;
  long long pace = 0;      // points a second while drawing; 0: full speed (F5, F6, F7 change it)
  int auto_seconds = -1;   // a menu or a finished show picture waiting this long gets 1 / Space
  bool autopilot = false;  // the explorers dive by themselves (F4 turns it on and off)
  std::uint64_t autopilot_seed = 0;
  unsigned long window_id =
      0;                       // an X11 window to draw in (a screensaver's); 0: a window of its own
  VideoSink* video = nullptr;  // takes what the window shows, at video_fps
  int video_fps = 30;
};

// Loads the window module and opens the window; nullptr and the reason in `error` when the
// module or SDL cannot be loaded, when there is no display, or when the program was built
// without its window.
std::unique_ptr<Backend> open_window_module(const WindowOptions& options, std::string& error);

// The module's one entry point, looked up by this name: opens the window as open_window_module
// does (the module is loaded), returning a back-end the caller owns, or nullptr and a reason.
using OpenWindowEntry = Backend* (*)(const WindowOptions& options, std::string& error);
inline constexpr const char* kOpenWindowEntry = "vf_open_window";

}  // namespace vf
