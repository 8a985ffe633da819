// The graphics layer: one page of W x H colour numbers 0..15 and the classic drawing
// operations over it, with their classic names and argument orders. Coordinates are relative
// to the viewport origin; nothing is clipped to the viewport, only to the screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vf {

// Driver, mode and result codes of initgraph / setgraphmode / graphresult.
inline constexpr int DETECT = 0;
inline constexpr int VGA = 9;
inline constexpr int VGAHI = 2;
inline constexpr int grOk = 0;
inline constexpr int grInvalidMode = -10;

struct linesettingstype {
  int linestyle;
  unsigned upattern;
  int thickness;
};

struct palettetype {
  unsigned char size;
  signed char colors[16];
};

// Screen size used by every later initgraph (default 640 x 480). Called once by main, before
// graphics starts, and by tests.
void configure_screen(int width, int height);

void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver);
int getgraphmode();
void setgraphmode(int mode);  // refuses (graphresult grInvalidMode) a mode the screen lacks
int graphresult();
void closegraph();  // resets the drawing state and clears the page

int getmaxx();
int getmaxy();
int getmaxcolor();

void cleardevice();
void setcolor(int color);
int getcolor();
void setlinestyle(int linestyle, unsigned upattern, int thickness);
void getlinesettings(linesettingstype* settings);  // solid lines only: style 0, every bit set
void setwritemode(int mode);                       // 0 copy, 1 exclusive-or (outlines only)
void rectangle(int left, int top, int right, int bottom);
inline void putpixel(int x, int y, int color);  // below: it runs once per plotted point
int getpixel(int x, int y);                     // 0 off the screen

void moveto(int x, int y);
int getx();
int gety();
void settextstyle(int font, int direction, int charsize);
void outtext(const char* text);
int textwidth(const char* text);
int textheight(const char* text);

void setviewport(int left, int top, int right, int bottom, int clip);
void clearviewport();

// Every drawing setting (colour, current position, write mode, line thickness, viewport) and the
// result graphresult() would give, without the page's pixels: what a screen that begins by
// clearing the page takes over from the screens before it. For running the program again from
// the start of a screen (history).
struct DrawingSettings {
  int color = 15, cpx = 0, cpy = 0, write_mode = 0, thickness = 1;
  int vp_left = 0, vp_top = 0, vp_right = 0, vp_bottom = 0;
  int result = 0;
  bool operator==(const DrawingSettings&) const = default;
};
DrawingSettings drawing_settings();
void restore_drawing_settings(const DrawingSettings& settings);

void getpalette(palettetype* palette);
// Bytes getimage needs: 4 bytes of width-1 and height-1, then per row the plane lines of
// planes 3, 2, 1, 0, each (width + 7) / 8 bytes, leftmost pixel in the high bit.
unsigned imagesize(int left, int top, int right, int bottom);
void getimage(int left, int top, int right, int bottom, void* bitmap);

// The page becomes k times as wide and as high, cleared, with the viewport's corners moved to
// the same places on it; every other setting stays. For drawing a poster in a process of its
// own: the screen's size is not changed back.
void enlarge_page(int k);

// Read access for back-ends and tests.
int screen_width();
int screen_height();
const std::vector<std::uint8_t>& screen_pixels();  // row-major, one colour number per byte
// The page as it was when closegraph last cleared it (what an end-of-program screenshot shows).
const std::vector<std::uint8_t>& screen_before_close();
// Bumped by every operation that changes the page, so a back-end knows when to present.
std::uint64_t screen_generation();

// ---------------------------------------------------------------------------------------------

namespace detail {

// What putpixel needs of the page, kept in step with it by the drawing operations: the
// pixels, the screen size, the viewport origin and the page's generation count. Positions are
// 64-bit so that a coordinate plus the origin never overflows. putpixel only marks the page
// drawn (a plain store, where a count would make each point wait on the last one's); the next
// look at the generation counts the mark.
struct PixelTarget {
  std::uint8_t* pixels = nullptr;
  std::int64_t width = 0, height = 0;
  std::int64_t origin_x = 0, origin_y = 0;
  std::uint64_t generation = 0;
  bool drawn = false;
};
extern PixelTarget pixel_target;
// putpixel on a page whose pixels are not made yet (see graphics.cpp): makes them, then plots.
void putpixel_on_new_page(int x, int y, int color);

}  // namespace detail

// One pixel, in the low four bits of its colour; off-screen pixels are dropped. (Inline: the
// drawing loops call it once per point.)
inline void putpixel(int x, int y, int color) {
  detail::PixelTarget& t = detail::pixel_target;
  const std::int64_t sx = x + t.origin_x, sy = y + t.origin_y;
  // One unsigned comparison per axis: a negative position becomes a huge one.
  if (static_cast<std::uint64_t>(sx) < static_cast<std::uint64_t>(t.width) &&
      static_cast<std::uint64_t>(sy) < static_cast<std::uint64_t>(t.height))
    t.pixels[sy * t.width + sx] = static_cast<std::uint8_t>(color & 15);
  else if (!t.pixels)
    detail::putpixel_on_new_page(x, y, color);
  t.drawn = true;
}

// The points of one row, its place on the page found once: for each i < n in turn whose colour
// is not negative, what putpixel(xs[i], y, colours[i]) does, except that the page is not marked
// drawn; the caller does that with mark_page_drawn() when it has put its points. Returns whether
// there was any such point. Once the page is made (page_made()), calls for different rows may run
// on several threads at once, while nothing else draws.
bool put_row(int y, const std::int16_t* xs, const std::int8_t* colours, std::size_t n);
// put_row for the run of neighbouring points x0, x0 + 1, ..., x0 + n - 1 of row y, in one sweep.
bool put_span(int y, int x0, const std::int8_t* colours, std::size_t n);
inline bool page_made() {
  return detail::pixel_target.pixels != nullptr;
}
inline void mark_page_drawn() {
  detail::pixel_target.drawn = true;
}

// The points of one drawing step (a base point and its chain, say), gathered and put on the page
// together by put_batch, in the order they were given: the page then shows exactly what one
// putpixel each would have left. Gathering keeps the writes to the page, which as bytes may
// alias anything, out of the arithmetic between the points, so that the compiler need not
// reload the values it holds after every point. Holds up to N points; nothing may look at the
// page, or draw on it otherwise, between the first point and put_batch.
template <int N>
struct PixelBatch {
  std::uint32_t at[N];  // the pixel's index times 16 plus its colour (a page has < 2^26 pixels)
  // (Of a type the entries' stores cannot alias, so that the compiler may keep it in a register.)
  std::int64_t count = 0;
};

// putpixel, into the batch. (A page not made yet is made, and the point put, at once: until
// then every point is off the page, so nothing gathered comes before it.)
template <int N>
inline void batch_pixel(PixelBatch<N>& b, int x, int y, int color) {
  const detail::PixelTarget& t = detail::pixel_target;
  const std::int64_t sx = x + t.origin_x, sy = y + t.origin_y;
  if (static_cast<std::uint64_t>(sx) < static_cast<std::uint64_t>(t.width) &&
      static_cast<std::uint64_t>(sy) < static_cast<std::uint64_t>(t.height))
    b.at[b.count++] = static_cast<std::uint32_t>((sy * t.width + sx) << 4 | (color & 15));
  else if (!t.pixels)
    detail::putpixel_on_new_page(x, y, color);
}

template <int N>
inline void put_batch(PixelBatch<N>& b) {
  detail::PixelTarget& t = detail::pixel_target;
  for (std::int64_t i = 0; i < b.count; ++i)
    t.pixels[b.at[i] >> 4] = static_cast<std::uint8_t>(b.at[i] & 15);
  t.drawn = true;  // as putpixel does, also for points off the page
  b.count = 0;
}

}  // namespace vf
