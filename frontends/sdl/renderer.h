// The window's renderer. Where OpenGL draws on a graphics card, SDL's own choice (OpenGL) does the
// scaled copy there. Where OpenGL is a software rasteriser (a machine without a graphics card, or
// an X server such as Xvfb), its frames cost many times what SDL's software renderer costs, which
// scales into the window's own pixels and hands them to the display server as they are: that one
// is used instead, unless SDL_RENDER_DRIVER asks for a renderer.
//
// Loading OpenGL only to learn that it is a software rasteriser takes a tenth of a second (Mesa's
// rasteriser brings a compiler), so an X server that offers no direct rendering at all (no DRI
// and no vendor's own GLX: Xvfb, VNC servers) gets the software renderer without a look at
// OpenGL. Elsewhere OpenGL is opened and asked.
#pragma once

#include <SDL2/SDL_render.h>

#include <string>
#include <vector>

namespace vf {

// True when `gl_renderer` (OpenGL's GL_RENDERER string) names a rasteriser that runs on the
// processor.
bool is_software_rasteriser(const char* gl_renderer);

// True when an X server with these extensions may let OpenGL draw on a graphics card: it offers
// DRI (3, 2 or the first) or NVIDIA's GLX.
bool x_server_may_render_directly(const std::vector<std::string>& extensions);

// The renderer for `window`, as above; nullptr (SDL_GetError says why) when none can be had.
SDL_Renderer* create_renderer(SDL_Window* window);

}  // namespace vf
