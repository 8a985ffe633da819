/*
 * Drives a routine through process-wide screen, clock and keyboard state, which start() sets up
 * afresh, then copies the screen into an Outcome that later runs cannot change.
 */
#include "tests/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "dos/backend.h"
#include "dos/clock.h"
#include "dos/end_request.h"
#include "dos/graph_on.h"
#include "dos/graphics.h"
#include "dos/keyboard.h"
#include "keep/keyscript.h"

namespace vf::test {

void start(const Session& s) {
  std::vector<KeyPress> presses;
  KeyScriptError error;
  // Records a failure without leaving the function, so the session still starts with whatever
  // presses holds.
  if (!parse_key_script(s.keys, presses, error))
    ADD_FAILURE() << "bad key script at " << error.position << ": " << error.text;
  set_backend(nullptr);
  clear_end_request();
  set_fixed_clock(s.clock);
  configure_screen(s.width, s.height);
  keyboard_load(std::move(presses));
  graph_on();
}

Outcome run(const Session& s, const std::function<int()>& routine) {
  return run(s, nullptr, routine);
}

Outcome run(const Session& s, std::unique_ptr<Backend> backend,
            const std::function<int()>& routine) {
  start(s);
  // Noted before the move, which leaves backend null.
  const bool own_backend = backend != nullptr;
  if (own_backend) set_backend(std::move(backend));
  Outcome o;
  try {
    o.result = routine();
    // Reached only on a normal return; ProgramEnd skips it, leaving returned false and result 0.
    o.returned = true;
  } catch (const ProgramEnd&) {
  }
  o.pixels = screen_pixels();
  o.width = screen_width();
  o.height = screen_height();
  o.kbhits = kbhit_count();
  if (own_backend) set_backend(nullptr);
  return o;
}

long count_colour(const Outcome& o, int c) {
  return static_cast<long>(std::count(o.pixels.begin(), o.pixels.end(), c));
}

}  // namespace vf::test
