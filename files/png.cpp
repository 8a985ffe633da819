// Screenshots through libpng: 4-bit indexed, a 16-entry PLTE, no time or text chunks, so the
// same screen always gives the same bytes.
#include "files/png.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

#include "dos/graphics.h"
#include "files/safe_file.h"

namespace vf {
namespace {

constexpr std::uint8_t kLevels[4] = {0x00, 0x40, 0xC0, 0xFF};

// libpng reports an error by calling this and expects it not to return: the message is kept
// and control jumps back to the setjmp of the function that made the libpng call. Nothing here
// owns resources.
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

// The libpng calls, each in a function that holds no object with a destructor, so that the
// longjmp of libpng's error path leaves nothing behind. Rows are 4-bit packed, leftmost pixel in
// the high nibble. Each returns false with the message in the error sink.
bool start_png(png_structp png, png_infop info, SafeFile* file, png_uint_32 width,
               png_uint_32 height, const png_color* palette) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, file, on_write, on_flush);
  png_set_IHDR(png, info, width, height, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  return true;
}

bool write_png_rows(png_structp png, png_bytepp rows, png_uint_32 count) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_write_rows(png, rows, count);
  return true;
}

bool end_png(png_structp png) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_write_end(png, nullptr);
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

// Rows packed at a time: a band of the picture's rows, whatever its height.
constexpr std::size_t kPackedRows = 64;

struct PngRows::State {
  SafeFile file;
  ErrorSink sink{};
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::size_t width = 0, height = 0, written = 0;
  std::vector<png_byte> packed;  // kPackedRows rows of (width + 1) / 2 bytes
  bool failed = false;

  ~State() {
    if (png) png_destroy_write_struct(&png, &info);
  }
  // The reason of the first failure: the file's, or else libpng's.
  std::string reason() const { return file.ok() ? sink.message : file.reason(); }
};

PngRows::PngRows() = default;
PngRows::~PngRows() = default;

bool PngRows::open(const std::string& path, int width, int height, bool keep_existing,
                   std::string& error) {
  state_ = std::make_unique<State>();
  State& s = *state_;
  if (width <= 0 || height <= 0) {
    error = "the picture is empty";
    s.failed = true;
    return false;
  }
  if (!s.file.open(path, keep_existing ? SafeFile::Existing::keep : SafeFile::Existing::replace)) {
    error = s.file.reason();
    s.failed = true;
    return false;
  }
  s.width = static_cast<std::size_t>(width);
  s.height = static_cast<std::size_t>(height);
  s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s.sink, on_error, on_warning);
  if (s.png) s.info = png_create_info_struct(s.png);
  if (!s.png || !s.info) {
    error = "out of memory";
    s.failed = true;
    return false;
  }
  png_color palette[16];
  for (int n = 0; n < 16; ++n) {
    const Rgb c = palette_rgb(n);
    palette[n] = {c.r, c.g, c.b};
  }
  if (!start_png(s.png, s.info, &s.file, static_cast<png_uint_32>(width),
                 static_cast<png_uint_32>(height), palette)) {
    error = s.reason();
    s.failed = true;
    return false;
  }
  s.packed.resize(kPackedRows * ((s.width + 1) / 2));
  return true;
}

bool PngRows::write(const std::uint8_t* rows, std::size_t count, std::string& error) {
  if (!state_ || state_->failed) {
    error = "the file was not started";
    return false;
  }
  State& s = *state_;
  if (count > s.height - s.written) {
    error = "more rows than the picture has";
    s.failed = true;
    return false;
  }
  const std::size_t stride = (s.width + 1) / 2;
  png_bytep pointers[kPackedRows];
  for (std::size_t done = 0; done < count;) {
    const std::size_t n = std::min(kPackedRows, count - done);
    for (std::size_t y = 0; y < n; ++y) {
      png_bytep row = s.packed.data() + y * stride;
      pointers[y] = row;
      const std::uint8_t* src = rows + (done + y) * s.width;
      std::size_t x = 0;
      for (; x + 1 < s.width; x += 2)
        row[x / 2] = static_cast<png_byte>(((src[x] & 15) << 4) | (src[x + 1] & 15));
      if (x < s.width) row[x / 2] = static_cast<png_byte>((src[x] & 15) << 4);
    }
    if (!write_png_rows(s.png, pointers, static_cast<png_uint_32>(n))) {
      error = s.reason();
      s.failed = true;
      return false;
    }
    done += n;
  }
  s.written += count;
  return true;
}

bool PngRows::finish(std::string& error) {
  if (!state_ || state_->failed) {
    error = "the file was not started";
    return false;
  }
  State& s = *state_;
  if (s.written != s.height) {
    error = "the picture's rows are incomplete";
    s.failed = true;
    return false;
  }
  if (!end_png(s.png) || !s.file.commit()) {
    error = s.reason();
    s.failed = true;
    return false;
  }
  return true;
}

const std::string& PngRows::path() const {
  static const std::string none;
  return state_ ? state_->file.path() : none;
}

namespace {

// The whole screen through PngRows.
bool write_png(const std::string& path, bool keep_existing, const std::vector<std::uint8_t>& pixels,
               int width, int height, std::string& written_path, std::string& error) {
  if (width <= 0 || height <= 0 ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    error = "the screen is empty or its size does not match";
    return false;
  }
  PngRows png;
  const bool done = png.open(path, width, height, keep_existing, error) &&
                    png.write(pixels.data(), static_cast<std::size_t>(height), error) &&
                    png.finish(error);
  written_path = png.path();
  return done;
}

}  // namespace

bool write_screenshot_png(const std::string& path, const std::vector<std::uint8_t>& pixels,
                          int width, int height, std::string& error) {
  std::string written;
  return write_png(path, false, pixels, width, height, written, error);
}

bool write_new_screenshot_png(std::string& path, const std::vector<std::uint8_t>& pixels, int width,
                              int height, std::string& error) {
  std::string written;
  const bool done = write_png(path, true, pixels, width, height, written, error);
  if (!written.empty()) path = written;
  return done;
}

std::string dated_png_name(const std::string& stem, std::time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "-%Y%m%d-%H%M%S.png", &local);
  return stem + stamp;
}

}  // namespace vf
