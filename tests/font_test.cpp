#include "dos/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dos/graphics.h"
#include "tests/harness.h"

namespace vf {
namespace {

using Pixel = std::pair<int, int>;  // x, y

std::vector<Pixel> strokes(std::string_view text, int x, int y) {
  std::vector<Pixel> out;
  font_draw(text, x, y, [&](int px, int py) { out.emplace_back(px, py); });
  return out;
}

struct Box {
  int left, top, right, bottom;
};

Box ink_box(const std::vector<Pixel>& pixels) {
  Box b{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  for (auto [x, y] : pixels) {
    b.left = std::min(b.left, x);
    b.right = std::max(b.right, x);
    b.top = std::min(b.top, y);
    b.bottom = std::max(b.bottom, y);
  }
  return b;
}

std::string printable() {
  std::string s;
  for (int c = 32; c <= 126; ++c) s += static_cast<char>(c);
  return s;
}

const char* const kStatus =
    "ESC to Quit      Space Bar for New Image      Press 'P' to Fill Window";
const char* const kHelp = "PU/PD & cursors to move;  Space Bar to Restart;   Hit Esc key to quit";

// The one-line texts drawn from the left edge must fit the 640 pixels of the screen.
TEST(Font, OneLineTextsFitTheScreenWidth) {
  for (const char* text : {kStatus, kHelp}) {
    SCOPED_TRACE(text);
    EXPECT_LE(font_text_width(text), 640);
    const Box b = ink_box(strokes(text, 0, 459));
    EXPECT_GE(b.left, 0);
    EXPECT_LE(b.right, 639);
  }
}

// Text hangs below its anchor row and fits the 20 rows at the bottom of the screen: every
// character drawn at row 459 stays within rows 459..478, and within the line height.
TEST(Font, EveryCharacterHangsWithinTwentyRows) {
  const int height = font_text_height();
  EXPECT_GT(height, 0);
  EXPECT_LE(height, 20);
  Box all{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  for (char c : printable()) {
    SCOPED_TRACE(std::string("character '") + c + "'");
    const std::vector<Pixel> pixels = strokes(std::string(1, c), 100, 459);
    if (c == ' ') {
      EXPECT_TRUE(pixels.empty());
      continue;
    }
    ASSERT_FALSE(pixels.empty());
    const Box b = ink_box(pixels);
    EXPECT_GE(b.top, 459);
    EXPECT_LE(b.bottom, 459 + height - 1);
    EXPECT_LE(b.bottom, 478);
    all = {std::min(all.left, b.left), std::min(all.top, b.top), std::max(all.right, b.right),
           std::max(all.bottom, b.bottom)};
  }
  // The line height is the ink's full height: something reaches the anchor row (the tops of
  // the brackets) and something the last row (the descenders).
  EXPECT_EQ(all.top, 459);
  EXPECT_EQ(all.bottom, 459 + height - 1);
}

// Each glyph's strokes lie between the pen position and the next one (the file's glyphs all
// keep their ink within their left and right extents), so a text never spills past its width.
TEST(Font, EveryGlyphInksWithinItsAdvance) {
  for (char c : printable()) {
    const std::string s(1, c);
    const std::vector<Pixel> pixels = strokes(s, 50, 10);
    if (pixels.empty()) continue;
    const Box b = ink_box(pixels);
    EXPECT_GE(b.left, 50) << c;
    EXPECT_LE(b.right, 50 + font_text_width(s)) << c;
  }
}

// The menu's texts at their fixed positions lie inside the inner box (65,65)-(574,394) of the
// 640 x 480 menu, clear of its outline.
TEST(Font, MenuTextsFitInsideTheInnerBox) {
  const struct {
    const char* text;
    int x, y;
  } items[] = {
      {"MENU", 290, 75},
      {"Mixed Fractals                           1.", 120, 150},
      {"Mandelbrot Set                           2.", 120, 210},
      {"Hyperbolic Function                      3.", 120, 270},
      {"Quit                                     4.", 120, 330},
  };
  for (const auto& item : items) {
    SCOPED_TRACE(item.text);
    const Box b = ink_box(strokes(item.text, item.x, item.y));
    EXPECT_GT(b.left, 65);
    EXPECT_GT(b.top, 65);
    EXPECT_LT(b.right, 574);
    EXPECT_LT(b.bottom, 394);
    EXPECT_LT(item.x + font_text_width(item.text), 574);
  }
}

// Advances from the file's extents: (right - left) / 2 rounded half up, one pixel for two font
// units. The extents are read by hand from futural.jhf (the first two coordinate letters of
// each record, minus 'R'): space J..Z = -8..8, 'I' -4..4, 'W' -12..12, 'a' -9..10, 'm' -15..15,
// '@' -13..14, '1' -10..10, '~' -12..12.
TEST(Font, AdvancesFollowTheGlyphExtents) {
  const struct {
    char c;
    int advance;
  } cases[] = {{' ', 8},  {'I', 4},  {'W', 12}, {'a', 10},
               {'m', 15}, {'@', 14}, {'1', 10}, {'~', 12}};
  for (const auto& k : cases) EXPECT_EQ(font_text_width(std::string(1, k.c)), k.advance) << k.c;
}

// Whole strokes, worked out by hand from the file's records at one pixel per two units, the
// top row being the font's highest point (y = -16, the letter 'B'):
//  'I'  "NVRFR[": extents -4..4, one stroke (0,-12)-(0,9): column 2, rows 2..13.
//  '-'  "E_IR[R": extents -13..13, one stroke (-9,0)-(9,0): row 8, columns 2..11.
TEST(Font, StraightStrokesLandOnTheirPixels) {
  std::set<Pixel> bar, dash;
  for (int y = 2; y <= 13; ++y) bar.insert({7 + 2, 20 + y});
  for (int x = 2; x <= 11; ++x) dash.insert({7 + x, 20 + 8});
  const std::vector<Pixel> i = strokes("I", 7, 20), d = strokes("-", 7, 20);
  EXPECT_EQ(std::set<Pixel>(i.begin(), i.end()), bar);
  EXPECT_EQ(std::set<Pixel>(d.begin(), d.end()), dash);
}

// '/' is one steep stroke "[BIb", (9,-16)-(-9,16) with extents -11..11: from (10,0) down to
// (1,16). A one-pixel stroke has exactly one pixel on each of its 17 rows, each within one
// column of the previous row's.
TEST(Font, SlantedStrokeIsOnePixelWideAndUnbroken) {
  std::vector<Pixel> p = strokes("/", 0, 0);
  std::sort(p.begin(), p.end(), [](Pixel a, Pixel b) {
    return std::pair(a.second, a.first) < std::pair(b.second, b.first);
  });
  p.erase(std::unique(p.begin(), p.end()), p.end());
  ASSERT_EQ(p.size(), 17u);
  EXPECT_EQ(p.front(), Pixel(10, 0));
  EXPECT_EQ(p.back(), Pixel(1, 16));
  for (std::size_t k = 0; k < p.size(); ++k) {
    EXPECT_EQ(p[k].second, static_cast<int>(k));
    if (k > 0) {
      EXPECT_LE(std::abs(p[k].first - p[k - 1].first), 1);
    }
  }
}

TEST(Font, WidthOfATextIsTheSumOfItsCharacters) {
  for (const std::string& text :
       {std::string(kStatus), std::string(kHelp), printable(), std::string("a\tb\x7f\xc8 ")}) {
    int sum = 0;
    for (char c : text) sum += font_text_width(std::string(1, c));
    EXPECT_EQ(font_text_width(text), sum) << text;
  }
  EXPECT_EQ(font_text_width(""), 0);
}

// A character outside 32..126 draws nothing and moves the pen like a space, so the text after
// it stands where it would after a space.
TEST(Font, CharactersOutsidePrintableRangeActAsSpaces) {
  const int space = font_text_width(" ");
  EXPECT_GT(space, 0);
  for (const char c : {'\0', '\t', '\n', '\x1f', '\x7f', '\x80', '\xff'}) {
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(c)));
    const std::string odd = std::string("x") + c + "y";
    EXPECT_EQ(font_text_width(odd), font_text_width("x y"));
    EXPECT_EQ(strokes(odd, 3, 4), strokes("x y", 3, 4));
  }
}

// outtext moves the current position by exactly textwidth, and draws what the font draws, in
// the current colour, offset by the viewport.
TEST(Font, OuttextAdvancesByTextwidthAndDrawsTheGlyphs) {
  for (const char* text : {"MENU", "Input filename ? ", "a", "", "x\ty", kStatus}) {
    SCOPED_TRACE(text);
    test::start({});
    setviewport(3, 2, 600, 400, 0);
    moveto(10, 30);
    setcolor(11);
    outtext(text);
    EXPECT_EQ(getx(), 10 + textwidth(text));
    EXPECT_EQ(gety(), 30);
    std::set<Pixel> expected;
    for (auto [x, y] : strokes(text, 10 + 3, 30 + 2)) expected.insert({x, y});
    std::set<Pixel> drawn;
    const auto& px = screen_pixels();
    for (int y = 0; y < screen_height(); ++y)
      for (int x = 0; x < screen_width(); ++x) {
        const int c = px[static_cast<std::size_t>(y) * screen_width() + x];
        if (c == 0) continue;
        EXPECT_EQ(c, 11);
        drawn.insert({x, y});
      }
    EXPECT_EQ(drawn, expected);
  }
}

}  // namespace
}  // namespace vf
