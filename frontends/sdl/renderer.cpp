#include "frontends/sdl/renderer.h"

#include <SDL2/SDL_hints.h>
#include <SDL2/SDL_opengl.h>
#include <SDL2/SDL_video.h>

#include <cstring>
#include <initializer_list>

namespace vf {
namespace {

// The GL_RENDERER string of the OpenGL context that `renderer` has made current, or nullptr
// when it is not an OpenGL renderer.
const char* gl_renderer_name(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
      std::strncmp(info.name, "opengl", 6) != 0) {
    return nullptr;
  }
  using GetString = const GLubyte*(APIENTRY*)(GLenum);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!get_string) return nullptr;
  return reinterpret_cast<const char*>(get_string(GL_RENDERER));
}

}  // namespace

bool is_software_rasteriser(const char* gl_renderer) {
  if (!gl_renderer) return false;
  // Mesa's llvmpipe, softpipe and classic swrast; Windows' WARP, which WSL's Mesa names.
  for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer", "Basic Render Driver"}) {
    if (std::strstr(gl_renderer, name)) return true;
  }
  return false;
}

SDL_Renderer* create_renderer(SDL_Window* window) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (!renderer || (asked && *asked)) return renderer;
  if (!is_software_rasteriser(gl_renderer_name(renderer))) return renderer;
  SDL_DestroyRenderer(renderer);
  // The window's pixels go to the display server as they are (shared memory with X11), not as
  // a texture that OpenGL would draw again.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Renderer* software = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE))
    return software;
  return SDL_CreateRenderer(window, -1, 0);
}

}  // namespace vf
