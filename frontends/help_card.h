// The help card that F1 shows over the window and the page shows in its keys panel: the keys of the
// screen the program is on, then the window's own keys and, over an explorer's picture, the mouse.
#pragma once

#include <string>
#include <vector>

#include "dos/place.h"

namespace vf {

struct HelpLine {
  std::string keys;  // "PgUp / PgDn"; empty for a heading
  std::string what;  // "grow / shrink the box", or the heading's text
};

std::vector<HelpLine> help_card(const Place& place);

}  // namespace vf
