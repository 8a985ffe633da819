// Placeholder until the window back-end is built.
#include "platform/sdl/window.h"

namespace vf {
std::unique_ptr<Backend> open_window(const WindowOptions&, std::string& error) {
  error = "the window back-end is not available in this build";
  return nullptr;
}
}  // namespace vf
