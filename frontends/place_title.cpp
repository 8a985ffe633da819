#include "frontends/place_title.h"

namespace vf {

std::string window_title(const Place& place) {
  std::string title = "vgafractals \u2014 ";
  switch (place.kind) {
    case PlaceKind::menu:
      return title + "Menu";
    case PlaceKind::show_picture:
      title += "Mixed show: " + place.routine;
      if (place.clock) title += ", clock " + std::to_string(*place.clock);
      return title;
    case PlaceKind::explorer_picture:
    case PlaceKind::zoom_box:
    case PlaceKind::after_enter:
      return title +
             (place.routine == "cosh1" ? "Hyperbolic cosine explorer" : "Mandelbrot explorer");
    case PlaceKind::name_entry:
      return title + "Saving: type a name";
  }
  return "vgafractals";
}

}  // namespace vf
