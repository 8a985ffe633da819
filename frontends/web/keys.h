// Translation of the browser's key events to the classic key codes, the same codes the window
// gives: printable characters as typed, the control keys as their ASCII codes, the extended keys
// (cursor, page, function keys, Alt+letter) as 0 followed by the scan code; F1, F3 to F9, F11,
// F12 and Alt+Enter act on the page, as they do on the window, and never reach the program.
// Pure, so it is tested natively; the page hands it each keydown's `key` and `code` values.
#pragma once

#include <string_view>

#include "frontends/key_codes.h"

namespace vf {

struct BrowserKey {
  std::string_view key;   // KeyboardEvent.key: "a", "A", " ", "Escape", "ArrowUp", "F1", ...
  std::string_view code;  // KeyboardEvent.code: the physical key, "KeyA", "Numpad8", ...
  bool ctrl = false;
  bool alt = false;
  bool altgraph = false;  // the AltGraph modifier: the layout's third level, a character
  bool repeat = false;    // the key is held and repeats
  bool shift = false;
};

// What one keydown gives the program. No codes and no command: the page leaves the key to the
// browser.
KeyDown browser_key_down(const BrowserKey& k);

}  // namespace vf
