#include "frontends/place_title.h"

#include <gtest/gtest.h>

#include <string>

#include "dos/place.h"
#include "frontends/help_card.h"

namespace vf {
namespace {

Place at(PlaceKind kind, const char* routine = "", std::optional<std::int64_t> clock = {}) {
  Place p;
  p.kind = kind;
  p.routine = routine;
  p.clock = clock;
  return p;
}

Place sized(Place p, int width, int height) {
  p.width = width;
  p.height = height;
  return p;
}

Place zoomed(Place p, double zoom) {
  p.zoom = zoom;
  return p;
}

// A show picture by its name (the seed is the clock's low 16 bits: 1766512345 is 26954 * 65536
// + 55001), with the size when it is not 640 x 480; an explorer with the depth of its view.
TEST(WindowTitle, NamesTheScreenThePictureAndTheDepthOfTheView) {
  const struct {
    Place place;
    const char* title;
  } kCases[] = {
      {at(PlaceKind::menu), "vgafractals \u2014 Menu"},
      {sized(at(PlaceKind::show_picture, "zap2", 1766512345), 640, 480),
       "vgafractals \u2014 Mixed show: zap2:55001"},
      {sized(at(PlaceKind::show_picture, "circ", 70000), 800, 600),
       "vgafractals \u2014 Mixed show: circ:4464@800x600"},
      {sized(at(PlaceKind::show_picture, "circ", 0), 640, 480),
       "vgafractals \u2014 Mixed show: circ:0"},
      {at(PlaceKind::show_picture, "circ"), "vgafractals \u2014 Mixed show: circ"},
      {sized(at(PlaceKind::show_ended, "leafs", 65535), 640, 480),
       "vgafractals \u2014 Mixed show: leafs:65535"},
      {at(PlaceKind::explorer_picture, "mandel"), "vgafractals \u2014 Mandelbrot explorer, zoom 1x"},
      {zoomed(at(PlaceKind::zoom_box, "mandel"), 2.5),
       "vgafractals \u2014 Mandelbrot explorer, zoom 2.5x"},
      {zoomed(at(PlaceKind::after_enter, "cosh1"), 123456.0),
       "vgafractals \u2014 Hyperbolic cosine explorer, zoom 1.23e+05x \u2014 box accepted: Space "
       "draws it"},
      {zoomed(at(PlaceKind::explorer_picture, "cosh1"), 1.0 / 0.0),
       "vgafractals \u2014 Hyperbolic cosine explorer, zoom beyond measure"},
      {at(PlaceKind::name_entry), "vgafractals \u2014 Saving: type a name"},
  };
  for (const auto& c : kCases) EXPECT_EQ(window_title(c.place), c.title);
}

// Every card lists the window's keys; the mouse only where it acts.
TEST(HelpCard, ListsTheScreensKeysTheWindowKeysAndTheMouseWhereItActs) {
  const auto lists = [](const Place& place, const std::string& keys) {
    for (const HelpLine& line : help_card(place))
      if (line.keys == keys) return true;
    return false;
  };
  for (PlaceKind kind : {PlaceKind::menu, PlaceKind::show_picture, PlaceKind::explorer_picture,
                         PlaceKind::zoom_box, PlaceKind::after_enter, PlaceKind::name_entry,
                         PlaceKind::show_ended}) {
    for (const char* key :
         {"F1", "F3, Shift+F3", "F4", "F5 / F6 / F7", "F9", "F11, Alt+Enter", "F12"})
      EXPECT_TRUE(lists(at(kind), key)) << key << " at place " << static_cast<int>(kind);
  }
  EXPECT_TRUE(lists(at(PlaceKind::explorer_picture), "mouse drag"));
  EXPECT_TRUE(lists(at(PlaceKind::zoom_box), "click inside"));
  EXPECT_TRUE(lists(at(PlaceKind::after_enter), "click"));
  EXPECT_FALSE(lists(at(PlaceKind::menu), "mouse drag"));
  EXPECT_TRUE(lists(at(PlaceKind::show_picture), "p"));
  // After a capture the generator has ended: 'p' does nothing there, Space, Tab and Esc act.
  EXPECT_FALSE(lists(at(PlaceKind::show_ended), "p"));
  for (const char* key : {"Space", "Tab", "Esc", "F9"})
    EXPECT_TRUE(lists(at(PlaceKind::show_ended), key)) << key;
  // The card names the picture it is over.
  EXPECT_EQ(help_card(sized(at(PlaceKind::show_picture, "zap2", 1766512345), 640, 480))[0].what,
            "Mixed show: zap2:55001");
  EXPECT_TRUE(lists(at(PlaceKind::name_entry), "Backspace"));
}

}  // namespace
}  // namespace vf
