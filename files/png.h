// Screenshots: the screen as an indexed PNG with the 16-colour palette, each pixel's value its
// colour number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace vf {

// RGB of colour n in the default palette (the levels 0x00, 0x40, 0xC0, 0xFF).
struct Rgb {
  std::uint8_t r, g, b;
};
Rgb palette_rgb(int colour);

// RGB of a 6-bit EGA colour code: bits 2, 1, 0 are red, green, blue at two-thirds intensity,
// bits 5, 4, 3 the same at one-third; a two-thirds bit alone gives 0xC0, a one-third bit alone
// 0x40, both 0xFF.
Rgb ega_rgb(int code);

// An indexed PNG written as its rows come, top to bottom, a band at a time, so that a picture
// larger than memory allows need never be whole: the same bytes as write_screenshot_png gives
// the same pixels. The file is safe as a SafeFile is: until finish() succeeds, what was at the
// path stays as it was (an unfinished file is abandoned when the writer goes).
class PngRows {
 public:
  PngRows();
  ~PngRows();
  PngRows(const PngRows&) = delete;
  PngRows& operator=(const PngRows&) = delete;

  // Starts the file of width x height pixels at `path`: replacing the file there, or, with
  // keep_existing, under the first free name of path, path-2, path-3, ...
  bool open(const std::string& path, int width, int height, bool keep_existing, std::string& error);
  // Appends `count` rows of width colour numbers each (row-major).
  bool write(const std::uint8_t* rows, std::size_t count, std::string& error);
  // Completes the file once every row has been written and puts it in place.
  bool finish(std::string& error);
  // The name written (for keep_existing, the free one taken, once finished).
  const std::string& path() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// STEM-YYYYMMDD-HHMMSS.png for the local time t: the names of the window's screenshots and
// posters.
std::string dated_png_name(const std::string& stem, std::time_t t);

// Writes `pixels` (width x height colour numbers) to `path`, replacing the file there once the
// new one is complete; false and the system's reason on failure, with what was at the path
// left as it was.
bool write_screenshot_png(const std::string& path, const std::vector<std::uint8_t>& pixels,
                          int width, int height, std::string& error);

// The same under a name that replaces nothing: `path` if no file has it, else the first free
// one of path-2, path-3, ... (the number before the extension). `path` becomes the name
// written.
bool write_new_screenshot_png(std::string& path, const std::vector<std::uint8_t>& pixels, int width,
                              int height, std::string& error);

}  // namespace vf
