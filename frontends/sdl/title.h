// The window's title for the place the program is in: the program's name, then the screen, and
// for a picture of the mixed show the generator and the clock that draws it again (--clock).
#pragma once

#include <SDL2/SDL_video.h>

#include <string>

#include "dos/place.h"

namespace vf {

std::string window_title(const Place& place);

// Sets the window's title (UTF-8) also where the program runs in the "C" locale, in which the X
// library would not convert the text and the window manager would keep the old title.
void set_title(SDL_Window* window, const std::string& title);

}  // namespace vf
