/*
 * Turns the place the program reported into one line of title: its kind picks the wording, and
 * explorer views add their zoom.
 */
#include "frontends/place_title.h"

#include <cmath>
#include <cstdio>

#include "keep/picture_name.h"

namespace vf {
namespace {

// The explorer and how deep its view is.
std::string explorer_view(const Place& place) {
  const char* name =
      place.routine == "cosh1" ? "Hyperbolic cosine explorer" : "Mandelbrot explorer";
  return std::string(name) + ", " + zoom_text(place.zoom);
}

}  // namespace

std::string zoom_text(double zoom) {
  if (!std::isfinite(zoom)) return "zoom beyond measure";
  char text[32];
  // Three significant digits either way: 9999 still takes the first form and rounds to "zoom
  // 1e+04x", while 10000 gives "zoom 1.00e+04x".
  std::snprintf(text, sizeof text, zoom < 1e4 ? "zoom %.3gx" : "zoom %.2ex", zoom);
  return text;
}

std::string window_title(const Place& place) {
  std::string title = "vgafractals \u2014 ";
  switch (place.kind) {
    case PlaceKind::menu:
      return title + "Menu";
    case PlaceKind::show_picture:
    case PlaceKind::show_ended:
      return title + "Mixed show: " + show_picture_name(place);
    case PlaceKind::explorer_picture:
    case PlaceKind::zoom_box:
      return title + explorer_view(place);
    case PlaceKind::after_enter:
      return title + explorer_view(place) + " \u2014 box accepted: Space draws it";
    case PlaceKind::name_entry:
      return title + "Saving: type a name";
  }
  // A kind without a case gets the bare name, which is also the title WindowExtras starts with.
  return "vgafractals";
}

}  // namespace vf
