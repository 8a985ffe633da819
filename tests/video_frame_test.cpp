// A video frame from the screen: each screen pixel a crisp square of scale x scale, the colours
// exact in the lossless format and in BT.601's video range in the others.
#include <gtest/gtest.h>

#include <vector>

#include "frontends/video.h"
#include "frontends/video/frame_planes.h"

namespace vf {
namespace {

TEST(VideoFrame, Bt601OfThePalettesCorners) {
  // Y = 16 + 219 (0.299 R + 0.587 G + 0.114 B) / 255, U and V 128 + 224 (B - Y') and (R - Y')
  // scaled by 1 / 1.772 and 1 / 1.402: white and black have no colour, pure red the largest V.
  const Yuv white = bt601_yuv(0xFFFFFF), black = bt601_yuv(0x000000), red = bt601_yuv(0xFF0000);
  EXPECT_EQ(white.y, 235);
  EXPECT_EQ(white.u, 128);
  EXPECT_EQ(white.v, 128);
  EXPECT_EQ(black.y, 16);
  EXPECT_EQ(black.u, 128);
  EXPECT_EQ(black.v, 128);
  EXPECT_EQ(red.y, 81);   // 16 + 65.481, rounded
  EXPECT_EQ(red.u, 90);   // 128 - 37.797
  EXPECT_EQ(red.v, 240);  // 128 + 112
}

TEST(VideoFrame, SidesAreScaledAndEvenWhereChromaIsHalved) {
  EXPECT_EQ(frame_side(640, 2, true), 1280);
  EXPECT_EQ(frame_side(321, 1, true), 322);
  EXPECT_EQ(frame_side(321, 1, false), 321);
  EXPECT_EQ(frame_side(321, 3, true), 964);
}

// A 3 x 2 screen: colour numbers 0..5 (and 16 + 1, shown as 1).
const std::vector<std::uint8_t> kScreen{0, 1, 2, 3, 4, 17};

TEST(VideoFrame, LosslessPixelsAreTheScreensColoursEnlarged) {
  const auto palette = standard_video_palette();
  const PlaneSource source{kScreen.data(), 3, 2, &palette, 2};
  const int w = frame_side(3, 2, false), h = frame_side(2, 2, false), line = w * 4 + 8;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(line * h), 0xEE);
  fill_bgr0(source, out.data(), line, w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t c = palette[kScreen[static_cast<std::size_t>(y / 2 * 3 + x / 2)] & 15];
      const std::uint8_t* p = &out[static_cast<std::size_t>(y * line + x * 4)];
      EXPECT_EQ(p[0], c & 255) << x << "," << y;
      EXPECT_EQ(p[1], (c >> 8) & 255) << x << "," << y;
      EXPECT_EQ(p[2], c >> 16) << x << "," << y;
      EXPECT_EQ(p[3], 0);
    }
    EXPECT_EQ(out[static_cast<std::size_t>(y * line + w * 4)], 0xEE);  // the line's padding
  }
}

TEST(VideoFrame, HalvedChromaAveragesFourPixelsAndThePaddingRepeatsTheEdge) {
  const auto palette = standard_video_palette();
  // Scale 1 and an odd width: the frame is 4 wide, its last column the screen's last again.
  const PlaneSource source{kScreen.data(), 3, 2, &palette, 1};
  const int w = frame_side(3, 1, true), h = frame_side(2, 1, true);
  ASSERT_EQ(w, 4);
  ASSERT_EQ(h, 2);
  std::vector<std::uint8_t> y(8), u(2), v(2);
  fill_yuv420(source, y.data(), 4, u.data(), v.data(), 2, w, h);
  const auto yuv = [&](int n) { return bt601_yuv(palette[static_cast<std::size_t>(n)]); };
  const int columns[2][4] = {{0, 1, 2, 2}, {3, 4, 1, 1}};
  for (int row = 0; row < 2; ++row)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(y[static_cast<std::size_t>(row * 4 + x)], yuv(columns[row][x]).y)
          << x << "," << row;
  const int left = yuv(0).u + yuv(1).u + yuv(3).u + yuv(4).u;
  const int right = yuv(2).u + yuv(2).u + yuv(1).u + yuv(1).u;
  EXPECT_EQ(u[0], (left + 2) / 4);
  EXPECT_EQ(u[1], (right + 2) / 4);
  EXPECT_EQ(v[0], (yuv(0).v + yuv(1).v + yuv(3).v + yuv(4).v + 2) / 4);
}

}  // namespace
}  // namespace vf
