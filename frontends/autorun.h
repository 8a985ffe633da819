// --auto: a show that runs by itself. Where the program waits for a key, once the wait has
// lasted the seconds asked for, the front-end types the key that goes on: 1 at the menu (the
// show), Space at a show picture (the next one). Never anything at the name prompt or in the
// explorers. Pure, for every front-end.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "dos/place.h"

namespace vf {

// The key --auto types at a wait at `place`; nothing where it types none.
std::optional<std::uint8_t> auto_key(const Place& place);

// When a wait that began at `since` at `place` gets its key, with --auto `seconds` (< 0: never).
std::optional<std::chrono::steady_clock::time_point> auto_key_due(
    const Place& place, int seconds, std::chrono::steady_clock::time_point since);

}  // namespace vf
