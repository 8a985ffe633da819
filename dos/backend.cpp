#include "dos/backend.h"

#include <unistd.h>

#include <cstdio>

#include "dos/keyboard.h"

namespace vf {
namespace {
std::unique_ptr<Backend>& installed() {
  static std::unique_ptr<Backend> b = std::make_unique<HeadlessBackend>();
  return b;
}

// What the program talks to while it is run again: nothing is shown or heard, and every poll is
// quiet, so that the drawing runs at its headless speed.
HeadlessBackend silent;
bool replay_on = false;
}  // namespace

void set_backend(std::unique_ptr<Backend> b) {
  keyboard_settle();  // the polls left out so far were the old back-end's
  installed() = b ? std::move(b) : std::make_unique<HeadlessBackend>();
}

void abandon_backend() {
  keyboard_settle();
  static_cast<void>(installed().release());
  installed() = std::make_unique<HeadlessBackend>();
}

Backend& backend() {
  return replay_on ? silent : *installed();
}

void set_replaying(bool on) {
  keyboard_settle();  // the polls left out so far were those of the back-end in use until now
  replay_on = on;
}

bool replaying() {
  return replay_on;
}

void bell() {
  if (replay_on) return;
  std::fputc(7, stdout);
  if (isatty(fileno(stdout))) std::fflush(stdout);
  backend().beep();
}

}  // namespace vf
