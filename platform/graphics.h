// The graphics layer: one page of W x H colour numbers 0..15 and the classic drawing
// operations over it, with their classic names and argument orders. Coordinates are relative
// to the viewport origin; nothing is clipped to the viewport, only to the screen.
#pragma once

#include <cstdint>
#include <vector>

namespace vf {

// Driver, mode and result codes of initgraph / setgraphmode / graphresult.
inline constexpr int DETECT = 0;
inline constexpr int VGA = 9;
inline constexpr int VGAHI = 2;
inline constexpr int grOk = 0;
inline constexpr int grInvalidMode = -10;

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
void setwritemode(int mode);  // 0 copy, 1 exclusive-or (outlines only)
void rectangle(int left, int top, int right, int bottom);
void putpixel(int x, int y, int color);
int getpixel(int x, int y);  // 0 off the screen

void moveto(int x, int y);
int getx();
int gety();
void settextstyle(int font, int direction, int charsize);
void outtext(const char* text);
int textwidth(const char* text);
int textheight(const char* text);

void setviewport(int left, int top, int right, int bottom, int clip);
void clearviewport();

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

}  // namespace vf
