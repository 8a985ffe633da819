// The window back-end (SDL2): the screen shown crisply scaled, the real keyboard translated to
// the classic key codes.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"

namespace vf {

struct WindowOptions {
  int scale = 0;  // starting zoom; 0: the largest whole factor that fits the desktop
  bool fullscreen = false;
  bool mute = false;
};

// Opens the window; nullptr and a message in `error` when no display can be opened.
std::unique_ptr<Backend> open_window(const WindowOptions& options, std::string& error);

}  // namespace vf
