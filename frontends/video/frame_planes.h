// A screen of colour numbers turned into a video frame's planes: each screen pixel a square of
// scale x scale video pixels (crisp, no smoothing), in the frame's colour format. Pure, so that it
// can be tested without FFmpeg.
#pragma once

#include <array>
#include <cstdint>

namespace vf {

struct Yuv {
  std::uint8_t y, u, v;
};

// A colour (0xRRGGBB) in the video range of BT.601, as players read an untagged or SMPTE 170M
// frame: Y 16..235, U and V 16..240.
Yuv bt601_yuv(std::uint32_t rgb);

struct PlaneSource {
  const std::uint8_t* pixels;  // width x height colour numbers (the low four bits count)
  int width, height;
  const std::array<std::uint32_t, 16>* palette;
  int scale;
};

// The frame's size: the screen's times the scale, made even where chroma is halved (`even`),
// the last column and row repeated to fill it.
int frame_side(int side, int scale, bool even);

// 32-bit pixels B, G, R, 0 (FFmpeg's bgr0): exact colours, for the lossless video.
void fill_bgr0(const PlaneSource& s, std::uint8_t* out, int linesize, int frame_w, int frame_h);

// Y at full size and U, V at half size both ways (yuv420p), each chroma sample the rounded mean
// of the four pixels it covers.
void fill_yuv420(const PlaneSource& s, std::uint8_t* y, int y_linesize, std::uint8_t* u,
                 std::uint8_t* v, int uv_linesize, int frame_w, int frame_h);

}  // namespace vf
