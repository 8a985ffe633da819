// Placeholder until this explorer is built.
#include "explorers/explorers.h"
#include "platform/keyboard.h"

namespace vf {
char mandel(char) {
  while (getch() != 27) {
  }
  return 27;
}
}  // namespace vf
