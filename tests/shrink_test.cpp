#include "frontends/shrink.h"

#include <gtest/gtest.h>

#include <vector>

namespace vf {
namespace {

// A palette that is easy to average by hand: colour c is grey level 16c.
struct GreyPalette {
  std::uint32_t argb[16];
  GreyPalette() {
    for (std::uint32_t c = 0; c < 16; ++c) argb[c] = 0xFF000000u | (16 * c) * 0x010101u;
  }
};

std::uint32_t grey(std::uint32_t level) {
  return 0xFF000000u | level * 0x010101u;
}

TEST(Shrink, EachPixelCoversItsShareOfTheScreen) {
  // 5 columns in 2: columns 0-1 and 2-4; 7 in 3: 0-1, 2-3, 4-6.
  EXPECT_EQ(first_covered(0, 2, 5), 0);
  EXPECT_EQ(first_covered(1, 2, 5), 2);
  EXPECT_EQ(first_covered(2, 2, 5), 5);
  EXPECT_EQ(first_covered(2, 3, 7), 4);
}

TEST(Shrink, AveragesTheColoursOfTheCoveredPixels) {
  const GreyPalette p;
  // 6 x 3 into 2 x 1: each output pixel averages a 3 x 3 block. A one-pixel line of colour 9
  // (level 144) down column 1 is a third of the left block: 48; the right block holds one pixel
  // of colour 15 (240) and one of colour 3 (48): (240 + 48) / 9 = 32.
  std::vector<std::uint8_t> screen = {0, 9, 0, 0, 0, 15,  //
                                      0, 9, 0, 0, 0, 0,   //
                                      0, 9, 0, 3, 0, 0};
  std::vector<std::uint32_t> out(2, 0);
  shrink_box(screen.data(), 6, 3, p.argb, out.data(), 2, 1, 2);
  EXPECT_EQ(out[0], grey(48));
  EXPECT_EQ(out[1], grey(32));
  // Colour numbers use their low four bits (16 + 9 shows as 9); halves round up: one pixel of
  // colour 1 (16) in 4 x 1 gives 4, of colour 2 (32) in 3 x 1 gives 10.67, so 11.
  screen = {25, 9, 9, 9};
  std::vector<std::uint32_t> one(1, 0);
  shrink_box(screen.data(), 4, 1, p.argb, one.data(), 1, 1, 1);
  EXPECT_EQ(one[0], grey(144));
  screen = {1, 0, 0, 0};
  shrink_box(screen.data(), 4, 1, p.argb, one.data(), 1, 1, 1);
  EXPECT_EQ(one[0], grey(4));
  screen = {2, 0, 0};
  shrink_box(screen.data(), 3, 1, p.argb, one.data(), 1, 1, 1);
  EXPECT_EQ(one[0], grey(11));
}

TEST(Shrink, WritesRowsAtThePitch) {
  const GreyPalette p;
  const std::vector<std::uint8_t> screen = {1, 1, 2, 2,  //
                                            1, 1, 2, 2,  //
                                            3, 3, 4, 4,  //
                                            3, 3, 4, 4};
  std::vector<std::uint32_t> out(6, 7);  // 2 x 2 with a pitch of 3: the third column untouched
  shrink_box(screen.data(), 4, 4, p.argb, out.data(), 2, 2, 3);
  EXPECT_EQ(out, (std::vector<std::uint32_t>{grey(16), grey(32), 7, grey(48), grey(64), 7}));
}

}  // namespace
}  // namespace vf
