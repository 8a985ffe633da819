// PNG files read back with libpng for the tests: size, colour type, bit depth, palette and one
// colour index per pixel.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vf::test {

struct Png {
  png_uint_32 width = 0, height = 0;
  int bit_depth = 0, colour_type = 0;
  std::vector<png_color> palette;
  std::vector<std::uint8_t> pixels;  // one index per pixel, row-major
};

// libpng's calls in a function without destructible locals, so its error longjmp skips nothing.
inline bool decode_into(std::FILE* file, Png* png_out) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_png(png, info, PNG_TRANSFORM_PACKING, nullptr);
  png_out->width = png_get_image_width(png, info);
  png_out->height = png_get_image_height(png, info);
  png_out->bit_depth = png_get_bit_depth(png, info);
  png_out->colour_type = png_get_color_type(png, info);
  png_colorp palette = nullptr;
  int entries = 0;
  if (png_get_PLTE(png, info, &palette, &entries) & PNG_INFO_PLTE)
    png_out->palette.assign(palette, palette + entries);
  png_bytepp rows = png_get_rows(png, info);
  png_out->pixels.resize(static_cast<std::size_t>(png_out->width) * png_out->height);
  for (png_uint_32 y = 0; y < png_out->height; ++y)
    std::copy(rows[y], rows[y] + png_out->width, png_out->pixels.begin() + y * png_out->width);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

inline Png decode(const std::string& path) {
  Png png;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    ADD_FAILURE() << "no file " << path;
    return png;
  }
  EXPECT_TRUE(decode_into(f, &png)) << "libpng cannot read " << path;
  std::fclose(f);
  return png;
}

// The 16 palette entries as the PCX palette table lists them (levels 0x00, 0x40, 0xC0, 0xFF).
inline constexpr std::uint8_t kPalette[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xC0}, {0x00, 0xC0, 0x00}, {0x00, 0xC0, 0xC0},
    {0xC0, 0x00, 0x00}, {0xC0, 0x00, 0xC0}, {0xC0, 0x40, 0x00}, {0xC0, 0xC0, 0xC0},
    {0x40, 0x40, 0x40}, {0x40, 0x40, 0xFF}, {0x40, 0xFF, 0x40}, {0x40, 0xFF, 0xFF},
    {0xFF, 0x40, 0x40}, {0xFF, 0x40, 0xFF}, {0xFF, 0xFF, 0x40}, {0xFF, 0xFF, 0xFF},
};

inline void expect_indexed_16(const Png& png, const std::string& where) {
  SCOPED_TRACE(where);
  EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
  EXPECT_TRUE(png.bit_depth == 4 || png.bit_depth == 8) << png.bit_depth;
  ASSERT_EQ(png.palette.size(), 16u);
  for (int n = 0; n < 16; ++n) {
    EXPECT_EQ(png.palette[n].red, kPalette[n][0]) << "colour " << n;
    EXPECT_EQ(png.palette[n].green, kPalette[n][1]) << "colour " << n;
    EXPECT_EQ(png.palette[n].blue, kPalette[n][2]) << "colour " << n;
  }
}

}  // namespace vf::test
