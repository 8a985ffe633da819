#include "capture/save1pcx.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "capture/pcx.h"
#include "dos/backend.h"
#include "dos/graphics.h"
#include "dos/keyboard.h"
#include "dos/place.h"
#include "files/safe_file.h"
#include "keep/messages.h"

namespace vf {
namespace {

constexpr int kNameLength = 80;    // characters the name entry takes
constexpr int kStripRows = 32;     // rows read back from the screen at a time
constexpr int kStatusHeight = 20;  // the strip below the picture: rows getmaxy() - 20 ..

// A failed capture changes nothing on the screen: the reason goes to standard error (and the
// window's message), where a person looking for the missing file can find it.
void report(const char* what, const char* file_name, const SafeFile& file) {
  report_failure(std::string(what) + " " + file_name, file.reason());
}

// What the strips need: the screen read back (`size` bytes as imagesize gave them), one plane
// line and the encoding of one strip. False when the memory cannot be had.
struct StripMemory {
  std::unique_ptr<std::uint8_t[]> buf;
  std::vector<std::uint8_t> line;
  std::vector<std::uint8_t> encoded;
  bool take(unsigned size, std::size_t line_length, std::size_t encoded_room) {
    buf.reset(new (std::nothrow) std::uint8_t[size]);
    if (!buf) return false;
    try {
      line.assign(line_length, 0);
      encoded.reserve(encoded_room);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }
};

}  // namespace

void intext(char* line, int len) {
  if (len <= 0) return;
  std::fill_n(line, len, '\0');
  const int y = gety();
  int typed = 0;
  while (typed < len - 1) {
    const int c = getch();
    if (c >= 32 && c <= 126) {
      line[typed++] = static_cast<char>(c);
      const char echo[2] = {static_cast<char>(c), '\0'};
      outtext(echo);
    } else if (c == 8) {
      if (typed == 0) continue;
      // Draw the last character again in the background colour, over itself.
      const char last[2] = {line[typed - 1], '\0'};
      const int x = getx() - textwidth(last);
      moveto(x, y);
      setcolor(0);
      outtext(last);
      setcolor(getmaxcolor());
      moveto(x, y);
      line[--typed] = '\0';
    } else if (c == 0) {
      getch();  // the scan code of an extended key: ignored
    } else if (c >= 9 && c <= 13) {
      break;  // Tab, line feed, vertical tab, form feed, Enter
    }
  }
}

void fixext(char* name, const char* ext) {
  // Only the last component is the file's name: the dots of the folders before it stay.
  char* slash = std::strrchr(name, '/');
  char* dot = std::strchr(slash ? slash + 1 : name, '.');
  if (!dot) dot = name + std::strlen(name);
  *dot++ = '.';
  std::strcpy(dot, ext);
}

void save1pcx() {
  std::int16_t xmin = 0;
  std::int16_t ymin = 0;
  const auto xmax = static_cast<std::int16_t>(getmaxx());
  auto ymax = static_cast<std::int16_t>(getmaxy());
  palettetype pal;
  getpalette(&pal);
  const std::int16_t colorpal = 1;
  const std::uint8_t pixbits = 1;
  const std::uint8_t nplanes = 4;
  const auto hres = static_cast<std::int16_t>(getmaxx() + 1);
  const auto vres = static_cast<std::int16_t>(getmaxy() + 1);

  setviewport(0, ymax - kStatusHeight, xmax, ymax, 0);
  clearviewport();
  outtext("Input filename ? ");
  char file_name[kNameLength + 5];  // the typed name, ".pcx" and the terminating zero
  {
    Place entry_place;
    entry_place.kind = PlaceKind::name_entry;
    const ScopedPlace entry(entry_place);
    intext(file_name, kNameLength + 1);
  }
  fixext(file_name, "pcx");
  clearviewport();
  ymax = static_cast<std::int16_t>(ymax - kStatusHeight);
  setviewport(0, 0, xmax, ymax, 0);

  // Run again to a point it has been at (history), the program writes no file.
  if (replaying()) return;

  const auto line_length = static_cast<std::int16_t>((xmax - xmin) * pixbits / 8 + 1);
  // The file takes the place of one of that name only once complete: a failed capture leaves
  // what was there.
  SafeFile out;
  if (!out.open(file_name)) {
    report("cannot create", file_name, out);
    return;
  }

  TOPCX header;
  header.bits_per_pixel = pixbits;
  header.xmax = static_cast<std::int16_t>(xmax - xmin);
  header.ymax = static_cast<std::int16_t>(ymax - ymin);
  header.hres = hres;
  header.vres = vres;
  header.palette = pcx_palette(pal);
  header.nplanes = nplanes;
  header.bytes_per_line = line_length;
  header.palette_info = colorpal;
  const auto header_bytes = pcx_header_bytes(header);
  out.write(header_bytes.data(), header_bytes.size());

  // The strip buffer holds, per row, the plane lines of planes 3, 2, 1, 0, each `stride` bytes
  // (eight pixels a byte). line_length comes to the same number of bytes for every width; the
  // plane line is still copied within `stride` only, so the buffer is never read past.
  auto depth = static_cast<std::int16_t>(ymax - ymin + 1);
  auto ysize = std::min<std::int16_t>(depth, kStripRows);
  const std::size_t stride = (static_cast<std::size_t>(xmax - xmin) + 8) / 8;
  const std::size_t copied = std::min<std::size_t>(stride, static_cast<std::size_t>(line_length));
  const unsigned size = imagesize(xmin, 1, xmax, ysize);
  StripMemory strip;
  // A run-length encoded line is at most twice as long as the line.
  const std::size_t worst = static_cast<std::size_t>(ysize) * nplanes * 2 * line_length;
  if (size < 4 + static_cast<std::size_t>(ysize) * nplanes * stride ||
      !strip.take(size, static_cast<std::size_t>(line_length), worst)) {
    report_failure(std::string("no memory to read the screen for ") + file_name,
                   std::strerror(ENOMEM));
    return;
  }

  while ((depth = static_cast<std::int16_t>(ymax - ymin + 1)) > 0 && out.ok()) {
    ysize = std::min<std::int16_t>(depth, kStripRows);
    getimage(xmin, ymin, xmax, ymin + ysize - 1, strip.buf.get());
    ymin = static_cast<std::int16_t>(ymin + ysize);
    strip.encoded.clear();
    for (int row = 0; row < ysize; ++row) {
      const std::uint8_t* planes = strip.buf.get() + 4 + static_cast<std::size_t>(row) * 4 * stride;
      for (int p = 0; p < 4; ++p) {
        const std::uint8_t* plane = planes + static_cast<std::size_t>(3 - p) * stride;
        std::copy_n(plane, copied, strip.line.begin());
        pcx_encode_line(strip.line, strip.encoded);
      }
    }
    out.write(strip.encoded.data(), strip.encoded.size());
  }
  if (!out.commit()) {
    report("cannot write", file_name, out);
    return;
  }
  report_saved(file_name, header.xmax + 1, header.ymax + 1);
}

}  // namespace vf
