// SDL wakes its own event wait by sending an event to the window through a second connection to
// the X server. The window's close message arrives in that wait, so the wake-up is sent just
// before the program ends and destroys the window. The server handles the two connections in
// an order of its own: when it destroys the window first, the wake-up fails with BadWindow, and
// Xlib's default handler reads that error as SDL closes its connections and ends the program
// with status 1, although closing the window ends it with status 0. An event that finds no
// window has nothing left to do, so that error is ignored.
#include "frontends/sdl/x_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>

namespace vf {
namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);

bool installed = false;
ErrorHandler previous_handler = nullptr;

int handle_x_error(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return previous_handler ? previous_handler(display, error) : 0;
}

}  // namespace

void ignore_events_sent_to_gone_windows() {
  if (installed) return;
  // The X library is looked up among those loaded (SDL's X11 video brings it), so that the
  // program neither links nor loads it itself.
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!xlib) return;
  if (auto set = reinterpret_cast<SetErrorHandler>(dlsym(xlib, "XSetErrorHandler"))) {
    previous_handler = set(handle_x_error);
    installed = true;
  }
  dlclose(xlib);  // gives back the reference taken above; the library stays loaded
}

namespace {
bool window_missing = false;
int note_missing_window(Display*, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) window_missing = true;
  return 0;
}
}  // namespace

bool x_window_exists(unsigned long id) {
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!xlib) return true;
  using OpenDisplay = Display* (*)(const char*);
  using CloseDisplay = int (*)(Display*);
  using GetAttributes = int (*)(Display*, Window, XWindowAttributes*);
  using Sync = int (*)(Display*, Bool);
  const auto open = reinterpret_cast<OpenDisplay>(dlsym(xlib, "XOpenDisplay"));
  const auto close = reinterpret_cast<CloseDisplay>(dlsym(xlib, "XCloseDisplay"));
  const auto attributes = reinterpret_cast<GetAttributes>(dlsym(xlib, "XGetWindowAttributes"));
  const auto sync = reinterpret_cast<Sync>(dlsym(xlib, "XSync"));
  const auto set = reinterpret_cast<SetErrorHandler>(dlsym(xlib, "XSetErrorHandler"));
  bool exists = true;
  if (open && close && attributes && sync && set) {
    if (Display* display = open(nullptr)) {
      window_missing = false;
      const ErrorHandler before = set(note_missing_window);
      XWindowAttributes seen{};
      const bool got = attributes(display, static_cast<Window>(id), &seen) != 0;
      sync(display, False);
      set(before);
      exists = got && !window_missing;
      close(display);
    }
  }
  dlclose(xlib);
  return exists;
}

}  // namespace vf
