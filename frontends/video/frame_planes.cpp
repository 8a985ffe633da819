/*
 * Enlarges a screen of palette numbers into video pixels, packed or planar. Both fills walk the
 * frame's pixels and get each colour number from colour_at, so scaling and padding are decided in
 * one place. The caller provides the planes and their line sizes, with frame dimensions as
 * frame_side gives them. Nothing is kept between calls.
 */
#include "frontends/video/frame_planes.h"

#include <algorithm>
#include <cmath>

namespace vf {
namespace {

std::uint8_t channel(double value) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

// The colour number of frame pixel (x, y): the screen pixel it enlarges, the last column or row
// for the padding.
int colour_at(const PlaneSource& s, int x, int y) {
  // With width 3 and scale 3 an even frame is 10 wide: x = 9 gives 9 / 3 = 3, held to column 2.
  const int sx = std::min(x / s.scale, s.width - 1), sy = std::min(y / s.scale, s.height - 1);
  return s.pixels[static_cast<std::size_t>(sy) * static_cast<std::size_t>(s.width) +
                  static_cast<std::size_t>(sx)] &
         15;
}

}  // namespace

Yuv bt601_yuv(std::uint32_t rgb) {
  const double r = (rgb >> 16) & 255, g = (rgb >> 8) & 255, b = rgb & 255;
  // White gives Y = 16 + 219 = 235, and its chroma terms cancel to leave 128.
  return {channel(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255),
          channel(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255),
          channel(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255)};
}

int frame_side(int side, int scale, bool even) {
  const int n = side * scale;
  return even ? n + (n & 1) : n;
}

void fill_bgr0(const PlaneSource& s, std::uint8_t* out, int linesize, int frame_w, int frame_h) {
  for (int y = 0; y < frame_h; ++y) {
    // Rows start linesize bytes apart, which may exceed the 4 * frame_w written.
    std::uint8_t* row = out + static_cast<std::ptrdiff_t>(y) * linesize;
    for (int x = 0; x < frame_w; ++x) {
      const std::uint32_t c = (*s.palette)[static_cast<std::size_t>(colour_at(s, x, y))];
      row[4 * x] = c & 255;
      row[4 * x + 1] = (c >> 8) & 255;
      row[4 * x + 2] = (c >> 16) & 255;
      row[4 * x + 3] = 0;
    }
  }
}

void fill_yuv420(const PlaneSource& s, std::uint8_t* y, int y_linesize, std::uint8_t* u,
                 std::uint8_t* v, int uv_linesize, int frame_w, int frame_h) {
  std::array<Yuv, 16> yuv{};
  // Converting the sixteen colours once leaves only table lookups per pixel.
  for (std::size_t n = 0; n < 16; ++n) yuv[n] = bt601_yuv((*s.palette)[n]);
  for (int row = 0; row < frame_h; ++row) {
    std::uint8_t* out = y + static_cast<std::ptrdiff_t>(row) * y_linesize;
    for (int x = 0; x < frame_w; ++x)
      out[x] = yuv[static_cast<std::size_t>(colour_at(s, x, row))].y;
  }
  // Halving drops an odd last row or column, so both frame sides must be even for chroma to cover
  // everything.
  for (int row = 0; row < frame_h / 2; ++row) {
    std::uint8_t* out_u = u + static_cast<std::ptrdiff_t>(row) * uv_linesize;
    std::uint8_t* out_v = v + static_cast<std::ptrdiff_t>(row) * uv_linesize;
    for (int x = 0; x < frame_w / 2; ++x) {
      int su = 0, sv = 0;
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          const Yuv& c = yuv[static_cast<std::size_t>(colour_at(s, 2 * x + dx, 2 * row + dy))];
          su += c.u;
          sv += c.v;
        }
      }
      // Adding 2 rounds to nearest: a sum of 514 gives 129, not 128.
      out_u[x] = static_cast<std::uint8_t>((su + 2) / 4);
      out_v[x] = static_cast<std::uint8_t>((sv + 2) / 4);
    }
  }
}

}  // namespace vf
