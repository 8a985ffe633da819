/*
 * Sets the same title twice: through SDL, then as UTF-8 for X11.
 */
#include "frontends/sdl/title.h"

#include "frontends/sdl/x_title.h"

namespace vf {

void set_title(SDL_Window* window, const std::string& title) {
  SDL_SetWindowTitle(window, title.c_str());
  set_x11_utf8_title(window, title);
}

}  // namespace vf
