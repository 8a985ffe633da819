// The window's title (frontends/place_title gives its text for each place).
#pragma once

#include <SDL2/SDL_video.h>

#include <string>

#include "frontends/place_title.h"

namespace vf {

// Sets the window's title (UTF-8) also where the program runs in the "C" locale, in which the X
// library would not convert the text and the window manager would keep the old title.
void set_title(SDL_Window* window, const std::string& title);

}  // namespace vf
