/*
 * Rotates colours 1 to 15 by a phase; a stopped cycle has phase 0.
 */
#include "frontends/colour_cycle.h"

#include "files/png.h"

namespace vf {

std::array<std::uint32_t, 16> cycled_palette(int phase) {
  std::array<std::uint32_t, 16> palette{};
  // The remainder keeps the sign: phase -1 gives -1, then 14 after adding 15.
  const int turn = ((phase % 15) + 15) % 15;
  for (int n = 0; n < 16; ++n) {
    const Rgb c = palette_rgb(n == 0 ? 0 : 1 + (n - 1 + turn) % 15);
    palette[static_cast<std::size_t>(n)] = std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
  }
  return palette;
}

void ColourCycle::toggle(bool reverse) {
  const int wanted = reverse ? -1 : 1;
  // Reversing keeps the phase, so the colours turn back from where they stand.
  direction_ = direction_ == wanted ? 0 : wanted;
  if (direction_ == 0) phase_ = 0;
}

void ColourCycle::step() {
  phase_ = ((phase_ + direction_) % 15 + 15) % 15;
}

void ColourCycle::stop() {
  direction_ = 0;
  phase_ = 0;
}

}  // namespace vf
