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

TEST(WindowTitle, NamesTheScreenAndTheClockThatDrawsThePictureAgain) {
  const struct {
    Place place;
    const char* title;
  } kCases[] = {
      {at(PlaceKind::menu), "vgafractals \u2014 Menu"},
      {at(PlaceKind::show_picture, "zap2", 1766512345),
       "vgafractals \u2014 Mixed show: zap2, clock 1766512345"},
      {at(PlaceKind::show_picture, "circ", 0), "vgafractals \u2014 Mixed show: circ, clock 0"},
      {at(PlaceKind::show_picture, "circ"), "vgafractals \u2014 Mixed show: circ"},
      {at(PlaceKind::explorer_picture, "mandel"), "vgafractals \u2014 Mandelbrot explorer"},
      {at(PlaceKind::zoom_box, "mandel"), "vgafractals \u2014 Mandelbrot explorer"},
      {at(PlaceKind::after_enter, "cosh1"), "vgafractals \u2014 Hyperbolic cosine explorer"},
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
                         PlaceKind::zoom_box, PlaceKind::after_enter, PlaceKind::name_entry}) {
    for (const char* key : {"F1", "F9", "F11, Alt+Enter", "F12"})
      EXPECT_TRUE(lists(at(kind), key)) << key << " at place " << static_cast<int>(kind);
  }
  EXPECT_TRUE(lists(at(PlaceKind::explorer_picture), "mouse drag"));
  EXPECT_TRUE(lists(at(PlaceKind::zoom_box), "click inside"));
  EXPECT_TRUE(lists(at(PlaceKind::after_enter), "click"));
  EXPECT_FALSE(lists(at(PlaceKind::menu), "mouse drag"));
  EXPECT_TRUE(lists(at(PlaceKind::show_picture), "p"));
  EXPECT_TRUE(lists(at(PlaceKind::name_entry), "Backspace"));
}

}  // namespace
}  // namespace vf
