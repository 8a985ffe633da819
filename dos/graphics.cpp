#include "dos/graphics.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>

#include "dos/font.h"

namespace vf {

// Constant-initialised: zero until the page below is built and points it at its pixels.
detail::PixelTarget detail::pixel_target;

namespace {

enum class Mode { copy, exclusive_or };

// Positions are kept as int, but sums of a position and an offset are formed in long long so
// that far-off coordinates (anything an int holds) never overflow.
using wide = long long;

struct State {
  int color = 15;
  int cpx = 0, cpy = 0;
  Mode write_mode = Mode::copy;
  int thickness = 1;
  int vp_left = 0, vp_top = 0, vp_right = 0, vp_bottom = 0;
};

// The page's pixels are made when something first draws on it or reads it: until then (after
// start-up, a change of size or closegraph) the page is blank and `pixels` is only storage
// kept for it. So a page that is cleared again and again, or closed at the end of a run, costs
// no pass over its megabytes.
struct Page {
  int width = 640, height = 480;
  bool made = false;  // pixels holds the page; otherwise the page is blank
  std::vector<std::uint8_t> pixels;
  std::vector<std::uint8_t> before_close;
  std::uint64_t blank_at = 0;  // the generation at which the made page was last all blank
  State state;
  int result = grOk;
};

// The one page, built before main runs (no screen draws during static initialisation), so
// the drawing calls reach it without a guard.
Page the_page;

// The page's settings and size.
inline Page& page() {
  return the_page;
}

// The page's generation count lives with putpixel's view of the page, with its mark of pixels
// drawn since the count was last looked at.
std::uint64_t& generation() {
  detail::PixelTarget& t = detail::pixel_target;
  if (t.drawn) {
    ++t.generation;
    t.drawn = false;
  }
  return t.generation;
}

// putpixel's view of the page follows its pixels and its viewport origin. A page not made
// yet has no pixels and no size there, so that putpixel takes its slow path and makes it.
void sync_target(Page& p) {
  detail::PixelTarget& t = detail::pixel_target;
  t.pixels = p.made ? p.pixels.data() : nullptr;
  t.width = p.made ? p.width : 0;
  t.height = p.made ? p.height : 0;
  t.origin_x = p.state.vp_left;
  t.origin_y = p.state.vp_top;
}

void reset_state(Page& p) {
  p.state = State{};
  p.state.vp_right = p.width - 1;
  p.state.vp_bottom = p.height - 1;
  sync_target(p);
}

// The page with its pixels made: blank ones, in the storage kept when it has the size.
Page& drawn_page() {
  Page& p = the_page;
  if (!p.made) {
    const std::size_t size = static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height);
    if (p.pixels.size() == size)
      std::fill(p.pixels.begin(), p.pixels.end(), 0);
    else
      p.pixels.assign(size, 0);
    p.made = true;
    p.blank_at = generation();
    sync_target(p);
  }
  return p;
}

// Every pixel to 0. A page not made, or made and not drawn on since it was last blank (each
// drawing operation moves the generation on), is blank already.
void clear_page(Page& p) {
  if (p.made && p.blank_at != generation()) std::fill(p.pixels.begin(), p.pixels.end(), 0);
  p.blank_at = ++generation();
}

bool on_screen(const Page& p, wide x, wide y) {
  return x >= 0 && y >= 0 && x < p.width && y < p.height;
}

std::uint8_t& at(Page& p, wide x, wide y) {
  return p.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) +
                  static_cast<std::size_t>(x)];
}

// The colour of a pixel in screen coordinates; 0 off the screen.
int screen_pixel(Page& p, wide x, wide y) {
  return on_screen(p, x, y) ? at(p, x, y) : 0;
}

// A pixel in screen coordinates, in the low four bits of its colour; off-screen pixels are
// dropped.
void set_screen_pixel(Page& p, wide x, wide y, int color) {
  if (on_screen(p, x, y)) at(p, x, y) = static_cast<std::uint8_t>(color & 15);
}

// Combines a colour into the part of the horizontal span x0..x1 of screen row y that lies on
// the screen.
void span(Page& p, wide y, wide x0, wide x1, int color, Mode mode) {
  if (y < 0 || y >= p.height) return;
  x0 = std::max<wide>(x0, 0);
  x1 = std::min<wide>(x1, p.width - 1);
  if (x0 > x1) return;
  const auto c = static_cast<std::uint8_t>(color & 15);
  std::uint8_t* const first = &at(p, x0, y);
  const auto n = static_cast<std::size_t>(x1 - x0 + 1);
  if (mode != Mode::exclusive_or) {
    std::memset(first, c, n);
    return;
  }
  // Sixteen pixels at a time (a box's top and bottom edges cross the screen).
  using Bytes = std::uint8_t __attribute__((vector_size(16)));
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    Bytes v;
    std::memcpy(&v, first + i, sizeof v);
    v ^= c;
    std::memcpy(first + i, &v, sizeof v);
  }
  for (; i < n; ++i) first[i] = static_cast<std::uint8_t>(first[i] ^ c);
}

// Combines a colour into the bands of columns [l - h, l + h] and [r - h, r + h] (apart) of the
// screen rows y0..y1, the part on the screen: one short step a row, so that the rows' cache lines
// are fetched together instead of one after another.
void side_bands(Page& p, wide y0, wide y1, wide l, wide r, int h, int color, Mode mode) {
  y0 = std::max<wide>(y0, 0);
  y1 = std::min<wide>(y1, p.height - 1);
  if (y0 > y1) return;
  const auto c = static_cast<std::uint8_t>(color & 15);
  const auto on = [&](wide x) { return std::clamp<wide>(x, 0, p.width); };
  // Each band as [begin, end) of columns on the screen.
  const wide lb = on(l - h), le = on(l + h + 1), rb = on(r - h), re = on(r + h + 1);
  const auto width = static_cast<std::size_t>(p.width);
  std::uint8_t* row = p.pixels.data() + static_cast<std::size_t>(y0) * width;
  const auto combine = [&](std::uint8_t* px) {
    *px = mode == Mode::exclusive_or ? static_cast<std::uint8_t>(*px ^ c) : c;
  };
  if (h == 0 && le > lb && re > rb) {  // a thin outline with both sides on the screen
    for (wide y = y0; y <= y1; ++y, row += width) {
      combine(row + lb);
      combine(row + rb);
    }
    return;
  }
  for (wide y = y0; y <= y1; ++y, row += width) {
    for (wide x = lb; x < le; ++x) combine(row + x);
    for (wide x = rb; x < re; ++x) combine(row + x);
  }
}

// A null text counts as the empty text.
std::string_view text_of(const char* text) {
  return text ? std::string_view(text) : std::string_view();
}

// A position moved by an offset, kept within the range of int.
int offset(int position, int by) {
  return static_cast<int>(std::clamp<wide>(wide{position} + by, INT_MIN, INT_MAX));
}

}  // namespace

void configure_screen(int width, int height) {
  Page& p = page();
  p.width = width;
  p.height = height;
  p.made = false;
  p.before_close.clear();
  reset_state(p);
  ++generation();
}

// The screen has exactly one mode, VGAHI of the VGA driver, whatever its size. Detection
// chooses it; a request for any other driver or mode is refused (graphresult grInvalidMode)
// and changes nothing.
void initgraph(int* graphdriver, int* graphmode, const char*) {
  Page& p = page();
  const bool detect = graphdriver == nullptr || *graphdriver == DETECT;
  if (!detect && (*graphdriver != VGA || graphmode == nullptr || *graphmode != VGAHI)) {
    p.result = grInvalidMode;
    return;
  }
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

int graphresult() {
  Page& p = page();
  const int r = p.result;
  p.result = grOk;
  return r;
}

// The page's pixels become the saved picture, without a copy; the page is blank again, its
// storage the one the saved picture had.
void closegraph() {
  Page& p = drawn_page();
  p.before_close.swap(p.pixels);
  p.made = false;
  reset_state(p);
  ++generation();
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

void getlinesettings(linesettingstype* settings) {
  *settings = {0, 0xFFFF, page().state.thickness};
}

// The write mode applies to rectangle outlines; pixels, text and clearing always copy.
void setwritemode(int mode) {
  page().state.write_mode = (mode & 1) ? Mode::exclusive_or : Mode::copy;
}

void rectangle(int left, int top, int right, int bottom) {
  Page& p = drawn_page();
  const State& s = p.state;
  const wide l = wide{std::min(left, right)} + s.vp_left;
  const wide r = wide{std::max(left, right)} + s.vp_left;
  const wide t = wide{std::min(top, bottom)} + s.vp_top;
  const wide b = wide{std::max(top, bottom)} + s.vp_top;
  const int h = s.thickness / 2;  // the thick band is centred on the outline
  // Each pixel of the outline (the union of the four bands) is combined exactly once, so an
  // exclusive-or box drawn twice leaves the screen as it was.
  const wide first = std::max<wide>(t - h, 0), last = std::min<wide>(b + h, p.height - 1);
  if (l + h + 1 >= r - h) {  // the side bands meet: every row goes across
    for (wide y = first; y <= last; ++y) span(p, y, l - h, r + h, s.color, s.write_mode);
  } else {
    // The top band, the rows between (only the two side bands), the bottom band.
    const wide top_end = std::min(t + h, last), bottom = std::max(b - h, top_end + 1);
    for (wide y = first; y <= top_end; ++y) span(p, y, l - h, r + h, s.color, s.write_mode);
    side_bands(p, std::max(top_end + 1, first), std::min(bottom - 1, last), l, r, h, s.color,
               s.write_mode);
    for (wide y = std::max(bottom, first); y <= last; ++y)
      span(p, y, l - h, r + h, s.color, s.write_mode);
  }
  ++generation();
}

void detail::putpixel_on_new_page(int x, int y, int color) {
  drawn_page();
  putpixel(x, y, color);
}

bool put_row(int y, const std::int16_t* xs, const std::int8_t* colours, std::size_t n) {
  detail::PixelTarget& t = detail::pixel_target;
  const std::int64_t sy = y + t.origin_y;
  bool any = false;
  if (!t.pixels || static_cast<std::uint64_t>(sy) >= static_cast<std::uint64_t>(t.height)) {
    // A page not made yet, or a row off the page: putpixel makes the page and drops the points.
    for (std::size_t i = 0; i < n; ++i)
      if (colours[i] >= 0) {
        putpixel(xs[i], y, colours[i]);
        any = true;
      }
    return any;
  }
  std::uint8_t* const row = t.pixels + sy * t.width;
  const std::int64_t ox = t.origin_x;
  const auto width = static_cast<std::uint64_t>(t.width);
  for (std::size_t i = 0; i < n; ++i) {
    const int c = colours[i];
    if (c < 0) continue;
    any = true;
    const std::int64_t sx = xs[i] + ox;
    if (static_cast<std::uint64_t>(sx) < width) row[sx] = static_cast<std::uint8_t>(c & 15);
  }
  return any;
}

bool put_span(int y, int x0, const std::int8_t* colours, std::size_t n) {
  detail::PixelTarget& t = detail::pixel_target;
  const std::int64_t sy = y + t.origin_y;
  if (!t.pixels || static_cast<std::uint64_t>(sy) >= static_cast<std::uint64_t>(t.height)) {
    bool any = false;
    for (std::size_t i = 0; i < n; ++i)
      if (colours[i] >= 0) {
        putpixel(static_cast<int>(x0 + static_cast<std::int64_t>(i)), y, colours[i]);
        any = true;
      }
    return any;
  }
  // The part of the run on the page: [first, last) of the colours.
  const std::int64_t sx0 = x0 + t.origin_x, count = static_cast<std::int64_t>(n);
  const std::int64_t first = std::clamp<std::int64_t>(-sx0, 0, count);
  const std::int64_t last = std::clamp<std::int64_t>(t.width - sx0, first, count);
  std::uint8_t* const row = t.pixels + sy * t.width;
  // A negative colour leaves its pixel: a blend with no branch, sixteen pixels at a time.
  using Bytes = std::int8_t __attribute__((vector_size(16)));
  std::int64_t i = first;
  for (; i + 16 <= last; i += 16) {
    Bytes c, p;
    std::memcpy(&c, colours + i, sizeof c);
    std::memcpy(&p, row + (sx0 + i), sizeof p);
    const Bytes keep = c >> 7;  // all ones where the colour is negative
    p = (p & keep) | (c & 15 & ~keep);
    std::memcpy(row + (sx0 + i), &p, sizeof p);
  }
  for (; i < last; ++i)
    if (colours[i] >= 0) row[sx0 + i] = static_cast<std::uint8_t>(colours[i] & 15);
  // Any point with a colour, on the page or off it.
  for (std::size_t j = 0; j < n; ++j)
    if (colours[j] >= 0) return true;
  return false;
}

int getpixel(int x, int y) {
  Page& p = drawn_page();
  return screen_pixel(p, wide{x} + p.state.vp_left, wide{y} + p.state.vp_top);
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
  Page& p = drawn_page();
  State& s = p.state;
  const std::string_view t = text_of(text);
  const wide ox = s.vp_left, oy = s.vp_top;
  const int color = s.color;
  font_draw(t, s.cpx, s.cpy, [&](int x, int y) { set_screen_pixel(p, x + ox, y + oy, color); });
  s.cpx = offset(s.cpx, font_text_width(t));
  ++generation();
}

int textwidth(const char* text) {
  return font_text_width(text_of(text));
}
int textheight(const char*) {
  return font_text_height();
}

// The clip flag is ignored: nothing is ever clipped to the viewport. The CP moves to the new
// viewport's origin.
void setviewport(int left, int top, int right, int bottom, int) {
  State& s = page().state;
  s.vp_left = left;
  s.vp_top = top;
  s.vp_right = right;
  s.vp_bottom = bottom;
  s.cpx = s.cpy = 0;
  sync_target(page());
}

void clearviewport() {
  Page& p = drawn_page();
  State& s = p.state;
  const wide first = std::max<wide>(s.vp_top, 0), last = std::min<wide>(s.vp_bottom, p.height - 1);
  for (wide y = first; y <= last; ++y) span(p, y, s.vp_left, s.vp_right, 0, Mode::copy);
  s.cpx = s.cpy = 0;
  ++generation();
}

DrawingSettings drawing_settings() {
  const Page& p = page();
  const State& s = p.state;
  return {s.color,     s.cpx,     s.cpy,    s.write_mode == Mode::exclusive_or ? 1 : 0,
          s.thickness, s.vp_left, s.vp_top, s.vp_right,
          s.vp_bottom, p.result};
}

void restore_drawing_settings(const DrawingSettings& d) {
  Page& p = page();
  p.state = {d.color,     d.cpx,     d.cpy,    d.write_mode == 1 ? Mode::exclusive_or : Mode::copy,
             d.thickness, d.vp_left, d.vp_top, d.vp_right,
             d.vp_bottom};
  p.result = d.result;
  sync_target(p);
}

void getpalette(palettetype* palette) {
  static constexpr signed char kDefault[16] = {0,  1,  2,  3,  4,  5,  20, 7,
                                               56, 57, 58, 59, 60, 61, 62, 63};
  palette->size = 16;
  std::memcpy(palette->colors, kDefault, sizeof kDefault);
}

namespace {

// The rectangle of an image, corners in either order.
struct Extent {
  wide left, top, width, height;
  wide line() const { return (width + 7) / 8; }  // bytes of one plane line
};

Extent extent(int left, int top, int right, int bottom) {
  const wide l = std::min(left, right), r = std::max(left, right);
  const wide t = std::min(top, bottom), b = std::max(top, bottom);
  return {l, t, r - l + 1, b - t + 1};
}

}  // namespace

unsigned imagesize(int left, int top, int right, int bottom) {
  const Extent e = extent(left, top, right, bottom);
  return static_cast<unsigned>(4 + e.height * 4 * e.line());
}

void getimage(int left, int top, int right, int bottom, void* bitmap) {
  const Extent e = extent(left, top, right, bottom);
  const wide line = e.line();
  auto* out = static_cast<std::uint8_t*>(bitmap);
  const wide w1 = e.width - 1, h1 = e.height - 1;
  out[0] = static_cast<std::uint8_t>(w1 & 0xFF);
  out[1] = static_cast<std::uint8_t>((w1 >> 8) & 0xFF);
  out[2] = static_cast<std::uint8_t>(h1 & 0xFF);
  out[3] = static_cast<std::uint8_t>((h1 >> 8) & 0xFF);
  Page& p = drawn_page();
  std::uint8_t* row = out + 4;
  for (wide y = 0; y < e.height; ++y, row += 4 * line) {
    std::memset(row, 0, static_cast<std::size_t>(4 * line));
    const wide sy = e.top + y + p.state.vp_top;
    for (wide i = 0; i < e.width; ++i) {
      const int c = screen_pixel(p, e.left + i + p.state.vp_left, sy);
      const auto bit = static_cast<std::uint8_t>(0x80 >> (i & 7));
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
const std::vector<std::uint8_t>& screen_pixels() {
  return drawn_page().pixels;
}
const std::vector<std::uint8_t>& screen_before_close() {
  return page().before_close;
}
std::uint64_t screen_generation() {
  return generation();
}

void enlarge_page(int k) {
  Page& p = page();
  p.width *= k;
  p.height *= k;
  p.made = false;  // blank, made when first drawn on
  State& s = p.state;
  s.vp_left *= k;
  s.vp_top *= k;
  s.vp_right = (s.vp_right + 1) * k - 1;
  s.vp_bottom = (s.vp_bottom + 1) * k - 1;
  sync_target(p);
  ++generation();
}

}  // namespace vf
