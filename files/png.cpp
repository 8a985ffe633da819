// Screenshots through libpng: 4-bit indexed, a 16-entry PLTE, no time or text chunks, so the
// same screen always gives the same bytes.
#include "files/png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "dos/graphics.h"
#include "files/safe_file.h"

namespace vf {
namespace {

constexpr std::uint8_t kLevels[4] = {0x00, 0x40, 0xC0, 0xFF};

// libpng reports an error by calling this and expects it not to return: the message is kept
// and control jumps back to the setjmp in encode(). Nothing here owns resources.
struct ErrorSink {
  char message[200];
};

void on_error(png_structp png, png_const_charp message) {
  auto* sink = static_cast<ErrorSink*>(png_get_error_ptr(png));
  std::snprintf(sink->message, sizeof sink->message, "%s", message);
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

// libpng's output goes to the file through these; a failed write is remembered by the file
// (with the system's reason) and ends the encoding at once.
void on_write(png_structp png, png_bytep data, png_size_t length) {
  if (!static_cast<SafeFile*>(png_get_io_ptr(png))->write(data, length))
    png_error(png, "write failed");
}

void on_flush(png_structp) {}

// The libpng calls, in a function that holds no object with a destructor, so that the longjmp
// of libpng's error path leaves nothing behind. Rows are 4-bit packed, leftmost pixel in the
// high nibble. Returns false with the message in `sink`.
bool encode(SafeFile* file, png_bytep* rows, png_uint_32 width, png_uint_32 height,
            const png_color* palette, ErrorSink& sink) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, on_error, on_warning);
  if (!png) {
    std::snprintf(sink.message, sizeof sink.message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    std::snprintf(sink.message, sizeof sink.message, "out of memory");
    return false;
  }
  // png and info are not changed after this point, so they keep their values after a longjmp.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, file, on_write, on_flush);
  png_set_IHDR(png, info, width, height, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

Rgb ega_rgb(int code) {
  const auto level = [code](int high_bit, int low_bit) {
    return kLevels[2 * ((code >> high_bit) & 1) + ((code >> low_bit) & 1)];
  };
  return {level(2, 5), level(1, 4), level(0, 3)};
}

Rgb palette_rgb(int colour) {
  palettetype pal;
  getpalette(&pal);
  return ega_rgb(pal.colors[colour & 15]);
}

namespace {

// Encodes the screen into `file` (opened) and completes it.
bool write_png(SafeFile& file, const std::vector<std::uint8_t>& pixels, int width, int height,
               std::string& error) {
  if (width <= 0 || height <= 0 ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    error = "the screen is empty or its size does not match";
    return false;
  }
  png_color palette[16];
  for (int n = 0; n < 16; ++n) {
    const Rgb c = palette_rgb(n);
    palette[n] = {c.r, c.g, c.b};
  }
  const std::size_t w = static_cast<std::size_t>(width);
  const std::size_t stride = (w + 1) / 2;
  std::vector<png_byte> packed(stride * static_cast<std::size_t>(height), 0);
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (std::size_t y = 0; y < rows.size(); ++y) {
    png_bytep row = packed.data() + y * stride;
    rows[y] = row;
    const std::uint8_t* src = pixels.data() + y * w;
    for (std::size_t x = 0; x < w; ++x)
      row[x / 2] |= static_cast<png_byte>((src[x] & 15) << (x % 2 == 0 ? 4 : 0));
  }

  ErrorSink sink{};
  const bool encoded = encode(&file, rows.data(), static_cast<png_uint_32>(width),
                              static_cast<png_uint_32>(height), palette, sink);
  if (encoded && file.commit()) return true;
  error = file.ok() ? sink.message : std::strerror(file.error());
  return false;
}

}  // namespace

bool write_screenshot_png(const std::string& path, const std::vector<std::uint8_t>& pixels,
                          int width, int height, std::string& error) {
  SafeFile file;
  if (!file.open(path)) {
    error = std::strerror(file.error());
    return false;
  }
  return write_png(file, pixels, width, height, error);
}

bool write_new_screenshot_png(std::string& path, const std::vector<std::uint8_t>& pixels, int width,
                              int height, std::string& error) {
  SafeFile file;
  if (!file.open(path, SafeFile::Existing::keep)) {
    error = std::strerror(file.error());
    return false;
  }
  const bool written = write_png(file, pixels, width, height, error);
  path = file.path();
  return written;
}

std::string dated_png_name(const std::string& stem, std::time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "-%Y%m%d-%H%M%S.png", &local);
  return stem + stamp;
}

}  // namespace vf
