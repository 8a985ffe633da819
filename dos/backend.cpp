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
  return *installed();
}

void bell() {
  std::fputc(7, stdout);
  if (isatty(fileno(stdout))) std::fflush(stdout);
  backend().beep();
}

}  // namespace vf
