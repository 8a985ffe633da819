/*
 * Prepares the screen for a pass, waits for the key that follows it, and makes a poster by running
 * a generator's fit and pass again in a child process, whose changes to view and bounds stay
 * there.
 */
#include "generators/frame.h"

#include "dos/backend.h"
#include "dos/graphics.h"
#include "dos/keyboard.h"

namespace vf {

void status_line(std::int16_t maxcol, std::int16_t maxrow, const char* text) {
  cleardevice();
  setcolor(6);
  // For maxrow 479 the frame ends at row 457 and the text starts at row 459.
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

PosterDraw generator_poster(const std::function<void(std::int16_t, std::int16_t)>& fit,
                            const std::function<PassEnd()>& pass) {
  // Holds references only: fit and pass must outlive the returned function.
  return [&fit, &pass](int k, int width, int height, const PosterRows& rows, std::string& error) {
    const auto redraw = [&](const PosterRows& to_parent) {
      // No window and no keys here: the pass runs to its end, its key polls report nothing.
      abandon_backend();
      keyboard_load({});
      enlarge_page(k);
      fit(static_cast<std::int16_t>(screen_width() - 1),
          static_cast<std::int16_t>(screen_height() - 1));
      // A restart result is ignored here; the poster keeps what was drawn up to it.
      pass();
      return to_parent(screen_pixels().data(), static_cast<std::size_t>(height));
    };
    return draw_in_child(width, height, redraw, rows, error);
  };
}

bool screen_coordinate_apart(extended x, extended z, extended d, std::int16_t& out) {
  return to_int16_of_sum(x, z, d, out);
}

}  // namespace vf
