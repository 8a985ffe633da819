// Placeholder until the capture is built.
#include "capture/save1pcx.h"

namespace vf {
void save1pcx() {}
void intext(char* line, int len) {
  if (len > 0) line[0] = 0;
}
void fixext(char*, const char*) {}
}  // namespace vf
