#include "frontends/sdl/x_title.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

namespace vf {

void set_x11_utf8_title(SDL_Window* window, const std::string& title) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  // The X library is looked up among those loaded (SDL's X11 video brings it), so that the
  // program neither links nor loads it itself.
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!xlib) return;
  using InternAtom = Atom (*)(Display*, const char*, Bool);
  using ChangeProperty = int (*)(Display*, Window, Atom, Atom, int, int, const unsigned char*, int);
  using Flush = int (*)(Display*);
  const auto intern = reinterpret_cast<InternAtom>(dlsym(xlib, "XInternAtom"));
  const auto change = reinterpret_cast<ChangeProperty>(dlsym(xlib, "XChangeProperty"));
  const auto flush = reinterpret_cast<Flush>(dlsym(xlib, "XFlush"));
  if (intern && change && flush) {
    Display* display = info.info.x11.display;
    const Atom utf8 = intern(display, "UTF8_STRING", False);
    const auto* text = reinterpret_cast<const unsigned char*>(title.data());
    const int length = static_cast<int>(title.size());
    for (const char* property : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"}) {
      change(display, info.info.x11.window, intern(display, property, False), utf8, 8,
             PropModeReplace, text, length);
    }
    flush(display);
  }
  dlclose(xlib);  // gives back the reference taken above; the library stays loaded
}

}  // namespace vf
