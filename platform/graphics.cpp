/*
 * Keeps one page of colour numbers in memory, a byte per pixel, beside the settings that the
 * drawing calls share: colour, current position, write mode, thickness and viewport. Drawing
 * coordinates are shifted by the viewport's origin and then go through a helper that drops
 * whatever falls off the screen. The drawing calls finish by raising the generation count.
 * Starting, switching to or closing graphics resets the settings and clears the page but keeps its
 * size, which configure_screen sets.
 */
#include "platform/graphics.h"

#include <algorithm>
#include <cstring>

#include "platform/font.h"

namespace vf {
namespace {

struct State {
  int color = 15;
  int cpx = 0, cpy = 0;
  int write_mode = 0;
  int thickness = 1;
  int vp_left = 0, vp_top = 0, vp_right = 0, vp_bottom = 0;
};

struct Page {
  int width = 640, height = 480;
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(640 * 480, 0);
  std::vector<std::uint8_t> before_close;
  State state;
  int result = grOk;
  std::uint64_t generation = 0;
};

Page& page() {
  static Page p;
  return p;
}

// Needs the page's final width and height: a fresh State has a viewport of one pixel, so its far
// corner is set from them, 639 and 479 on a 640 x 480 page.
void reset_state(Page& p) {
  p.state = State{};
  p.state.vp_right = p.width - 1;
  p.state.vp_bottom = p.height - 1;
}

void clear_page(Page& p) {
  std::fill(p.pixels.begin(), p.pixels.end(), 0);
  ++p.generation;
}

// A pixel in screen coordinates; off-screen pixels are dropped.
inline void set_screen_pixel(Page& p, int x, int y, int color) {
  if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
  p.pixels[static_cast<std::size_t>(y) * p.width + x] = static_cast<std::uint8_t>(color & 15);
}

// Combines colour into a horizontal span of the screen (clipped) in the current write mode.
void span(Page& p, int y, int x0, int x1, int color) {
  if (y < 0 || y >= p.height) return;
  // Clipping may leave x0 above x1, and then the loop draws nothing.
  x0 = std::max(x0, 0);
  x1 = std::min(x1, p.width - 1);
  std::uint8_t* row = p.pixels.data() + static_cast<std::size_t>(y) * p.width;
  const auto c = static_cast<std::uint8_t>(color & 15);
  // Exclusive-or undoes itself: colour 12 over 10 gives 6, and 12 over 6 gives 10 again.
  for (int x = x0; x <= x1; ++x) row[x] = p.state.write_mode == 1 ? row[x] ^ c : c;
}

}  // namespace

void configure_screen(int width, int height) {
  Page& p = page();
  p.width = width;
  p.height = height;
  p.pixels.assign(static_cast<std::size_t>(width) * height, 0);
  p.before_close.clear();
  reset_state(p);
  ++p.generation;
}

void initgraph(int* graphdriver, int* graphmode, const char*) {
  Page& p = page();
  if (graphdriver) *graphdriver = VGA;
  if (graphmode) *graphmode = VGAHI;
  reset_state(p);
  clear_page(p);
  p.result = grOk;
}

int getgraphmode() {
  return VGAHI;
}

void setgraphmode(int mode) {
  Page& p = page();
  if (mode != VGAHI) {
    p.result = grInvalidMode;
    return;
  }
  reset_state(p);
  clear_page(p);
  p.result = grOk;
}

// Reading the result also resets it to grOk, so a second call in a row no longer sees the error.
int graphresult() {
  Page& p = page();
  const int r = p.result;
  p.result = grOk;
  return r;
}

void closegraph() {
  Page& p = page();
  // The copy has to be taken before clear_page wipes the pixels.
  p.before_close = p.pixels;
  reset_state(p);
  clear_page(p);
}

int getmaxx() {
  return page().width - 1;
}
int getmaxy() {
  return page().height - 1;
}
int getmaxcolor() {
  return 15;
}

void cleardevice() {
  Page& p = page();
  clear_page(p);
  p.state.cpx = p.state.cpy = 0;
}

void setcolor(int color) {
  page().state.color = color & 15;
}
int getcolor() {
  return page().state.color;
}

// Only solid lines are drawn; the thickness is 1 or 3 pixels (any other value counts as 1).
void setlinestyle(int, unsigned, int thickness) {
  page().state.thickness = thickness == 3 ? 3 : 1;
}

void setwritemode(int mode) {
  page().state.write_mode = mode & 1;
}

void rectangle(int left, int top, int right, int bottom) {
  Page& p = page();
  const State& s = p.state;
  const int l = std::min(left, right) + s.vp_left, r = std::max(left, right) + s.vp_left;
  const int t = std::min(top, bottom) + s.vp_top, b = std::max(top, bottom) + s.vp_top;
  // Thickness 1 gives h = 0, a single line; thickness 3 gives h = 1, one more pixel on either
  // side.
  const int h = s.thickness / 2;  // the thick band is centred on the outline
  // Each pixel of the outline (the union of the four bands) is combined exactly once, so an
  // exclusive-or box drawn twice leaves the screen as it was.
  for (int y = std::max(t - h, 0); y <= std::min(b + h, p.height - 1); ++y) {
    // Rows within the top or bottom band are filled across the full width, corners included, so
    // the side bands must not be drawn on them again.
    if (y <= t + h || y >= b - h) {
      span(p, y, l - h, r + h, s.color);
    } else if (l + h + 1 >= r - h) {  // side bands meet
      // With h = 1, l = 10 and r = 12 the side bands cover 9..11 and 11..13. Two spans would
      // combine column 11 twice and cancel it in exclusive-or mode, so one span covers 9..13.
      span(p, y, l - h, r + h, s.color);
    } else {
      span(p, y, l - h, l + h, s.color);
      span(p, y, r - h, r + h, s.color);
    }
  }
  ++p.generation;
}

void putpixel(int x, int y, int color) {
  Page& p = page();
  set_screen_pixel(p, x + p.state.vp_left, y + p.state.vp_top, color);
  ++p.generation;
}

int getpixel(int x, int y) {
  const Page& p = page();
  x += p.state.vp_left;
  y += p.state.vp_top;
  // Off-screen reads give 0, which lets getimage copy an area reaching past the edge without a
  // check of its own.
  if (x < 0 || y < 0 || x >= p.width || y >= p.height) return 0;
  return p.pixels[static_cast<std::size_t>(y) * p.width + x];
}

void moveto(int x, int y) {
  page().state.cpx = x;
  page().state.cpy = y;
}
int getx() {
  return page().state.cpx;
}
int gety() {
  return page().state.cpy;
}

// Only one style exists: the stroked sans-serif font, horizontal, at its one size.
void settextstyle(int, int, int) {}

void outtext(const char* text) {
  Page& p = page();
  State& s = p.state;
  const int ox = s.vp_left, oy = s.vp_top, color = s.color;
  // Strokes are stored directly, not through span, so text replaces what is under it even in
  // exclusive-or mode.
  font_draw(text, s.cpx, s.cpy, [&](int x, int y) { set_screen_pixel(p, x + ox, y + oy, color); });
  s.cpx += font_text_width(text);
  ++p.generation;
}

int textwidth(const char* text) {
  return font_text_width(text);
}
int textheight(const char*) {
  return font_text_height();
}

void setviewport(int left, int top, int right, int bottom, int) {
  State& s = page().state;
  s.vp_left = left;
  s.vp_top = top;
  s.vp_right = right;
  s.vp_bottom = bottom;
  // The position is relative to the viewport, so it returns to the new origin.
  s.cpx = s.cpy = 0;
}

void clearviewport() {
  Page& p = page();
  State& s = p.state;
  const int saved_mode = s.write_mode;
  // Copy mode is forced for the fill, since exclusive-or with colour 0 would leave the pixels as
  // they were; the caller's mode is put back afterwards.
  s.write_mode = 0;
  for (int y = s.vp_top; y <= s.vp_bottom; ++y) span(p, y, s.vp_left, s.vp_right, 0);
  s.write_mode = saved_mode;
  s.cpx = s.cpy = 0;
  ++p.generation;
}

void getpalette(palettetype* palette) {
  static constexpr signed char kDefault[16] = {0,  1,  2,  3,  4,  5,  20, 7,
                                               56, 57, 58, 59, 60, 61, 62, 63};
  palette->size = 16;
  std::memcpy(palette->colors, kDefault, sizeof kDefault);
}

unsigned imagesize(int left, int top, int right, int bottom) {
  const unsigned w = static_cast<unsigned>(std::abs(right - left)) + 1;
  const unsigned h = static_cast<unsigned>(std::abs(bottom - top)) + 1;
  // An area 10 wide and 2 high needs (10 + 7) / 8 = 2 bytes per plane line, so 4 + 2 * 4 * 2 = 20
  // bytes.
  return 4 + h * 4 * ((w + 7) / 8);
}

// The caller's buffer must hold at least the bytes imagesize gives for the same corners, which may
// come in either order.
void getimage(int left, int top, int right, int bottom, void* bitmap) {
  const int l = std::min(left, right), r = std::max(left, right);
  const int t = std::min(top, bottom), b = std::max(top, bottom);
  const int w = r - l + 1, h = b - t + 1;
  const int line = (w + 7) / 8;
  auto* out = static_cast<std::uint8_t*>(bitmap);
  // Sizes are stored less one, low byte first: a width of 640 is kept as 639, the bytes 0x7F and
  // 0x02.
  out[0] = static_cast<std::uint8_t>((w - 1) & 0xFF);
  out[1] = static_cast<std::uint8_t>(((w - 1) >> 8) & 0xFF);
  out[2] = static_cast<std::uint8_t>((h - 1) & 0xFF);
  out[3] = static_cast<std::uint8_t>(((h - 1) >> 8) & 0xFF);
  std::uint8_t* row = out + 4;
  for (int y = t; y <= b; ++y, row += 4 * line) {
    // The bits below are only ever switched on, so the row must start at zero; this also clears
    // the padding bits after the last pixel.
    std::memset(row, 0, static_cast<std::size_t>(4) * line);
    for (int i = 0; i < w; ++i) {
      const int c = getpixel(l + i, y);
      const auto bit = static_cast<std::uint8_t>(0x80 >> (i & 7));
      // Plane 3 comes first in the row. Colour 9 at i = 10 has bit 0x20 in byte 1 of a plane line,
      // set in plane 3 at offset 1 and in plane 0 at offset 3 * line + 1.
      for (int plane = 0; plane < 4; ++plane)
        if (c & (1 << plane)) row[(3 - plane) * line + i / 8] |= bit;
    }
  }
}

int screen_width() {
  return page().width;
}
int screen_height() {
  return page().height;
}
// This is the live page, not a copy: later drawing shows through the reference.
const std::vector<std::uint8_t>& screen_pixels() {
  return page().pixels;
}
const std::vector<std::uint8_t>& screen_before_close() {
  return page().before_close;
}
std::uint64_t screen_generation() {
  return page().generation;
}

}  // namespace vf
