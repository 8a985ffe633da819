// The window's title as X window managers read it (_NET_WM_NAME, UTF-8). SDL sets it only when
// the title can also be written in the locale's own encoding, which in the "C" locale the
// program runs in excludes every character beyond ASCII (the dash of "vgafractals — Menu").
#pragma once

#include <SDL2/SDL_video.h>

#include <string>

namespace vf {

// Sets _NET_WM_NAME and _NET_WM_ICON_NAME of the window to `title`; does nothing when the window
// is not an X window.
void set_x11_utf8_title(SDL_Window* window, const std::string& title);

}  // namespace vf
