// The stroked sans-serif font (Hershey "futural" glyphs, embedded at build time), drawn with
// one-pixel strokes. Text hangs below its anchor: (x, y) is the top-left of the text's cell.
#pragma once

#include <functional>
#include <string_view>

namespace vf {

// Width in pixels of `text`: the distance the current position moves when it is drawn.
int font_text_width(std::string_view text);
// Height in pixels of a line of text (the cell, from the anchor row down).
int font_text_height();
// Calls plot(x, y) for every pixel of the strokes of `text` anchored at (x, y).
void font_draw(std::string_view text, int x, int y, const std::function<void(int, int)>& plot);

}  // namespace vf
