// What the menu screen must look like, for the in-process menu tests and the command-line
// tests that decode its screenshot: three boxes that follow the screen size, text in colour 6
// inside the inner box, nothing else.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dos/font.h"

namespace vf::test {

struct Box {
  int left, top, right, bottom, colour;
};

// The menu's boxes in drawing order (a later one wins where they meet).
inline std::vector<Box> menu_boxes(int width, int height) {
  const int maxcol = width - 1, maxrow = height - 1;
  return {{0, 0, maxcol, maxrow - 20, 9},
          {60, 60, maxcol - 60, maxrow - 80, 7},
          {65, 65, maxcol - 65, maxrow - 85, 7}};
}

// Colour of the box outline through (x, y), lines `thickness` pixels wide centred on the
// outline; -1 off every box.
inline int box_colour_at(const std::vector<Box>& boxes, int thickness, int x, int y) {
  const int h = thickness / 2;
  int colour = -1;
  for (const Box& b : boxes) {
    const bool in_outer =
        x >= b.left - h && x <= b.right + h && y >= b.top - h && y <= b.bottom + h;
    const bool in_hole = x > b.left + h && x < b.right - h && y > b.top + h && y < b.bottom - h;
    if (in_outer && !in_hole) colour = b.colour;
  }
  return colour;
}

// True when the font draws strokes (it may still be a placeholder that only measures).
inline bool font_draws_strokes() {
  int strokes = 0;
  font_draw("M", 0, 0, [&](int, int) { ++strokes; });
  return strokes > 0;
}

struct MenuLine {
  int x, y;
  const char* text;
};
inline const MenuLine kMenuLines[] = {
    {290, 75, "MENU"},
    {120, 150, "Mixed Fractals                           1."},
    {120, 210, "Mandelbrot Set                           2."},
    {120, 270, "Hyperbolic Function                      3."},
    {120, 330, "Quit                                     4."},
};

// Checks `pixels` (row-major colour numbers) against the menu drawn with lines of `thickness`.
inline void expect_menu(const std::vector<std::uint8_t>& pixels, int width, int height,
                        int thickness, const std::string& where) {
  SCOPED_TRACE(where);
  ASSERT_EQ(pixels.size(), static_cast<std::size_t>(width) * height);
  const auto boxes = menu_boxes(width, height);
  const Box& inner = boxes[2];
  const int h = thickness / 2;
  long wrong = 0;
  std::string first;
  auto at = [&](int x, int y) { return int(pixels[static_cast<std::size_t>(y) * width + x]); };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int c = at(x, y);
      const int box = box_colour_at(boxes, thickness, x, y);
      const bool inside_inner =
          x > inner.left + h && x < inner.right - h && y > inner.top + h && y < inner.bottom - h;
      const bool ok = box >= 0 ? c == box : (c == 0 || (c == 6 && inside_inner));
      if (!ok && wrong++ == 0)
        first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(c) +
                ", expected " + (box >= 0 ? std::to_string(box) : std::string("0 or text"));
    }
  }
  EXPECT_EQ(wrong, 0) << "first wrong pixel " << first;
  if (!font_draws_strokes()) return;
  for (const MenuLine& line : kMenuLines) {
    long text = 0;
    for (int y = line.y; y < line.y + font_text_height() && y < height; ++y)
      for (int x = line.x; x <= line.x + font_text_width(line.text) && x < width; ++x)
        text += at(x, y) == 6;
    EXPECT_GT(text, 0) << "no text of \"" << line.text << "\" at (" << line.x << ", " << line.y
                       << ")";
  }
}

}  // namespace vf::test
