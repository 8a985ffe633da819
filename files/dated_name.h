// Names the program gives the files it saves of its own accord: a stem, the local date and time,
// an extension ("vgafractals-session-20261224-090507.txt").
#pragma once

#include <ctime>
#include <string>

namespace vf {

std::string dated_name(const std::string& stem, const std::string& extension, std::time_t t);

}  // namespace vf
