// The window back-end (SDL2): the screen shown crisply scaled, the real keyboard translated to
// the classic key codes.
#pragma once

#include <memory>
#include <string>

#include "dos/backend.h"
#include "frontends/window_module.h"

namespace vf {

// Opens the window; nullptr and a message in `error` when no display can be opened (also when
// SDL finds only a video driver that shows nothing, unless SDL_VIDEODRIVER asks for it).
std::unique_ptr<Backend> open_window(const WindowOptions& options, std::string& error);

}  // namespace vf
