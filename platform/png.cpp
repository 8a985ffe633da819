// Placeholder until the PNG writer is built.
#include "platform/png.h"

namespace vf {
Rgb palette_rgb(int) { return {0, 0, 0}; }
bool write_screenshot_png(const std::string&, const std::vector<std::uint8_t>&, int, int,
                          std::string& error) {
  error = "PNG output is not built yet";
  return false;
}
}  // namespace vf
