// The PNG writer: pictures of many shapes (one pixel, odd widths, the widest rows, many bands of
// rows deflated on several cores) read back with libpng, Python's Pillow and ImageMagick to the
// colour numbers written; the same bytes however the rows are handed in; and the failures (too
// many rows, too few, a full disk), which leave what was at the path as it was.
#include "files/png.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dos/graph_on.h"
#include "dos/graphics.h"
#include "tests/png_read.h"
#include "tests/temp_folder.h"

namespace vf {
namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs of random lengths (1 to 64) of random bytes: the low four bits are the colour, the high
// ones must be ignored.
std::vector<std::uint8_t> runs(int width, int height, std::uint32_t seed) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height);
  std::uint32_t s = seed;
  for (std::size_t i = 0; i < pixels.size();) {
    s = s * 1664525u + 1013904223u;
    const std::size_t length = 1 + (s >> 26);
    const auto value = static_cast<std::uint8_t>(s >> 8);
    for (std::size_t j = 0; j < length && i < pixels.size(); ++j) pixels[i++] = value;
  }
  return pixels;
}

std::vector<std::uint8_t> colours_of(const std::vector<std::uint8_t>& pixels) {
  std::vector<std::uint8_t> colours(pixels);
  for (auto& c : colours) c &= 15;
  return colours;
}

struct Shape {
  int width, height;
};

// One pixel; odd and even widths; rows of one byte and of the widest screen's poster (16384
// pixels); pictures of one band and of many (about 256 KB of rows each), with a short last band.
const Shape kShapes[] = {{1, 1},     {2, 1},     {1, 3},      {3, 2},       {7, 5},      {321, 200},
                         {640, 480}, {1, 16384}, {16384, 40}, {1000, 1531}, {4095, 1001}};

class Png : public ::testing::Test {
 protected:
  void SetUp() override {
    configure_screen(640, 480);
    graph_on();
  }
  test::Folder folder_;
};

TEST_F(Png, LibpngReadsBackEveryShape) {
  for (const Shape& shape : kShapes) {
    const std::string where = std::to_string(shape.width) + " x " + std::to_string(shape.height);
    const auto pixels = runs(shape.width, shape.height, shape.width * 7919u + shape.height);
    const std::string path = folder_ / "shape.png";
    std::string error;
    ASSERT_TRUE(write_screenshot_png(path, pixels, shape.width, shape.height, error))
        << where << ": " << error;
    const test::Png png = test::decode(path);
    test::expect_indexed_16(png, where);
    EXPECT_EQ(png.width, static_cast<png_uint_32>(shape.width)) << where;
    EXPECT_EQ(png.height, static_cast<png_uint_32>(shape.height)) << where;
    EXPECT_TRUE(png.pixels == colours_of(pixels)) << where;
  }
}

TEST_F(Png, PillowAndImageMagickReadBackTheColours) {
  // Each picture beside its colour numbers, one byte a pixel; the script decodes each PNG with
  // Pillow (to colour numbers) and ImageMagick (to RGB, compared through the palette table).
  std::string list;
  for (const Shape& shape : kShapes) {
    const std::string stem =
        folder_ / ("p" + std::to_string(shape.width) + "x" + std::to_string(shape.height));
    const auto pixels = runs(shape.width, shape.height, shape.height * 31u + 5);
    std::string error;
    ASSERT_TRUE(write_screenshot_png(stem + ".png", pixels, shape.width, shape.height, error));
    const auto colours = colours_of(pixels);
    std::ofstream(stem + ".raw", std::ios::binary)
        .write(reinterpret_cast<const char*>(colours.data()),
               static_cast<std::streamsize>(colours.size()));
    list += stem + " " + std::to_string(shape.width) + " " + std::to_string(shape.height) + "\n";
  }
  std::ofstream(folder_ / "list.txt") << list;
  std::ofstream(folder_ / "check.py") << R"(import shutil, subprocess, sys
PALETTE = [(0x00, 0x00, 0x00), (0x00, 0x00, 0xC0), (0x00, 0xC0, 0x00), (0x00, 0xC0, 0xC0),
           (0xC0, 0x00, 0x00), (0xC0, 0x00, 0xC0), (0xC0, 0x40, 0x00), (0xC0, 0xC0, 0xC0),
           (0x40, 0x40, 0x40), (0x40, 0x40, 0xFF), (0x40, 0xFF, 0x40), (0x40, 0xFF, 0xFF),
           (0xFF, 0x40, 0x40), (0xFF, 0x40, 0xFF), (0xFF, 0xFF, 0x40), (0xFF, 0xFF, 0xFF)]
try:
    from PIL import Image
except ImportError:
    Image = None
convert = shutil.which("convert")
if Image is None and convert is None:
    print("no reader")
    sys.exit(77)
bad = 0
for line in open(sys.argv[1]):
    stem, w, h = line.split()
    w, h = int(w), int(h)
    colours = open(stem + ".raw", "rb").read()
    if Image is not None:
        with Image.open(stem + ".png") as im:
            im.load()
            if im.mode != "P" or im.size != (w, h) or im.tobytes() != colours:
                print(f"Pillow: {stem}: {im.mode} {im.size}, pixels differ")
                bad += 1
    # Debian's policy for ImageMagick refuses pictures over 16000 pixels on a side.
    if convert is not None and max(w, h) <= 16000:
        rgb = subprocess.run([convert, stem + ".png", "-depth", "8", "rgb:-"],
                             capture_output=True).stdout
        if rgb != b"".join(bytes(PALETTE[c]) for c in colours):
            print(f"ImageMagick: {stem}: {len(rgb)} bytes, pixels differ")
            bad += 1
print("readers:", "Pillow" if Image else "", "ImageMagick" if convert else "")
sys.exit(1 if bad else 0)
)";
  const std::string command =
      "/usr/bin/python3 " + folder_ / "check.py" + " " + folder_ / "list.txt" + " 2>&1";
  std::FILE* out = popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string said;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, out)) said += buffer;
  const int status = pclose(out);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << said;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
}

TEST_F(Png, TheSameBytesHoweverTheRowsCome) {
  const int width = 1000, height = 1531;  // bands of 523 rows: 523, 523, 485
  const auto pixels = runs(width, height, 99);
  std::string error;
  ASSERT_TRUE(write_screenshot_png(folder_ / "whole.png", pixels, width, height, error));
  const std::string whole = read_file(folder_ / "whole.png");
  // Pieces of one row, of a few rows, of a band and a row more, and a band's end split over
  // calls, with empty pieces between.
  for (const std::vector<int>& pieces :
       {std::vector<int>{1}, {7, 0, 3}, {524}, {522, 2, 1000, 8}, {1531}}) {
    PngRows png;
    ASSERT_TRUE(png.open(folder_ / "pieces.png", width, height, false, error));
    int row = 0;
    for (std::size_t i = 0; row < height; ++i) {
      const int n = std::min(pieces[i % pieces.size()], height - row);
      ASSERT_TRUE(png.write(pixels.data() + static_cast<std::size_t>(row) * width,
                            static_cast<std::size_t>(n), error))
          << error;
      row += n;
    }
    ASSERT_TRUE(png.finish(error)) << error;
    EXPECT_TRUE(read_file(folder_ / "pieces.png") == whole) << "pieces of " << pieces[0];
  }
}

TEST_F(Png, FailuresLeaveWhatWasThere) {
  const std::string path = folder_ / "kept.png";
  std::ofstream(path) << "kept";
  const std::vector<std::uint8_t> row(10, 3);
  std::string error;

  PngRows too_many;
  ASSERT_TRUE(too_many.open(path, 10, 2, false, error));
  EXPECT_TRUE(too_many.write(row.data(), 1, error));
  EXPECT_FALSE(too_many.write(std::vector<std::uint8_t>(20, 3).data(), 2, error));
  EXPECT_EQ(error, "more rows than the picture has");
  EXPECT_FALSE(too_many.finish(error));
  EXPECT_EQ(error, "more rows than the picture has");

  PngRows too_few;
  ASSERT_TRUE(too_few.open(path, 10, 2, false, error));
  EXPECT_TRUE(too_few.write(row.data(), 1, error));
  EXPECT_FALSE(too_few.finish(error));
  EXPECT_EQ(error, "the picture's rows are incomplete");
  EXPECT_EQ(read_file(path), "kept");

  PngRows empty;
  EXPECT_FALSE(empty.open(path, 0, 5, false, error));
  EXPECT_EQ(error, "the picture is empty");
  PngRows not_started;
  EXPECT_FALSE(not_started.write(row.data(), 1, error));
  EXPECT_EQ(error, "the file was not started");

  EXPECT_FALSE(write_screenshot_png(folder_ / "none/x.png", row, 10, 1, error));
  EXPECT_EQ(error, "No such file or directory");
  EXPECT_FALSE(write_screenshot_png(path, row, 5, 1, error));
  EXPECT_EQ(error, "the screen is empty or its size does not match");
  EXPECT_EQ(read_file(path), "kept");

  if (std::filesystem::exists("/dev/full")) {
    // A device is written directly: the failure shows when the bytes are flushed.
    EXPECT_FALSE(write_screenshot_png("/dev/full", runs(640, 480, 1), 640, 480, error));
    EXPECT_EQ(error, "No space left on device");
  }
}

}  // namespace
}  // namespace vf
