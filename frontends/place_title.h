// The title for the place the program is in, the window's and the page's: the program's name,
// then the screen, and for a picture of the mixed show the generator and the clock that draws it
// again (--clock).
#pragma once

#include <string>

#include "dos/place.h"

namespace vf {

std::string window_title(const Place& place);

}  // namespace vf
