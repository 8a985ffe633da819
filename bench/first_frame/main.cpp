// The time from starting the program with a window to the menu on view: the program is started
// on the X server of DISPLAY, its window found when it is mapped, and the window's pixels read
// back until they are the menu's (drawn here headless at the same size and mapped through the
// palette). Prints the milliseconds to the first read-back of the menu's most telling row that
// the whole window then confirms, and ends the program.
//   vf_first_frame PROGRAM [ARGUMENTS...]   (the window must show the screen at scale 1)
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "dos/backend.h"
#include "dos/graph_on.h"
#include "dos/graphics.h"
#include "dos/keyboard.h"
#include "files/png.h"
#include "shell/program.h"

// After the program's headers: Xlib defines KeyPress and other names as macros.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 640, kHeight = 480;

// The menu as 0xRRGGBB values.
std::vector<unsigned long> menu_colours() {
  vf::set_backend(nullptr);
  vf::configure_screen(kWidth, kHeight);
  vf::keyboard_load({});
  vf::graph_on();
  vf::draw_menu(kWidth - 1, kHeight - 1);
  std::vector<unsigned long> colours;
  for (std::uint8_t c : vf::screen_pixels()) {
    const vf::Rgb rgb = vf::palette_rgb(c);
    colours.push_back(static_cast<unsigned long>(rgb.r) << 16 | rgb.g << 8 | rgb.b);
  }
  return colours;
}

// A window not yet viewable cannot be read: that error only means "not yet".
int ignore_error(Display*, XErrorEvent*) {
  return 0;
}

// The colour of pixel (x, y) of `image` as 0xRRGGBB.
unsigned long colour_at(XImage* image, int x, int y) {
  if (image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
      image->blue_mask == 0xFF && image->byte_order == LSBFirst) {
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, image->data + y * image->bytes_per_line + x * 4, 4);
    return pixel & 0xFFFFFF;
  }
  return XGetPixel(image, x, y) & 0xFFFFFF;
}

// Whether the window's rows [top, top + rows) show the menu's.
bool shows_rows(Display* display, Window window, const std::vector<unsigned long>& expected,
                int top, int rows) {
  XImage* image = XGetImage(display, window, 0, top, kWidth, rows, AllPlanes, ZPixmap);
  if (!image) return false;
  bool same = true;
  for (int y = 0; y < rows && same; ++y)
    for (int x = 0; x < kWidth && same; ++x)
      same = colour_at(image, x, y) == expected[static_cast<std::size_t>(top + y) * kWidth + x];
  XDestroyImage(image);
  return same;
}

// The menu's row with the most pixels that are not black: while the window does not show it yet,
// reading that row alone tells so, and the X server is kept from the program's drawing no longer
// than that.
int telling_row(const std::vector<unsigned long>& expected) {
  int best = 0;
  long most = -1;
  for (int y = 0; y < kHeight; ++y) {
    long lit = 0;
    for (int x = 0; x < kWidth; ++x) lit += expected[static_cast<std::size_t>(y) * kWidth + x] != 0;
    if (lit > most) {
      most = lit;
      best = y;
    }
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: vf_first_frame PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  const std::vector<unsigned long> expected = menu_colours();
  const int row = telling_row(expected);
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "vf_first_frame: no X display\n");
    return 1;
  }
  XSetErrorHandler(ignore_error);
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);

  const Clock::time_point start = Clock::now();
  pid_t child = 0;
  if (posix_spawn(&child, argv[1], nullptr, nullptr, argv + 1, environ) != 0) {
    std::perror("vf_first_frame: cannot start the program");
    return 1;
  }
  const Clock::time_point deadline = start + std::chrono::seconds(20);
  Window window = 0;
  double ms = -1;
  while (Clock::now() < deadline) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      // The last window mapped: a window made again for OpenGL has a new one.
      if (event.type == MapNotify) window = event.xmap.window;
    }
    // The menu is on view from the moment its telling row is read back, once the whole window
    // is then seen to show it: the read-back and comparison of the whole window take some
    // milliseconds of this program's and the X server's time, which are not the program's.
    if (window && shows_rows(display, window, expected, row, 1)) {
      const Clock::time_point on_view = Clock::now();
      if (shows_rows(display, window, expected, 0, kHeight)) {
        ms = std::chrono::duration<double, std::milli>(on_view - start).count();
        break;
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  XCloseDisplay(display);
  if (ms < 0) {
    std::fprintf(stderr, "vf_first_frame: the menu was not seen within 20 s\n");
    return 1;
  }
  std::printf("%.2f\n", ms);
  return 0;
}
