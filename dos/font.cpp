// The stroked sans-serif font: Hershey "futural" glyphs, parsed once from the embedded .jhf
// text and drawn with one-pixel strokes at half the font's own size.
#include "dos/font.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <utility>
#include <vector>

namespace vf {

// The contents of futural.jhf, embedded at build time.
extern const unsigned char futural_jhf[];
extern const std::size_t futural_jhf_size;

namespace {

// The glyph records of the file are the characters 32..126 in ASCII order.
constexpr int kFirstChar = 32;
constexpr int kLastChar = 126;
constexpr int kGlyphCount = kLastChar - kFirstChar + 1;

// Font units to pixels: one pixel for two units. The file's glyphs span 32 units from the top
// of the brackets to the bottom of the descenders, so a line of text is 17 rows high, and the
// longest one-line texts the screens show (70 characters) stay under 600 pixels wide.
constexpr int kScaleNum = 1;
constexpr int kScaleDen = 2;

// Rounds units * kScaleNum / kScaleDen to the nearest pixel, halves upward (also for negative
// units, so that a glyph keeps its shape wherever its points lie).
int to_pixels(int units) {
  const int scaled = units * kScaleNum + kScaleDen / 2;
  const int q = scaled / kScaleDen;
  return (scaled % kScaleDen < 0) ? q - 1 : q;
}

struct Point {
  int x, y;
  bool operator==(const Point&) const = default;
};
using Stroke = std::vector<Point>;

// One glyph as the file gives it, in font units: x from the glyph's centre, y downward from the
// font's middle line.
struct RawGlyph {
  int left = 0, right = 0;
  std::vector<Stroke> strokes;
};

// One glyph ready to draw: points in pixels from the pen position (x) and the top row of the
// text (y); the pen moves right by `advance`.
struct Glyph {
  int advance = 0;
  std::vector<Stroke> strokes;
};

struct Font {
  std::array<Glyph, kGlyphCount> glyphs;
  int height = 0;
  // The glyphs in font units, before the rounding to pixels (points from the glyph's left edge
  // and the line's top).
  std::array<Glyph, kGlyphCount> unit_glyphs;
  int unit_height = 0;
};

// Reads the .jhf text. Each record: a 5-character number, a 3-character vertex count, then that
// many coordinate pairs, each coordinate a character offset from 'R'. The first pair is the
// glyph's left and right extent; the pair " R" lifts the pen. A record may continue over several
// lines: line breaks inside it are not part of the data.
class Reader {
 public:
  Reader(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}

  // The next record, or false at the end of the data or at a malformed record.
  bool next(RawGlyph& glyph) {
    while (pos_ < size_ && is_line_break(data_[pos_])) ++pos_;
    if (size_ - pos_ < 8) return false;
    pos_ += 5;  // the glyph number: the records stand in character order, so it is not needed
    int count = 0;
    for (int i = 0; i < 3; ++i) {
      const unsigned char c = data_[pos_++];
      if (c >= '0' && c <= '9') {
        count = count * 10 + (c - '0');
      } else if (c != ' ') {
        return false;
      }
    }
    if (count < 1) return false;
    unsigned char a = 0, b = 0;
    if (!pair(a, b)) return false;
    glyph = RawGlyph{a - 'R', b - 'R', {}};
    bool pen_down = false;
    for (int i = 1; i < count; ++i) {
      if (!pair(a, b)) return false;
      if (a == ' ' && b == 'R') {
        pen_down = false;
        continue;
      }
      if (!pen_down) glyph.strokes.emplace_back();
      pen_down = true;
      glyph.strokes.back().push_back({a - 'R', b - 'R'});
    }
    return true;
  }

 private:
  static bool is_line_break(unsigned char c) { return c == '\n' || c == '\r'; }

  bool character(unsigned char& c) {
    while (pos_ < size_ && is_line_break(data_[pos_])) ++pos_;
    if (pos_ >= size_) return false;
    c = data_[pos_++];
    return c >= ' ' && c <= '~';
  }
  bool pair(unsigned char& a, unsigned char& b) { return character(a) && character(b); }

  const unsigned char* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

Font load_font() {
  std::vector<RawGlyph> raw;
  Reader reader(futural_jhf, futural_jhf_size);
  RawGlyph g;
  while (static_cast<int>(raw.size()) < kGlyphCount && reader.next(g)) raw.push_back(std::move(g));

  // The text's top row is the highest point of any glyph, so nothing rises above the anchor.
  int top = INT_MAX, bottom = INT_MIN;
  for (const RawGlyph& r : raw)
    for (const Stroke& s : r.strokes)
      for (const Point& p : s) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
      }
  Font font;
  if (top > bottom) return font;  // no strokes at all: an empty font
  font.height = to_pixels(bottom - top) + 1;
  font.unit_height = bottom - top;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    Glyph& units = font.unit_glyphs[i];
    units.advance = raw[i].right - raw[i].left;
    for (const Stroke& s : raw[i].strokes) {
      Stroke moved;
      for (const Point& p : s) moved.push_back({p.x - raw[i].left, p.y - top});
      units.strokes.push_back(std::move(moved));
    }
    Glyph& out = font.glyphs[i];
    out.advance = to_pixels(raw[i].right - raw[i].left);
    for (const Stroke& s : raw[i].strokes) {
      Stroke scaled;
      for (const Point& p : s) {
        const Point q{to_pixels(p.x - raw[i].left), to_pixels(p.y - top)};
        if (scaled.empty() || !(scaled.back() == q)) scaled.push_back(q);
      }
      out.strokes.push_back(std::move(scaled));
    }
  }
  return font;
}

const Font& font() {
  static const Font f = load_font();
  return f;
}

// A character outside 32..126 has no glyph: it draws nothing and advances like a space.
const Glyph* glyph_of(const std::array<Glyph, kGlyphCount>& glyphs, char ch) {
  const int code = static_cast<unsigned char>(ch);
  if (code < kFirstChar || code > kLastChar) return nullptr;
  return &glyphs[static_cast<std::size_t>(code - kFirstChar)];
}

// The pen's move for a character; one without a glyph moves it as a space (glyph 0) does.
int advance_of(const std::array<Glyph, kGlyphCount>& glyphs, char ch) {
  const Glyph* g = glyph_of(glyphs, ch);
  return g ? g->advance : glyphs[0].advance;
}

int width_of(const std::array<Glyph, kGlyphCount>& glyphs, std::string_view text) {
  long long width = 0;
  for (char ch : text) width += advance_of(glyphs, ch);
  return static_cast<int>(std::min<long long>(width, INT_MAX));
}

// Pixels that would lie beyond the range of int are dropped, so a far-off pen stays defined.
void plot_wide(long long x, long long y, const std::function<void(int, int)>& plot) {
  if (x >= INT_MIN && x <= INT_MAX && y >= INT_MIN && y <= INT_MAX)
    plot(static_cast<int>(x), static_cast<int>(y));
}

// An integer line with both end points, one pixel per step along the longer axis.
void line(long long x0, long long y0, long long x1, long long y1,
          const std::function<void(int, int)>& plot) {
  const long long dx = x1 > x0 ? x1 - x0 : x0 - x1, sx = x0 < x1 ? 1 : -1;
  const long long dy = y1 > y0 ? y0 - y1 : y1 - y0, sy = y0 < y1 ? 1 : -1;  // dy <= 0
  long long err = dx + dy;
  for (;;) {
    plot_wide(x0, y0, plot);
    if (x0 == x1 && y0 == y1) return;
    const long long e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

}  // namespace

int font_text_width(std::string_view text) {
  return width_of(font().glyphs, text);
}

int font_text_height() {
  return font().height;
}

void font_draw(std::string_view text, int x, int y, const std::function<void(int, int)>& plot) {
  const Font& f = font();
  long long pen = x;
  for (char ch : text) {
    if (const Glyph* g = glyph_of(f.glyphs, ch)) {
      for (const Stroke& s : g->strokes) {
        if (s.size() == 1) plot_wide(pen + s[0].x, y + s[0].y, plot);
        for (std::size_t i = 1; i < s.size(); ++i)
          line(pen + s[i - 1].x, y + s[i - 1].y, pen + s[i].x, y + s[i].y, plot);
      }
    }
    pen += advance_of(f.glyphs, ch);
  }
}

void font_strokes(std::string_view text,
                  const std::function<void(const FontPoint* points, std::size_t count)>& stroke) {
  const Font& f = font();
  std::vector<FontPoint> points;
  int pen = 0;
  for (char ch : text) {
    if (const Glyph* g = glyph_of(f.unit_glyphs, ch)) {
      for (const Stroke& s : g->strokes) {
        points.clear();
        for (const Point& p : s) points.push_back({pen + p.x, p.y});
        stroke(points.data(), points.size());
      }
    }
    pen += advance_of(f.unit_glyphs, ch);
  }
}

int font_units_width(std::string_view text) {
  return width_of(font().unit_glyphs, text);
}

int font_units_height() {
  return font().unit_height;
}

}  // namespace vf
