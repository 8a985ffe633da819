// The title for the place the program is in, the window's and the page's: the program's name,
// then the screen: for a picture of the mixed show its name (GENERATOR:SEED, which --picture
// draws again), for an explorer how deep its view is and, after Enter, that Space draws the
// accepted box.
#pragma once

#include <string>

#include "dos/place.h"

namespace vf {

std::string window_title(const Place& place);
// An explorer view's depth: "zoom 2.5x", "zoom 1.23e+05x".
std::string zoom_text(double zoom);

}  // namespace vf
