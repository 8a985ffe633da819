// The stroked sans-serif font (Hershey "futural" glyphs, embedded at build time), drawn with
// one-pixel strokes. Text hangs below its anchor: (x, y) is the top-left of the text's cell.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace vf {

// Width in pixels of `text`: the distance the current position moves when it is drawn.
int font_text_width(std::string_view text);
// Height in pixels of a line of text (the cell, from the anchor row down).
int font_text_height();
// Calls plot(x, y) for every pixel of the strokes of `text` anchored at (x, y).
void font_draw(std::string_view text, int x, int y, const std::function<void(int, int)>& plot);

// The same glyphs in the font's own units, for drawing at any size (the screen's text is one
// pixel for two units): stroke(points, count) is called for every polyline of `text`, with x
// from the text's left edge and y down from the top of its line.
struct FontPoint {
  int x, y;
};
void font_strokes(std::string_view text,
                  const std::function<void(const FontPoint* points, std::size_t count)>& stroke);
// Width of `text` and height of a line, in the font's units.
int font_units_width(std::string_view text);
int font_units_height();

}  // namespace vf
