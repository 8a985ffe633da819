// The window's title for the place the program is in: the program's name, then the screen: for
// a picture of the mixed show its name (GENERATOR:SEED, which --picture draws again), for an
// explorer how deep its view is and, after Enter, that Space draws the accepted box.
#pragma once

#include <SDL2/SDL_video.h>

#include <string>

#include "dos/place.h"

namespace vf {

std::string window_title(const Place& place);
// An explorer view's depth: "zoom 2.5x", "zoom 1.23e+05x".
std::string zoom_text(double zoom);

// Sets the window's title (UTF-8) also where the program runs in the "C" locale, in which the X
// library would not convert the text and the window manager would keep the old title.
void set_title(SDL_Window* window, const std::string& title);

}  // namespace vf
