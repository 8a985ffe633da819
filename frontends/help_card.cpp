/*
 * Builds the list of key hints for the place the program is at. The place's kind selects a block
 * of lines, and a fixed block of window keys follows whatever the kind. The routine changes only
 * some wording between the two explorers, and the show headings take their picture's name from
 * show_picture_name. Nothing is kept between calls, so a card is only as current as the place
 * passed in.
 */
#include "frontends/help_card.h"

#include "keep/picture_name.h"

namespace vf {
namespace {

using Lines = std::vector<HelpLine>;

// Each block opens with its heading, the entry whose keys are empty. The lines only describe keys
// and bind none, so a key that changes its effect elsewhere needs its text changed here too.
Lines screen_keys(const Place& place) {
  // Both explorers share the same place kinds, so the routine tells them apart; any routine but
  // cosh1 gets the Mandelbrot wording.
  const bool cosh = place.routine == "cosh1";
  switch (place.kind) {
    case PlaceKind::menu:
      return {{"", "Menu"},
              {"1", "mixed show"},
              {"2", "Mandelbrot explorer"},
              {"3", "hyperbolic cosine explorer"},
              {"4, Esc", "quit"},
              {"keypad", "digits with Num Lock on"}};
    case PlaceKind::show_picture:
      return {{"", "Mixed show: " + show_picture_name(place)},
              {"Space", "a new picture, generator chosen at random"},
              {"p", "fit the picture to the window, draw again"},
              {"Tab", "save the screen as PCX (type a name)"},
              {"Esc", "back to the menu"},
              {"any key", "while drawing: stop, then act"}};
    case PlaceKind::explorer_picture:
      return {{"", cosh ? "Hyperbolic cosine explorer" : "Mandelbrot explorer"},
              {"any key", "open the zoom box"},
              {"cursor keys", "open the box and move it"},
              {"PgUp / PgDn", "open the box and grow / shrink it"},
              {"Tab", "save the screen as PCX, then draw again"},
              {"Esc", "back to the menu"},
              {"mouse drag", "frame a box: its keys are typed"},
              {"mouse wheel", "shrink (away) / grow (back) the box"}};
    case PlaceKind::zoom_box:
      return {{"", "Zoom box"},
              {"cursor keys", "move the box"},
              {"PgUp / PgDn", "grow / shrink the box"},
              {"Enter", "accept the box"},
              {"Esc", "back to the menu"},
              {"mouse drag", "frame a box: its keys are typed"},
              {"mouse wheel", "shrink (away) / grow (back) the box"},
              {"click inside", "Enter"}};
    case PlaceKind::after_enter:
      // Only the Esc line depends on the explorer here: for cosh1 it adds that other keys leave
      // too.
      return {{"", "Box accepted"},
              {"Space", "draw the box's region"},
              {"Esc", cosh ? "back to the menu (so does any other key)" : "back to the menu"},
              {"click", "Space"}};
    case PlaceKind::show_ended:
      return {{"", "Mixed show: " + show_picture_name(place)},
              {"Space", "a new picture, generator chosen at random"},
              {"Tab", "save the screen as PCX again (type a name)"},
              {"Esc", "back to the menu"}};
    case PlaceKind::name_entry:
      return {{"", "Saving: type a name"},
              {"characters", "the file name (.pcx is added)"},
              {"Backspace", "take back the last character"},
              {"Enter, Tab", "save"}};
  }
  // Reached only by a kind without a case, whose card is then just the window keys. As the switch
  // has no default, compilers can warn about an enumerator left out.
  return {};
}

}  // namespace

std::vector<HelpLine> help_card(const Place& place) {
  Lines lines = screen_keys(place);
  const Lines window = {{"", "Window"},
                        {"F1", "this card on / off"},
                        {"Alt+Left / Right", "back / forward through the pictures seen"},
                        {"F8", "keep the session so far (a key script)"},
                        {"F3, Shift+F3", "cycle the colours / the other way"},
                        {"F4", "autopilot in the explorers on / off"},
                        {"F5 / F6 / F7", "draw slower / faster / at full speed"},
                        {"F9", "save a poster of the picture"},
                        {"F11, Alt+Enter", "full screen on / off"},
                        {"F12", "save a PNG screenshot"}};
  // Appended last, so the current screen's keys stay on top.
  lines.insert(lines.end(), window.begin(), window.end());
  return lines;
}

}  // namespace vf
