// The zoom box drawn over the shown screen: which rectangles of the output are light and dark
// for a box and a screen at a scale, worked out by hand; that the light covers every pixel of
// the screen's own exclusive-or outline, as the graphics layer draws it, at every scale; and
// which places show a box.
#include "frontends/box_overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "dos/graphics.h"
#include "tests/harness.h"

namespace vf {
namespace {

// The expected rectangles below come from the mapping alone: enlarged by a whole factor f, screen
// column c is output columns area.x + c * f to area.x + c * f + f - 1; shrunk, output column x
// shows screen columns from x * screen_w / area.w (rounded down) up to the next output column's.
// The box's outline covers columns
// l - h to r + h and rows t - h to b + h (h = thickness / 2), its inside left out. Light is that
// outline's output pixels, each edge widened outward to 2 pixels where it is narrower and on the
// screen; dark is one pixel round each light rectangle; all within the shown area. A side the
// box reaches past gets dashes 2 pixels deep at the screen's border: 6 long, 4 apart, from the
// first row (column) the box spans on the screen to the last, at least 6.
TEST(BoxOverlay, LightOverTheOutlineEdgedInDarkWithMarksWhereTheBoxLeavesTheScreen) {
  const struct {
    const char* name;
    ScreenBox box;
    int screen_w, screen_h;
    Area area;
    std::vector<Area> light, dark;
  } kCases[] = {
      // Twice the size in a bordered window: the edges are 2 pixels wide already.
      {"inside, factor 2",
       {{24, 3, 615, 456}, 1},
       640,
       480,
       {10, 20, 1280, 960},
       {{58, 26, 1184, 2}, {58, 932, 1184, 2}, {58, 28, 2, 904}, {1240, 28, 2, 904}},
       {{57, 25, 1186, 4}, {57, 931, 1186, 4}, {57, 27, 4, 906}, {1239, 27, 4, 906}}},
      // Factor 1: each one-pixel edge gains a pixel outside the box.
      {"inside, factor 1",
       {{24, 3, 615, 456}, 1},
       640,
       480,
       {0, 0, 640, 480},
       {{23, 2, 594, 2}, {23, 456, 594, 2}, {23, 4, 2, 452}, {615, 4, 2, 452}},
       {{22, 1, 596, 4}, {22, 455, 596, 4}, {22, 3, 4, 454}, {614, 3, 4, 454}}},
      // Thick lines: 3 pixels centred on each edge, wide enough as they are.
      {"inside, thick",
       {{24, 3, 615, 456}, 3},
       640,
       480,
       {0, 0, 640, 480},
       {{23, 2, 594, 3}, {23, 455, 594, 3}, {23, 5, 3, 450}, {614, 5, 3, 450}},
       {{22, 1, 596, 5}, {22, 454, 596, 5}, {22, 4, 5, 452}, {613, 4, 5, 452}}},
      // Half size: output column 12 shows columns 24 and 25, so the left edge is output column
      // 12, widened to 11 and 12; the right edge (615) is 307, widened to 307 and 308; the top
      // (row 3) is row 1, widened to 0 and 1; the bottom (456) is row 228, widened to 228, 229.
      {"inside, shrunk to half",
       {{24, 3, 615, 456}, 1},
       640,
       480,
       {0, 0, 320, 240},
       {{11, 0, 298, 2}, {11, 228, 298, 2}, {11, 2, 2, 226}, {307, 2, 2, 226}},
       {{10, 0, 300, 3}, {10, 227, 300, 4}, {10, 1, 4, 228}, {306, 1, 4, 228}}},
      // Past the left side: the top, bottom and right edges to the border, the left side dashed
      // over rows 5 to 24 (output 10 to 49).
      {"straddling the left side",
       {{-6, 5, 20, 24}, 1},
       40,
       30,
       {0, 0, 80, 60},
       {{0, 10, 42, 2},
        {0, 48, 42, 2},
        {40, 12, 2, 36},
        {0, 10, 2, 6},
        {0, 20, 2, 6},
        {0, 30, 2, 6},
        {0, 40, 2, 6}},
       {{0, 9, 43, 4},
        {0, 47, 43, 4},
        {39, 11, 4, 38},
        {0, 9, 3, 8},
        {0, 19, 3, 8},
        {0, 29, 3, 8},
        {0, 39, 3, 8}}},
      // Past the right and bottom sides: the left and top edges widened outward, cut at the
      // border; the right side dashed over rows 20 to 29, the bottom over columns 30 to 39.
      {"straddling the right and bottom sides",
       {{30, 20, 45, 35}, 1},
       40,
       30,
       {0, 0, 40, 30},
       {{29, 19, 11, 2}, {29, 21, 2, 9}, {38, 20, 2, 6}, {30, 28, 6, 2}},
       {{28, 18, 12, 4}, {28, 20, 4, 10}, {37, 19, 3, 8}, {29, 27, 8, 3}}},
      // Past the top side only, with the edges in the other order (a box shrunk past zero is
      // drawn between its edges all the same).
      {"straddling the top side",
       {{20, 12, 10, -4}, 1},
       40,
       30,
       {0, 0, 40, 30},
       {{9, 12, 13, 2}, {9, 0, 2, 12}, {20, 0, 2, 12}, {10, 0, 6, 2}, {20, 0, 1, 2}},
       {{8, 11, 15, 4}, {8, 0, 4, 13}, {19, 0, 4, 13}, {9, 0, 8, 3}, {19, 0, 3, 3}}},
      // Wholly off the screen, above and to the left: one dash at the corner on each side it is
      // past, nothing else.
      {"outside, above and left",
       {{-30, -20, -10, -5}, 1},
       40,
       30,
       {0, 0, 40, 30},
       {{0, 0, 2, 6}, {0, 0, 6, 2}},
       {{0, 0, 3, 7}, {0, 0, 7, 3}}},
      // Wholly off to the right, over rows 10 to 20: dashes from 10 to 20, the last one row.
      {"outside, right",
       {{50, 10, 70, 20}, 1},
       40,
       30,
       {0, 0, 40, 30},
       {{38, 10, 2, 6}, {38, 20, 2, 1}},
       {{37, 9, 3, 8}, {37, 19, 3, 3}}},
      // PgUp from (0, 0)-(39, 29): every edge past the screen, every side dashed along its whole
      // length.
      {"grown past the screen",
       {{-4, -3, 43, 32}, 1},
       40,
       30,
       {0, 0, 40, 30},
       {{0, 0, 2, 6},
        {0, 10, 2, 6},
        {0, 20, 2, 6},
        {38, 0, 2, 6},
        {38, 10, 2, 6},
        {38, 20, 2, 6},
        {0, 0, 6, 2},
        {10, 0, 6, 2},
        {20, 0, 6, 2},
        {30, 0, 6, 2},
        {0, 28, 6, 2},
        {10, 28, 6, 2},
        {20, 28, 6, 2},
        {30, 28, 6, 2}},
       {{0, 0, 3, 7},
        {0, 9, 3, 8},
        {0, 19, 3, 8},
        {37, 0, 3, 7},
        {37, 9, 3, 8},
        {37, 19, 3, 8},
        {0, 0, 7, 3},
        {9, 0, 8, 3},
        {19, 0, 8, 3},
        {29, 0, 8, 3},
        {0, 27, 7, 3},
        {9, 27, 8, 3},
        {19, 27, 8, 3},
        {29, 27, 8, 3}}},
      // Side bands that meet: one solid rectangle, 2 wide already.
      {"solid, 2 wide",
       {{10, 10, 11, 12}, 1},
       40,
       30,
       {0, 0, 40, 30},
       {{10, 10, 2, 3}},
       {{9, 9, 4, 5}}},
      // A box shrunk to one column: widened to 2, the extra pixel on the left.
      {"solid, 1 wide",
       {{10, 10, 10, 20}, 1},
       40,
       30,
       {0, 0, 40, 30},
       {{9, 10, 2, 11}},
       {{8, 9, 4, 13}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const BoxOverlay got = box_overlay(c.box, c.screen_w, c.screen_h, c.area);
    EXPECT_EQ(got.light, c.light);
    EXPECT_EQ(got.dark, c.dark);
  }
}

// Whether output pixel p of `out` shows screen pixel c of `size`: the one it samples when the
// screen is enlarged, one of those it averages when it is shrunk.
bool shows(int p, int out, int size, int c) {
  const int first = p * size / out;
  if (out >= size) return c == first;
  return c >= first && c < (p + 1) * size / out;
}

bool covers(const std::vector<Area>& rects, int x, int y) {
  return std::any_of(rects.begin(), rects.end(), [&](const Area& a) {
    return x >= a.x && x < a.x + a.w && y >= a.y && y < a.y + a.h;
  });
}

// Every output pixel of every pixel that the graphics layer's exclusive-or box changes lies
// under the light, and no light or dark leaves the shown area, for boxes inside, across every
// side and around the screen, thin and thick, at factors 1 to 3 and shrunk.
TEST(BoxOverlay, LightCoversTheScreensOwnBoxAtEveryScale) {
  const int w = 48, h = 36;
  const BoxEdges kBoxes[] = {{6, 3, 41, 32},   {-5, 4, 20, 30},  {30, -7, 60, 20},
                             {2, 2, 45, 33},   {0, 0, 47, 35},   {-8, -6, 55, 41},
                             {20, 20, 18, 10}, {10, 10, 11, 11}, {47, 35, 47, 35}};
  const Area kAreas[] = {{0, 0, 48, 36}, {5, 7, 96, 72}, {1, 0, 144, 108}, {3, 2, 30, 22}};
  for (const int thickness : {1, 3}) {
    for (const BoxEdges& e : kBoxes) {
      test::start({"", 0, w, h});
      setlinestyle(0, 1, thickness);
      setcolor(15);
      setwritemode(1);
      rectangle(e.lpos, e.tpos, e.rpos, e.bpos);
      const std::vector<std::uint8_t> page = screen_pixels();
      for (const Area& a : kAreas) {
        SCOPED_TRACE(testing::Message() << "box " << e.lpos << "," << e.tpos << "," << e.rpos << ","
                                        << e.bpos << " thickness " << thickness << " at " << a.x
                                        << "," << a.y << " " << a.w << "x" << a.h);
        const BoxOverlay o = box_overlay({e, thickness}, w, h, a);
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            if (page[static_cast<std::size_t>(y) * w + x] == 0) continue;
            // Every output pixel that shows screen pixel (x, y), found by going through them all
            // with the front-ends' rule of what an output pixel shows.
            for (int oy = a.y; oy < a.y + a.h; ++oy)
              for (int ox = a.x; ox < a.x + a.w; ++ox)
                if (shows(ox - a.x, a.w, w, x) && shows(oy - a.y, a.h, h, y)) {
                  ASSERT_TRUE(covers(o.light, ox, oy))
                      << "screen " << x << "," << y << " output " << ox << "," << oy;
                }
          }
        for (const auto* rects : {&o.light, &o.dark})
          for (const Area& r : *rects) {
            EXPECT_TRUE(r.w > 0 && r.h > 0 && r.x >= a.x && r.y >= a.y && r.x + r.w <= a.x + a.w &&
                        r.y + r.h <= a.y + a.h);
          }
      }
    }
  }
}

TEST(BoxOverlay, OnlyAnOpenOrAcceptedBoxIsOnTheScreen) {
  Place place;
  place.box = {1, 2, 3, 4};
  place.box_thickness = 3;
  for (const PlaceKind kind : {PlaceKind::menu, PlaceKind::show_picture,
                               PlaceKind::explorer_picture, PlaceKind::name_entry}) {
    place.kind = kind;
    EXPECT_EQ(box_on_screen(place), std::nullopt) << static_cast<int>(kind);
  }
  for (const PlaceKind kind : {PlaceKind::zoom_box, PlaceKind::after_enter}) {
    place.kind = kind;
    EXPECT_EQ(box_on_screen(place), (ScreenBox{{1, 2, 3, 4}, 3})) << static_cast<int>(kind);
  }
}

}  // namespace
}  // namespace vf
