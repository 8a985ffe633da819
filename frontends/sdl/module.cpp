// The window module's entry point, which the program looks up when it opens its window.
#include "frontends/sdl/window.h"
#include "frontends/window_module.h"

extern "C" vf::Backend* vf_open_window(const vf::WindowOptions& options, std::string& error) {
  return vf::open_window(options, error).release();
}

// The entry has the type the program expects.
static_assert(std::is_same_v<decltype(&vf_open_window), vf::OpenWindowEntry>);
