// The page's icons (for its manifest), rendered when the page is built as the installed icons
// are: the Mandelbrot explorer's first view drawn headless with a fixed clock on a screen whose
// pixels are square in the plane (881 x 821), cropped to the set with its coloured bands and
// box-filtered down to each size.
//   vf_web_icons FOLDER   writes FOLDER/icon-192.png and FOLDER/icon-512.png
#include <png.h>

#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "dos/backend.h"
#include "dos/clock.h"
#include "dos/graphics.h"
#include "dos/keyboard.h"
#include "files/png.h"
#include "frontends/shrink.h"
#include "shell/program.h"

namespace {

constexpr int kScreenW = 881, kScreenH = 821;
constexpr int kCropX = 50, kCropY = 60, kCropSide = 680;

// An RGB PNG of side x side colours 0xAARRGGBB.
bool write_rgb_png(const std::string& path, const std::vector<std::uint32_t>& argb, int side) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png && info && setjmp(png_jmpbuf(png)) == 0;
  if (ok) {
    png_init_io(png, file);
    png_set_IHDR(png, info, side, side, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<std::size_t>(side) * 3);
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        const std::uint32_t c = argb[static_cast<std::size_t>(y) * side + x];
        row[3 * x] = static_cast<png_byte>(c >> 16);
        row[3 * x + 1] = static_cast<png_byte>(c >> 8);
        row[3 * x + 2] = static_cast<png_byte>(c);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, info);
  }
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vf_web_icons FOLDER\n");
    return 2;
  }
  vf::configure_screen(kScreenW, kScreenH);
  vf::set_fixed_clock(0);
  vf::keyboard_load({vf::KeyPress{.codes = {'2'}}});
  try {
    vf::run_program();  // the script ends at the wait after the first view
  } catch (const vf::ProgramEnd&) {
  }
  const std::vector<std::uint8_t>& screen = vf::screen_pixels();
  std::vector<std::uint8_t> crop(static_cast<std::size_t>(kCropSide) * kCropSide);
  for (int y = 0; y < kCropSide; ++y)
    for (int x = 0; x < kCropSide; ++x)
      crop[static_cast<std::size_t>(y) * kCropSide + x] =
          screen[static_cast<std::size_t>(y + kCropY) * kScreenW + x + kCropX];
  std::uint32_t palette[16];
  for (int n = 0; n < 16; ++n) {
    const vf::Rgb c = vf::palette_rgb(n);
    palette[n] = 0xFF000000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
  }
  for (const int side : {192, 512}) {
    std::vector<std::uint32_t> icon(static_cast<std::size_t>(side) * side);
    vf::shrink_box(crop.data(), kCropSide, kCropSide, palette, icon.data(), side, side, side);
    const std::string path = std::string(argv[1]) + "/icon-" + std::to_string(side) + ".png";
    if (!write_rgb_png(path, icon, side)) {
      std::fprintf(stderr, "vf_web_icons: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
