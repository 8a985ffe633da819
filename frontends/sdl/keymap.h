// Translation of the window's key events to the classic key codes: characters as typed, the
// control keys as their ASCII codes, and the extended keys (cursor, page, function keys,
// Alt+letter) as 0 followed by the scan code of the classic PC keyboard. A pure state machine
// over SDL's key codes and modifier bits, so it can be tested without a display.
#pragma once

#include <SDL2/SDL_keyboard.h>

#include <cstdint>
#include <vector>

#include "frontends/key_codes.h"

namespace vf {

// A key press arrives as a key event, usually followed by a text event with the character the
// layout makes of it. Printable characters come from the text event; everything else comes from
// the key event, and then the text event of that same press is dropped (Alt+N must not also
// type "n").
class KeyTranslator {
 public:
  // A key going down, or repeating (`repeat`) while it is held.
  KeyDown key_down(SDL_Keycode key, std::uint16_t modifiers, bool repeat);
  // The text (UTF-8) that the last key press typed. Printable ASCII characters give their
  // codes; other characters have no classic code here and are dropped.
  std::vector<std::uint8_t> text(const char* utf8);
  // Called when the events that have come are handled: a keypad digit key that no text event
  // followed is its cursor key.
  std::vector<std::uint8_t> end_of_events();

 private:
  KeyDown translate(SDL_Keycode key, std::uint16_t modifiers, bool repeat);

  bool drop_text_ = false;             // the last key press was translated by key_down
  std::vector<std::uint8_t> pending_;  // a keypad key's cursor key, unless text follows
};

}  // namespace vf
