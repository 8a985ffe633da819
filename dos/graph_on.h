#pragma once

namespace vf {
// Starts graphics: the built-in driver and font, automatic detection, then the next higher
// mode, which the 640 x 480 screen refuses. Results are ignored.
void graph_on();
}  // namespace vf
