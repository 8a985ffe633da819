// Placeholder until this generator is built: an empty picture and the frame's key wait.
#include "generators/frame.h"
#include "generators/generators.h"
#include "platform/graphics.h"

namespace vf {
char circ(char) {
  const auto maxcol = static_cast<std::int16_t>(getmaxx());
  const auto maxrow = static_cast<std::int16_t>(getmaxy());
  return run_frame(
      maxcol, maxrow, kStandardStatus, OtherKeys::ignored, [] {}, [] { return PassEnd::stopped; },
      [] {});
}
}  // namespace vf
