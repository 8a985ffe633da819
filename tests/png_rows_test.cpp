// PNG files written a band of rows at a time: the same file as the whole picture gives, whatever
// the bands, decoding to the pixels; a file whose rows are incomplete or too many is not put in
// place, nor is one given up part way (a signal ended the run), wherever that comes.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/png.h"
#include "tests/explorer_checks.h"
#include "tests/harness.h"

namespace vf {
namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The colour numbers of an indexed PNG, read by libpng unpacked to a byte per pixel.
std::vector<std::uint8_t> decode(const std::string& path, int& width, int& height) {
  std::vector<std::uint8_t> pixels;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return pixels;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    pixels.clear();
    return pixels;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  png_set_packing(png);
  width = static_cast<int>(png_get_image_width(png, info));
  height = static_cast<int>(png_get_image_height(png, info));
  png_read_update_info(png, info);
  pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y)
    png_read_row(png, pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
                 nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return pixels;
}

// An odd width (the last byte of a packed row holds one pixel) and every colour number.
constexpr int kWidth = 33, kHeight = 130;
std::vector<std::uint8_t> pattern() {
  std::vector<std::uint8_t> p(kWidth * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      p[y * kWidth + x] = static_cast<std::uint8_t>((7 * x + 3 * y) % 16);
  return p;
}

TEST(PngRows, BandsMakeTheFileOfTheWholePicture) {
  test::TempFolder here;
  test::start({});
  const std::vector<std::uint8_t> pixels = pattern();
  std::string error;
  ASSERT_TRUE(write_screenshot_png("whole.png", pixels, kWidth, kHeight, error)) << error;
  int w = 0, h = 0;
  EXPECT_EQ(decode("whole.png", w, h), pixels);
  EXPECT_EQ(w, kWidth);
  EXPECT_EQ(h, kHeight);
  for (const std::size_t band : {1, 7, 64, 65, 130}) {
    PngRows png;
    ASSERT_TRUE(png.open("bands.png", kWidth, kHeight, false, error)) << error;
    for (std::size_t y = 0; y < kHeight; y += band)
      ASSERT_TRUE(
          png.write(pixels.data() + y * kWidth, std::min<std::size_t>(band, kHeight - y), error))
          << error;
    ASSERT_TRUE(png.finish(error)) << error;
    EXPECT_EQ(read_file("bands.png"), read_file("whole.png")) << "bands of " << band;
  }
}

TEST(PngRows, IncompleteOrOverfullPicturesAreNotPutInPlace) {
  test::TempFolder here;
  test::start({});
  const std::vector<std::uint8_t> pixels = pattern();
  std::ofstream("kept.png") << "kept";
  std::string error;
  {
    PngRows png;
    ASSERT_TRUE(png.open("kept.png", kWidth, kHeight, false, error)) << error;
    ASSERT_TRUE(png.write(pixels.data(), kHeight - 1, error)) << error;
    EXPECT_FALSE(png.finish(error));
    EXPECT_NE(error.find("incomplete"), std::string::npos) << error;
  }
  {
    PngRows png;
    ASSERT_TRUE(png.open("kept.png", kWidth, kHeight, false, error)) << error;
    ASSERT_TRUE(png.write(pixels.data(), kHeight - 1, error)) << error;
    EXPECT_FALSE(png.write(pixels.data(), 2, error));
    EXPECT_FALSE(png.finish(error));
  }
  {
    PngRows png;
    ASSERT_TRUE(png.open("kept.png", kWidth, kHeight, false, error)) << error;
  }  // abandoned
  EXPECT_EQ(read_file("kept.png"), "kept");
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(".")) files += !entry.is_directory();
  EXPECT_EQ(files, 1u);  // no temporary file left behind
}

// The writer asks whether to give up between its batches of bands, before each write of its
// buffered bytes and once more before the complete file is put in place: giving up at any of
// those moments leaves the file that was there and no temporary file; with no moment left, the
// file is the whole picture's. The picture is tall enough for several batches and buffers.
TEST(PngRows, AFileGivenUpAtAnyMomentLeavesNothing) {
  test::TempFolder here;
  test::start({});
  constexpr int width = 4001, height = 3000;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13 & 15);  // no long runs
  std::string error;
  ASSERT_TRUE(write_screenshot_png("whole.png", pixels, width, height, error)) << error;
  std::ofstream("kept.png") << "kept";
  int moments = -1;
  for (int n = 0; n < 10000 && moments < 0; ++n) {
    int asked = 0;
    PngRows png;
    png.abandon_when([&] { return asked++ >= n; });
    ASSERT_TRUE(png.open("kept.png", width, height, false, error)) << error;
    bool ok = true;
    for (int y = 0; y < height && ok; y += 500)
      ok = png.write(pixels.data() + static_cast<std::size_t>(y) * width, 500, error);
    ok = ok && png.finish(error);
    if (ok) {
      moments = n;
      break;
    }
    EXPECT_NE(error.find("the run was ended"), std::string::npos) << n << ": " << error;
    EXPECT_EQ(read_file("kept.png"), "kept") << n;
    const auto files = std::distance(std::filesystem::directory_iterator("."),
                                     std::filesystem::directory_iterator());
    EXPECT_EQ(files, 2) << "a temporary file is left after giving up at moment " << n;
  }
  // Some 6 MB that hardly compress: about ninety 64 KiB buffers, besides the batches of bands.
  EXPECT_GT(moments, 20);
  EXPECT_EQ(read_file("kept.png"), read_file("whole.png"));
}

}  // namespace
}  // namespace vf
