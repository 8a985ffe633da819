// Screenshots: the screen as an indexed PNG with the 16-colour palette, each pixel's value its
// colour number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "files/safe_file.h"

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

// STEM-YYYYMMDD-HHMMSS.png for the local time t: the names of the window's screenshots and
// posters.
std::string dated_png_name(const std::string& stem, std::time_t t);

// A picture written as a PNG row by row, top to bottom: the rows may come in bands of any height
// (a poster drawn band by band need never be whole in memory), and the file's bytes are the same
// however they come, the same as write_screenshot_png gives. Each run of rows is deflated on
// several cores. The file is safe as a SafeFile is: until finish() succeeds, what was at the path
// stays as it was (an unfinished file is abandoned when the writer goes).
class PngRows {
 public:
  PngRows() = default;
  PngRows(const PngRows&) = delete;
  PngRows& operator=(const PngRows&) = delete;

  // Starts the file of a width x height picture (each side 1 or more) at `path`, with the
  // palette's colours as they are now: replacing the file there, or, with keep_existing, under
  // the first free name of path, path-2, path-3, ...
  bool open(const std::string& path, int width, int height, bool keep_existing, std::string& error);
  // Appends `count` rows of width colour numbers each (row-major); false once any write failed
  // or when more rows come than the picture has.
  bool write(const std::uint8_t* rows, std::size_t count, std::string& error);
  // Ends the file and puts it in place once every row came; false and the reason otherwise.
  bool finish(std::string& error);
  // Asked between batches of bands and by the file (see SafeFile::abandon_when): true abandons
  // the picture, its temporary file removed; before open().
  void abandon_when(std::function<bool()> give_up);
  // The name written (for keep_existing, the free one taken, once finished).
  const std::string& path() const { return file_.path(); }

 private:
  // Deflates and writes `count` rows from rows_done_ on: whole bands, the last one possibly the
  // picture's short last band.
  void deflate_rows(const std::uint8_t* rows, int count);
  void deflate_bands(const std::uint8_t* const* bands, int count);
  bool fail(std::string reason, std::string& error);
  bool given_up();

  SafeFile file_;
  int width_ = 0, height_ = 0;
  int band_rows_ = 0;
  int rows_done_ = 0;                  // rows deflated and written
  std::vector<std::uint8_t> pending_;  // rows short of a batch of bands, kept until it is whole
  unsigned long adler_ = 1;            // of the image data written so far
  bool started_ = false;
  bool failed_ = false;
  std::string error_;  // why it failed, when the file does not say
  std::function<bool()> give_up_;
};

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
