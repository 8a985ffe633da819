// Placeholder until this explorer is built.
#include "explorers/explorers.h"
#include "platform/keyboard.h"

namespace vf {
char cosh1(char) {
  while (getch() != 27) {
  }
  return 27;
}
}  // namespace vf
