#include "frontends/sdl/renderer.h"

#include <SDL2/SDL_hints.h>
#include <SDL2/SDL_opengl.h>
#include <SDL2/SDL_syswm.h>
#include <SDL2/SDL_video.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <algorithm>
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

// False when the window is on an X server that cannot render directly (one request to the
// server); true when it may, or when the window is not on X.
bool may_render_directly(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  // The X library is looked up among those loaded (SDL's X11 video brings it), so that the
  // program neither links nor loads it itself.
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!xlib) return true;
  using ListExtensions = char** (*)(Display*, int*);
  using FreeExtensionList = int (*)(char**);
  const auto list = reinterpret_cast<ListExtensions>(dlsym(xlib, "XListExtensions"));
  const auto free_list = reinterpret_cast<FreeExtensionList>(dlsym(xlib, "XFreeExtensionList"));
  bool may = true;
  int count = 0;
  if (char** names = list && free_list ? list(info.info.x11.display, &count) : nullptr) {
    may = x_server_may_render_directly(std::vector<std::string>(names, names + count));
    free_list(names);
  }
  dlclose(xlib);  // gives back the reference taken above; the library stays loaded
  return may;
}

SDL_Renderer* create_software_renderer(SDL_Window* window) {
  // The window's pixels go to the display server as they are (shared memory with X11), not as
  // a texture that OpenGL would draw again.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Renderer* software = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE))
    return software;
  return SDL_CreateRenderer(window, -1, 0);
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

bool x_server_may_render_directly(const std::vector<std::string>& extensions) {
  return std::any_of(extensions.begin(), extensions.end(), [](const std::string& name) {
    return name == "DRI3" || name == "DRI2" || name == "XFree86-DRI" || name == "NV-GLX";
  });
}

SDL_Renderer* create_renderer(SDL_Window* window) {
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (asked && *asked) return SDL_CreateRenderer(window, -1, 0);
  if (!may_render_directly(window)) return create_software_renderer(window);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  if (!renderer || !is_software_rasteriser(gl_renderer_name(renderer))) return renderer;
  SDL_DestroyRenderer(renderer);
  return create_software_renderer(window);
}

}  // namespace vf
