#include "generators/frame.h"

#include "platform/graphics.h"
#include "platform/keyboard.h"

namespace vf {

void status_line(std::int16_t maxcol, std::int16_t maxrow, const char* text) {
  cleardevice();
  setcolor(6);
  rectangle(0, 0, maxcol, trunc16(maxrow * ext(0.955)));
  moveto(0, trunc16(maxrow * ext(0.9583)));
  settextstyle(3, 0, 1);
  setcolor(6);
  outtext(text);
}

char key_wait(OtherKeys others) {
  for (;;) {
    const char bd = static_cast<char>(getch());
    if (bd == 27 || bd == 32 || bd == 9 || bd == 'p') return bd;
    if (others == OtherKeys::returned) return bd;
  }
}

}  // namespace vf
