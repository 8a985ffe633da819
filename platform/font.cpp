// Placeholder until the Hershey font lands: fixed-width cells, no strokes.
#include "platform/font.h"

namespace vf {
int font_text_width(std::string_view text) {
  return static_cast<int>(text.size()) * 8;
}
int font_text_height() {
  return 12;
}
void font_draw(std::string_view, int, int, const std::function<void(int, int)>&) {}
}  // namespace vf
