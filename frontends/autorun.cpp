/*
 * Picks the key that moves an unattended show on, and dates it from the start of the wait.
 */
#include "frontends/autorun.h"

namespace vf {

std::optional<std::uint8_t> auto_key(const Place& place) {
  switch (place.kind) {
    case PlaceKind::menu:
      return '1';
    case PlaceKind::show_picture:
    case PlaceKind::show_ended:  // after a capture: the picture stays until Space
      return ' ';
    default:
      return std::nullopt;
  }
}

std::optional<std::chrono::steady_clock::time_point> auto_key_due(
    const Place& place, int seconds, std::chrono::steady_clock::time_point since) {
  // A wait of 0 seconds is due at since itself; only negative values turn the key off.
  if (seconds < 0 || !auto_key(place)) return std::nullopt;
  return since + std::chrono::seconds(seconds);
}

}  // namespace vf
