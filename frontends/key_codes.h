// The classic key codes that every keyboard back-end produces: characters as typed, the control
// keys as their ASCII codes, the extended keys as 0 followed by the scan code of the classic PC
// keyboard.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vf {

// Keys typed ahead of the program are kept up to this many codes, like the small buffer of the
// classic keyboard; further presses are dropped, so that a held key does not pile up work that
// goes on long after it is released.
inline constexpr std::size_t kTypeAhead = 32;

// Scan codes of the extended keys that the program knows.
inline constexpr std::uint8_t kScanUp = 72, kScanDown = 80, kScanLeft = 75, kScanRight = 77,
                              kScanPgUp = 73, kScanPgDn = 81, kScanHome = 71, kScanEnd = 79,
                              kScanIns = 82, kScanDel = 83, kScanF1 = 59;

// Keys that act on the window (or the page) itself and never reach the program.
enum class WindowCommand {
  none,
  toggle_fullscreen,
  screenshot,
  poster,
  toggle_help,
  history_back,        // Alt+Left, the mouse's back button
  history_forward,     // Alt+Right, the mouse's forward button
  keep_session,        // F8
  cycle_colours,       // F3
  cycle_colours_back,  // Shift+F3
  autopilot,           // F4
  pace_slower,         // F5
  pace_faster,         // F6
  full_speed,          // F7
};

struct KeyDown {
  std::vector<std::uint8_t> codes;  // what the program reads, in order
  WindowCommand command = WindowCommand::none;
};

// The scan code of a letter key on the classic PC keyboard ('a'..'z'); 0 for anything else.
std::uint8_t letter_scan_code(char letter);

}  // namespace vf
