// The page's icons (for its manifest), rendered when the page is built as the installed icons
// are: the Mandelbrot explorer's first view drawn headless with a fixed clock on a screen whose
// pixels are square in the plane (881 x 821), cropped to the set with its coloured bands and
// box-filtered down to each size.
//   vf_web_icons FOLDER   writes FOLDER/icon-192.png and FOLDER/icon-512.png
#include <zlib.h>

#include <cstdint>
#include <cstdio>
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

// A PNG chunk: length, type, data, and the CRC of type and data.
void put_chunk(std::vector<std::uint8_t>& out, const char* type,
               const std::vector<std::uint8_t>& data) {
  const auto put32 = [&out](std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
      out.push_back(static_cast<std::uint8_t>(v >> shift));
  };
  put32(static_cast<std::uint32_t>(data.size()));
  const std::size_t from = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put32(static_cast<std::uint32_t>(
      crc32(0, out.data() + from, static_cast<uInt>(out.size() - from))));
}

// An RGB PNG of side x side colours 0xAARRGGBB, each row unfiltered.
bool write_rgb_png(const std::string& path, const std::vector<std::uint32_t>& argb, int side) {
  std::vector<std::uint8_t> raw;
  for (int y = 0; y < side; ++y) {
    raw.push_back(0);  // filter: none
    for (int x = 0; x < side; ++x) {
      const std::uint32_t c = argb[static_cast<std::size_t>(y) * side + x];
      raw.insert(raw.end(), {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                             static_cast<std::uint8_t>(c)});
    }
  }
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
    return false;
  packed.resize(packed_size);
  const auto s = static_cast<std::uint8_t>(side >> 8), t = static_cast<std::uint8_t>(side);
  // Width and height, 8 bits a sample, colour type 2 (RGB), deflate, adaptive filters, no
  // interlace.
  const std::vector<std::uint8_t> header = {0, 0, s, t, 0, 0, s, t, 8, 2, 0, 0, 0};
  std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  put_chunk(file, "IHDR", header);
  put_chunk(file, "IDAT", packed);
  put_chunk(file, "IEND", {});
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  return std::fclose(out) == 0 && written;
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
