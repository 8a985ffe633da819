#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "capture/pcx.h"
#include "capture/save1pcx.h"
#include "dos/graphics.h"
#include "dos/keyboard.h"
#include "shell/program.h"
#include "tests/harness.h"
#include "tests/temp_folder.h"

namespace vf {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

Bytes repeat(std::size_t n, std::uint8_t b) {
  return Bytes(n, b);
}
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The default palette in the file's RGB values, as the documented table lists them.
constexpr std::uint8_t kPaletteRgb[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xC0}, {0x00, 0xC0, 0x00}, {0x00, 0xC0, 0xC0},
    {0xC0, 0x00, 0x00}, {0xC0, 0x00, 0xC0}, {0xC0, 0x40, 0x00}, {0xC0, 0xC0, 0xC0},
    {0x40, 0x40, 0x40}, {0x40, 0x40, 0xFF}, {0x40, 0xFF, 0x40}, {0x40, 0xFF, 0xFF},
    {0xFF, 0x40, 0x40}, {0xFF, 0x40, 0xFF}, {0xFF, 0xFF, 0x40}, {0xFF, 0xFF, 0xFF}};

Bytes palette_bytes() {
  Bytes b;
  for (const auto& c : kPaletteRgb) b.insert(b.end(), c, c + 3);
  return b;
}

// ---------------------------------------------------------------------------------------------
// Run-length encoding of plane lines

struct EncodeCase {
  const char* name;
  Bytes line;
  Bytes expected;
};

TEST(PcxEncode, WorkedEncodings) {
  const EncodeCase cases[] = {
      {"80 zero bytes: 63 then 17", repeat(80, 0x00), {0xFF, 0x00, 0xD1, 0x00}},
      {"a lone C5", {0xC5}, {0xC1, 0xC5}},
      {"a lone C5 between bytes below C0", {0x01, 0xC5, 0x02}, {0x01, 0xC1, 0xC5, 0x02}},
      {"two equal bytes", {0x12, 0x12}, {0xC2, 0x12}},
      {"lone bytes below C0 unchanged",
       {0x00, 0x01, 0x3F, 0x80, 0xBF},
       {0x00, 0x01, 0x3F, 0x80, 0xBF}},
      {"C0 itself needs a count", {0xC0}, {0xC1, 0xC0}},
      {"FF alone", {0x7E, 0xFF, 0x7E}, {0x7E, 0xC1, 0xFF, 0x7E}},
      {"130 equal bytes: 63, 63, 4", repeat(130, 0x33), {0xFF, 0x33, 0xFF, 0x33, 0xC4, 0x33}},
      {"63 equal bytes in one piece", repeat(63, 0x05), {0xFF, 0x05}},
      {"64 equal bytes leave a lone byte", repeat(64, 0x05), {0xFF, 0x05, 0x05}},
      {"64 equal bytes of C7 leave a lone C7", repeat(64, 0xC7), {0xFF, 0xC7, 0xC1, 0xC7}},
      {"126 equal bytes: two full pieces", repeat(126, 0xAA), {0xFF, 0xAA, 0xFF, 0xAA}},
      {"a run at the end of the line", {0x01, 0x02, 0x02}, {0x01, 0xC2, 0x02}},
      {"runs of different bytes side by side",
       repeat(3, 0x10) + repeat(2, 0xF0) + Bytes{0x10},
       {0xC3, 0x10, 0xC2, 0xF0, 0x10}},
      {"an empty line", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out;
    pcx_encode_line(c.line, out);
    EXPECT_EQ(out, c.expected);
  }
}

TEST(PcxEncode, RunsNeverCrossIntoTheNextPlaneLine) {
  // Two plane lines that would form one run of 5 if they were encoded together.
  Bytes out;
  pcx_encode_line(Bytes{0x07, 0x07, 0x07}, out);
  pcx_encode_line(Bytes{0x07, 0x07}, out);
  EXPECT_EQ(out, (Bytes{0xC3, 0x07, 0xC2, 0x07}));
  // And the encoding is appended, not replaced.
  pcx_encode_line(Bytes{0xE0}, out);
  EXPECT_EQ(out, (Bytes{0xC3, 0x07, 0xC2, 0x07, 0xC1, 0xE0}));
}

// ---------------------------------------------------------------------------------------------
// Palette and header

TEST(PcxPalette, EgaCodesGiveTheFourLevels) {
  struct Case {
    int code;
    std::uint8_t r, g, b;
  } const cases[] = {
      {0x00, 0x00, 0x00, 0x00},  // nothing
      {0x04, 0xC0, 0x00, 0x00},  // red at two-thirds alone
      {0x20, 0x40, 0x00, 0x00},  // red at one-third alone
      {0x24, 0xFF, 0x00, 0x00},  // both red bits
      {0x12, 0x00, 0xFF, 0x00},  // both green bits
      {0x09, 0x00, 0x00, 0xFF},  // both blue bits
      {0x14, 0xC0, 0x40, 0x00},  // brown: red two-thirds, green one-third
      {0x38, 0x40, 0x40, 0x40},  // the one-third bits of all three
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const Rgb rgb = ega_rgb(c.code);
    EXPECT_EQ(rgb.r, c.r);
    EXPECT_EQ(rgb.g, c.g);
    EXPECT_EQ(rgb.b, c.b);
  }
}

TEST(PcxPalette, DefaultPaletteGivesTheTable) {
  test::start({});
  palettetype pal;
  getpalette(&pal);
  const auto bytes = pcx_palette(pal);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), palette_bytes());
}

// ---------------------------------------------------------------------------------------------
// fixext

// The extension is cut at the first dot of the name's last component: a folder's dots stay.
TEST(FixExt, CutsAtTheFirstDotOfTheLastComponent) {
  struct Case {
    const char* typed;
    const char* ext;
    const char* expected;
  } const cases[] = {
      {"pic", "pcx", "pic.pcx"},
      {"pic.gif", "pcx", "pic.pcx"},
      {"pic.a.b", "pcx", "pic.pcx"},
      {"..\\pic", "pcx", ".pcx"},
      {"a:pic", "pcx", "a:pic.pcx"},
      {"", "pcx", ".pcx"},
      {"pic.", "pcx", "pic.pcx"},
      {".hidden", "pcx", ".pcx"},
      {"dir/pic", "pcx", "dir/pic.pcx"},
      {"note.md", "txt", "note.txt"},
      {"./pic", "pcx", "./pic.pcx"},
      {"sub.d/pic", "pcx", "sub.d/pic.pcx"},
      {"../a.b/pic.x.y", "pcx", "../a.b/pic.pcx"},
      {"sub.d/", "pcx", "sub.d/.pcx"},
      {"a.b/.c", "pcx", "a.b/.pcx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    char name[100];
    std::memset(name, 'x', sizeof name);
    std::strcpy(name, c.typed);
    fixext(name, c.ext);
    EXPECT_STREQ(name, c.expected);
  }
}

// ---------------------------------------------------------------------------------------------
// The name entry

// A piece of text drawn by the entry: `text` in `colour`, at the position reached after the
// characters of `after` were echoed.
struct Drawn {
  const char* after;
  const char* text;
  int colour;
};

int width_of(std::string_view s) {  // the distance the echo of s moves, one character at a time
  int w = 0;
  for (const char ch : s) w += textwidth(std::string(1, ch).c_str());
  return w;
}

struct EntryCase {
  const char* name;
  std::string keys;
  int len;
  std::string expected;
  int colour_after;  // the current colour when the entry is over (it starts as 6)
  int next_key;      // the key left for the next read (-1: the script is used up)
  std::vector<Drawn> drawn;
};

std::string digits(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>('0' + i % 10);
  return s;
}

TEST(Intext, KeysOfTheNameEntry) {
  const EntryCase cases[] = {
      {"printable characters are echoed",
       "a Z~!<Enter>",
       81,
       "a Z~!",
       6,
       -1,
       {{"", "a", 6}, {"a", " ", 6}, {"a ", "Z", 6}, {"a Z", "~", 6}, {"a Z~", "!", 6}}},
      {"Backspace draws over the last character, then colour 15",
       "ab<BS>c<Enter>",
       81,
       "ac",
       15,
       -1,
       {{"", "a", 6}, {"a", "b", 6}, {"a", "b", 0}, {"a", "c", 15}}},
      {"Backspace down to nothing, then once more with nothing typed",
       "ab<BS><BS><BS>x<Enter>",
       81,
       "x",
       15,
       -1,
       {{"", "a", 6}, {"a", "b", 6}, {"a", "b", 0}, {"", "a", 0}, {"", "x", 15}}},
      {"Backspace with nothing typed does nothing", "<BS>a<Enter>", 81, "a", 6, -1, {{"", "a", 6}}},
      {"extended keys are ignored, their scan codes dropped",
       "a<Up>b<F1><0><49>c<Enter>",
       81,
       "abc",
       6,
       -1,
       {{"", "a", 6}, {"a", "b", 6}, {"ab", "c", 6}}},
      {"ESC is ignored", "a<Esc>b<Enter>", 81, "ab", 6, -1, {{"", "a", 6}, {"a", "b", 6}}},
      {"other codes are ignored",
       "<1><7><14><31><127><128><255>a<Enter>",
       81,
       "a",
       6,
       -1,
       {{"", "a", 6}}},
      {"Tab ends the entry", "ab<Tab>z", 81, "ab", 6, 'z', {{"", "a", 6}, {"a", "b", 6}}},
      {"line feed ends the entry", "ab<10>z", 81, "ab", 6, 'z', {{"", "a", 6}, {"a", "b", 6}}},
      {"vertical tab ends the entry", "ab<11>z", 81, "ab", 6, 'z', {{"", "a", 6}, {"a", "b", 6}}},
      {"form feed ends the entry", "ab<12>z", 81, "ab", 6, 'z', {{"", "a", 6}, {"a", "b", 6}}},
      {"Enter ends the entry", "ab<Enter>z", 81, "ab", 6, 'z', {{"", "a", 6}, {"a", "b", 6}}},
      {"Enter at once gives an empty name", "<Enter>", 81, "", 6, -1, {}},
      {"the entry ends by itself after 80 characters",
       digits(80) + "ABCDE",
       81,
       digits(80),
       6,
       'A',
       {}},
      {"a shorter entry ends after len - 1 characters",
       "abcdefg",
       5,
       "abcd",
       6,
       'e',
       {{"", "a", 6}, {"a", "b", 6}, {"ab", "c", 6}, {"abc", "d", 6}}},
      {"a Backspace makes room for one more",
       "abc<BS>xyz",
       5,
       "abxy",
       15,
       'z',
       {{"", "a", 6},
        {"a", "b", 6},
        {"ab", "c", 6},
        {"ab", "c", 0},
        {"ab", "x", 15},
        {"abx", "y", 15}}},
      {"room for nothing reads no key", "a", 1, "", 6, 'a', {}},
  };
  constexpr int x0 = 100, y0 = 200;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::start({.keys = c.keys});
    setcolor(6);
    moveto(x0, y0);
    char line[100];
    std::memset(line, 'x', sizeof line);
    intext(line, c.len);

    std::string want(line, line + c.len);
    std::string expected_bytes = c.expected + std::string(c.len - c.expected.size(), '\0');
    EXPECT_EQ(want, expected_bytes) << "the first len bytes: the name, then zeros";
    EXPECT_EQ(std::string(line + c.len, line + sizeof line), std::string(sizeof line - c.len, 'x'))
        << "nothing written past len";
    EXPECT_EQ(getcolor(), c.colour_after);
    EXPECT_EQ(getx(), x0 + width_of(c.expected));
    EXPECT_EQ(gety(), y0);
    if (c.next_key < 0) {
      EXPECT_TRUE(keyboard_script_done());
    } else {
      EXPECT_EQ(getch(), c.next_key);
    }
    if (c.drawn.empty()) continue;

    // The screen shows exactly the listed pieces of text, drawn in that order.
    const std::vector<std::uint8_t> screen = screen_pixels();
    test::start({});
    for (const Drawn& d : c.drawn) {
      setcolor(d.colour);
      moveto(x0 + width_of(d.after), y0);
      outtext(d.text);
    }
    EXPECT_TRUE(screen == screen_pixels()) << "the echo differs from the expected drawing";
  }
}

// ---------------------------------------------------------------------------------------------
// Captures

using test::Folder;

Bytes read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The pattern drawn before a capture: every colour, long runs of equal bytes (runs over 63 on
// screens 504 pixels wide or more), bytes of 0xC0 and more standing alone, and rows where only
// the last pixel is set, so that on odd widths a shifted or padded plane line shows.
int pattern(int x, int y, int width) {
  switch ((y / 3) % 7) {
    case 0:
      return (x / 3 + y) % 16;  // all colours, changing every 3 pixels
    case 1:
      return 15;  // every plane all ones: long runs of 0xFF
    case 2:       // bytes 0xC5 0x00 0xC5 ...: bits 11000101 in every plane of every other byte
      return (x / 8) % 2 == 0 && ((0xC5 >> (7 - x % 8)) & 1) ? 15 : 0;
    case 3:
      return x * 16 / width;  // sixteen wide bands, one per colour
    case 4:
      return static_cast<int>((static_cast<unsigned>(x) * 2654435761u ^ y * 40503u) >> 7) % 16;
    case 5:
      return x == width - 1 ? 9 : 0;
    default:
      return y % 16;  // a whole row of one colour
  }
}

void fill_screen(int colour) {
  for (int y = 0; y <= getmaxy(); ++y)
    for (int x = 0; x <= getmaxx(); ++x) putpixel(x, y, colour);
}

void draw_pattern() {
  const int w = getmaxx() + 1, h = getmaxy() + 1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) putpixel(x, y, pattern(x, y, w));
}

// Reads a 16-colour PCX file of four one-bit planes, written independently of the encoder: the
// header's fields by offset, then the planes, checking that no run reaches beyond a plane line,
// that bits past the last pixel are 0 and that nothing follows the last row.
struct Decoded {
  int xmin = 0, ymin = 0, xmax = 0, ymax = 0, hres = 0, vres = 0, line_length = 0;
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  std::vector<std::string> faults;
  int pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

Decoded decode_pcx(const Bytes& file) {
  Decoded d;
  if (file.size() < 128) {
    d.faults.push_back("shorter than a header");
    return d;
  }
  const auto word = [&](std::size_t at) { return file[at] | file[at + 1] << 8; };
  if (file[0] != 10 || file[1] != 5 || file[2] != 1 || file[3] != 1 || file[65] != 4)
    d.faults.push_back("not a version 5, run-length, 4 x 1 bit file");
  d.xmin = word(4);
  d.ymin = word(6);
  d.xmax = word(8);
  d.ymax = word(10);
  d.hres = word(12);
  d.vres = word(14);
  d.line_length = word(66);
  d.width = d.xmax - d.xmin + 1;
  d.height = d.ymax - d.ymin + 1;
  if (d.width <= 0 || d.height <= 0 || d.line_length * 8 < d.width) {
    d.faults.push_back("bad window or line length");
    return d;
  }
  d.pixels.assign(static_cast<std::size_t>(d.width) * d.height, 0);
  std::size_t at = 128;
  Bytes line(d.line_length);
  for (int y = 0; y < d.height; ++y) {
    for (int plane = 0; plane < 4; ++plane) {
      int filled = 0;
      while (filled < d.line_length) {
        if (at >= file.size()) {
          d.faults.push_back("file ends inside row " + std::to_string(y));
          return d;
        }
        int count = 1;
        std::uint8_t value = file[at++];
        if ((value & 0xC0) == 0xC0) {
          count = value & 0x3F;
          if (count == 0 || at >= file.size()) {
            d.faults.push_back("bad run in row " + std::to_string(y));
            return d;
          }
          value = file[at++];
        }
        if (filled + count > d.line_length) {
          d.faults.push_back("a run crosses the end of a plane line in row " + std::to_string(y));
          return d;
        }
        for (int k = 0; k < count; ++k) line[filled++] = value;
      }
      for (int x = 0; x < d.line_length * 8; ++x) {
        const bool bit = (line[x / 8] >> (7 - x % 8)) & 1;
        if (x < d.width) {
          if (bit) d.pixels[static_cast<std::size_t>(y) * d.width + x] |= 1 << plane;
        } else if (bit) {
          d.faults.push_back("a bit past the last pixel is set in row " + std::to_string(y));
          return d;
        }
      }
    }
  }
  if (at != file.size()) d.faults.push_back("bytes after the last row");
  return d;
}

// The part of the screen that the file holds, rows 0 .. getmaxy() - 20.
std::vector<std::uint8_t> captured_rows(const test::Outcome& o) {
  return std::vector<std::uint8_t>(
      o.pixels.begin(), o.pixels.begin() + static_cast<std::ptrdiff_t>(o.width) * (o.height - 20));
}

TEST(Save1pcx, HeaderOf640x480ByteForByte) {
  Folder dir;
  const auto o = test::run({.keys = dir / "pic" + "<Enter>"}, [] {
    save1pcx();
    return 0;
  });
  ASSERT_TRUE(o.returned);
  const Bytes file = read_file(dir / "pic.pcx");
  ASSERT_GE(file.size(), 128u);
  Bytes expected = {0x0A, 0x05, 0x01, 0x01,   // manufacturer, version, run-length, 1 bit
                    0x00, 0x00, 0x00, 0x00,   // window xmin 0, ymin 0
                    0x7F, 0x02, 0xCB, 0x01,   // window xmax 639, ymax 459
                    0x80, 0x02, 0xE0, 0x01};  // resolution 640 x 480
  expected = expected + palette_bytes() + Bytes{0x00, 0x04,  // reserved, 4 planes
                                                0x50, 0x00,  // 80 bytes per plane line
                                                0x01, 0x00}  // palette information 1
             + repeat(58, 0x00);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 128), expected);
}

// Captures the pattern at several sizes (odd widths, the smallest and largest sizes) and reads
// the file back.
struct SizeCase {
  int width, height;
  int line_length;  // (width + 7) / 8, worked out by hand
};
constexpr SizeCase kSizes[] = {
    {640, 480, 80},   {643, 401, 81},    {320, 320, 40},
    {1001, 333, 126}, {8192, 320, 1024}, {321, 8192, 41},
};

// Draws the pattern on a screen of the case's size and captures it as pic.pcx in `dir`.
test::Outcome capture_pattern(const Folder& dir, const SizeCase& s) {
  return test::run({.keys = dir / "pic" + "<Enter>", .width = s.width, .height = s.height}, [] {
    draw_pattern();
    save1pcx();
    return 0;
  });
}

TEST(Save1pcx, FileHoldsTheScreenAboveTheStrip) {
  for (const auto& s : kSizes) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    Folder dir;
    const auto o = capture_pattern(dir, s);
    ASSERT_TRUE(o.returned);
    const Decoded d = decode_pcx(read_file(dir / "pic.pcx"));
    ASSERT_TRUE(d.faults.empty()) << d.faults.front();
    EXPECT_EQ(d.xmin, 0);
    EXPECT_EQ(d.ymin, 0);
    EXPECT_EQ(d.xmax, s.width - 1);
    EXPECT_EQ(d.ymax, s.height - 21);
    EXPECT_EQ(d.hres, s.width);
    EXPECT_EQ(d.vres, s.height);
    EXPECT_EQ(d.line_length, s.line_length);
    ASSERT_EQ(d.width, s.width);
    ASSERT_EQ(d.height, s.height - 20);
    // Rows above the strip hold the pattern; the strip's first row, cleared for the prompt,
    // is the file's last row and blank.
    long wrong = 0;
    for (int y = 0; y < d.height - 1; ++y)
      for (int x = 0; x < d.width; ++x) wrong += d.pixel(x, y) != pattern(x, y, s.width);
    EXPECT_EQ(wrong, 0) << "pixels that differ from the pattern";
    for (int x = 0; x < d.width; ++x) wrong += d.pixel(x, d.height - 1) != 0;
    EXPECT_EQ(wrong, 0) << "the last row is not blank";
    EXPECT_TRUE(d.pixels == captured_rows(o));
  }
}

// The colours the screen shows, as RGB, for the captured rows.
Bytes screen_rgb(const test::Outcome& o) {
  Bytes rgb;
  for (const std::uint8_t c : captured_rows(o))
    rgb.insert(rgb.end(), kPaletteRgb[c], kPaletteRgb[c] + 3);
  return rgb;
}

// A binary PPM (P6, maxval 255): its size and RGB bytes, or nothing when it cannot be read.
struct Ppm {
  int width = 0, height = 0;
  Bytes rgb;
};
std::optional<Ppm> read_ppm(const std::string& path) {
  const Bytes file = read_file(path);
  std::size_t at = 0;
  const auto token = [&]() -> std::string {
    for (;;) {
      while (at < file.size() && std::isspace(file[at])) ++at;
      if (at < file.size() && file[at] == '#') {
        while (at < file.size() && file[at] != '\n') ++at;
        continue;
      }
      break;
    }
    std::string t;
    while (at < file.size() && !std::isspace(file[at])) t += static_cast<char>(file[at++]);
    return t;
  };
  if (token() != "P6") return std::nullopt;
  Ppm p;
  p.width = std::atoi(token().c_str());
  p.height = std::atoi(token().c_str());
  if (token() != "255") return std::nullopt;
  ++at;  // the single white-space character before the samples
  const std::size_t n = static_cast<std::size_t>(p.width) * p.height * 3;
  if (p.width <= 0 || p.height <= 0 || file.size() - at != n) return std::nullopt;
  p.rgb.assign(file.begin() + static_cast<std::ptrdiff_t>(at), file.end());
  return p;
}

bool shell_ok(const std::string& command) {
  return std::system(command.c_str()) == 0;
}

// The first python3 that has Pillow (Debian's python3-pil goes with the system's python3).
constexpr const char* kWithPillow =
    "for py in python3 /usr/bin/python3; do $py -c 'import PIL' 2>/dev/null && break; "
    "py=; done; [ -n \"$py\" ] && ";

// Readers of PCX files that others wrote, each turning the file into a binary PPM of 8-bit
// samples.
struct Reader {
  const char* name;
  std::string probe;    // succeeds when the reader is installed
  std::string command;  // %1 the PCX file, %2 the PPM to write
};
const Reader kReaders[] = {
    {"netpbm pcxtoppm", "command -v pcxtoppm >/dev/null 2>&1", "pcxtoppm '%1' > '%2' 2>/dev/null"},
    // Without -depth 8 the PPM takes the file's one bit per plane as its sample depth.
    {"ImageMagick convert", "command -v convert >/dev/null 2>&1",
     "convert '%1' -depth 8 '%2' 2>/dev/null"},
    {"Pillow", std::string(kWithPillow) + "true",
     std::string(kWithPillow) +
         "$py -c \"import sys; from PIL import Image; "
         "Image.open(sys.argv[1]).convert('RGB').save(sys.argv[2], 'PPM')\" '%1' '%2'"},
};

std::string fill(std::string command, const std::string& in, const std::string& out) {
  command.replace(command.find("%1"), 2, in);
  command.replace(command.find("%2"), 2, out);
  return command;
}

TEST(Save1pcx, OtherReadersDecodeTheScreenColours) {
  std::vector<const Reader*> readers;
  for (const Reader& r : kReaders)
    if (shell_ok(r.probe)) readers.push_back(&r);
  if (readers.empty()) GTEST_SKIP() << "no PCX reader (pcxtoppm, convert, Pillow) is installed";
  for (const auto& s : kSizes) {
    if (s.width * s.height > 1000000) continue;  // the largest sizes are read back above
    Folder dir;
    const auto o = capture_pattern(dir, s);
    ASSERT_TRUE(o.returned);
    const Bytes expected = screen_rgb(o);
    for (const Reader* r : readers) {
      SCOPED_TRACE(std::string(r->name) + " at " + std::to_string(s.width) + "x" +
                   std::to_string(s.height));
      const std::string ppm = dir / "pic.ppm";
      ASSERT_TRUE(shell_ok(fill(r->command, dir / "pic.pcx", ppm)));
      const auto p = read_ppm(ppm);
      ASSERT_TRUE(p.has_value()) << "no readable PPM";
      EXPECT_EQ(p->width, s.width);
      EXPECT_EQ(p->height, s.height - 20);
      EXPECT_TRUE(p->rgb == expected) << "the decoded colours differ from the screen's";
    }
  }
}

TEST(Save1pcx, PromptInTheStripAndEchoAfterIt) {
  // The script runs out while the name is typed: the screen shows the prompt and the echo.
  const auto o = test::run({.keys = "ab"}, [] {
    fill_screen(5);
    setcolor(6);
    save1pcx();
    return 0;
  });
  ASSERT_FALSE(o.returned);
  EXPECT_EQ(getx(), width_of("Input filename ? ") + width_of("ab")) << "in the strip";
  EXPECT_EQ(gety(), 0);
  for (int y = 0; y < 459; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(o.pixel(x, y), 5) << x << "," << y;

  test::start({});
  moveto(0, 459);
  setcolor(6);
  outtext("Input filename ? ");
  outtext("a");
  outtext("b");
  for (int y = 459; y < 480; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(o.pixel(x, y), getpixel(x, y)) << x << "," << y;
}

TEST(Save1pcx, LeavesTheStripBlankAndTheViewportAtTheTop) {
  struct Case {
    const char* name;
    const char* typed;
    const char* file;
    int colour_after;
  } const cases[] = {
      {"plain name", "pic<Enter>", "pic.pcx", 6},
      {"with a Backspace", "pic<BS>x<Enter>", "pix.pcx", 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Folder dir;
    const auto o = test::run({.keys = dir / c.typed}, [] {
      fill_screen(11);
      setcolor(6);
      save1pcx();
      return 0;
    });
    ASSERT_TRUE(o.returned);
    EXPECT_TRUE(fs::exists(dir / c.file));
    EXPECT_EQ(getcolor(), c.colour_after);
    long strip = 0, above = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        (y >= 459 ? strip : above) += o.pixel(x, y) != (y >= 459 ? 0 : 11);
    EXPECT_EQ(strip, 0) << "pixels of rows 459..479 that are not blank";
    EXPECT_EQ(above, 0) << "pixels above the strip that changed";

    // The viewport left behind: origin at the top-left, bottom at row 459.
    putpixel(0, 0, 14);
    putpixel(7, 5, 13);
    EXPECT_EQ(screen_pixels()[0], 14);
    EXPECT_EQ(screen_pixels()[5 * 640 + 7], 13);
    putpixel(3, 470, 12);
    clearviewport();
    EXPECT_EQ(screen_pixels()[470 * 640 + 3], 12) << "clearviewport reaches below row 459";
    EXPECT_EQ(screen_pixels()[459 * 640 + 3], 0);
    EXPECT_EQ(screen_pixels()[0], 0);
  }
}

TEST(Save1pcx, EightyCharacterNameGetsItsExtension) {
  Folder dir;
  const std::string prefix = dir.path() + "/";
  const std::string typed = prefix + std::string(80 - prefix.size(), 'n');
  ASSERT_EQ(typed.size(), 80u);
  const auto o = test::run({.keys = typed + "XYZ<Enter>"}, [] {
    save1pcx();
    return getch();
  });
  ASSERT_TRUE(o.returned);
  EXPECT_TRUE(fs::exists(typed + ".pcx"));
  EXPECT_EQ(o.result, 'X') << "the entry ended after 80 characters";
}

// A capture that is written says so on standard error, as every other save does: the name as
// written (the typed one with .pcx) and the size it holds, the screen above its 20-row strip.
TEST(Save1pcx, SuccessSaysWhereTheFileWent) {
  Folder dir;
  testing::internal::CaptureStderr();
  const auto o = test::run({.keys = dir / "pic.gif<Enter>"}, [] {
    save1pcx();
    return 0;
  });
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "vgafractals: saved " + (dir / "pic.pcx") + " (640 x 460)\n");
  EXPECT_TRUE(o.returned);
}

// ---------------------------------------------------------------------------------------------
// Failures: no file, or a file that cannot take the data

TEST(Save1pcx, FailuresEndTheCaptureWithALineOnStderr) {
  Folder dir;
  fs::create_directory(dir / "folder.pcx");
  std::error_code no_full;
  fs::create_symlink("/dev/full", dir / "full.pcx", no_full);  // a full disk
  struct Case {
    const char* name;
    const char* typed;
    int error;
  } const cases[] = {
      {"a name in a missing folder", "missing/pic", ENOENT},
      {"a name that is a folder", "folder", EISDIR},
      {"a device that is always full", "full", ENOSPC},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.error == ENOSPC && (no_full || !fs::exists("/dev/full"))) continue;
    testing::internal::CaptureStderr();
    const auto o = test::run({.keys = dir / c.typed + "<Enter>q"}, [] {
      fill_screen(7);
      save1pcx();
      return getch();  // the program goes on reading keys
    });
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(o.returned);
    EXPECT_EQ(o.result, 'q');
    const std::string file = dir / c.typed + ".pcx";
    EXPECT_NE(err.find(file), std::string::npos) << err;
    EXPECT_NE(err.find(std::strerror(c.error)), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    // The capture went on as after a successful one: strip blank, viewport at the top.
    for (int x = 0; x < 640; ++x) ASSERT_EQ(o.pixel(x, 470), 0);
    EXPECT_EQ(o.pixel(0, 458), 7);
    putpixel(0, 0, 14);
    EXPECT_EQ(screen_pixels()[0], 14);
  }
  EXPECT_FALSE(fs::exists(dir / "missing"));
}

// ---------------------------------------------------------------------------------------------
// The capture in the program: Tab after a generator

TEST(Save1pcx, TabAfterAGeneratorCapturesRingsAndWaits) {
  Folder dir;
  // Tab saves; then 'p' and 'x' are read and ignored, Tab saves again, a failed capture is
  // survived, Space starts another generator whose Tab saves a third time, ESC gives the menu
  // and '4' ends the program.
  const std::string keys = "1<Tab>" + (dir / "one") + "<Enter>px<Tab>" + (dir / "two") +
                           "<Enter><Tab>" + (dir / "missing/x") + "<Enter><Space><Tab>" +
                           (dir / "three") + "<Enter><Esc>4";
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const auto o = test::run({.keys = keys}, [] {
    run_program();
    return 0;
  });
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(o.returned) << "the keys were not taken as expected";
  EXPECT_TRUE(keyboard_script_done());
  EXPECT_TRUE(fs::exists(dir / "one.pcx"));
  EXPECT_TRUE(fs::exists(dir / "two.pcx"));
  EXPECT_TRUE(fs::exists(dir / "three.pcx"));
  EXPECT_EQ(std::count(out.begin(), out.end(), '\a'), 4) << "one bell after each capture";
  EXPECT_NE(err.find(dir / "missing/x.pcx"), std::string::npos) << err;
}

TEST(Save1pcx, AfterACaptureThePictureStaysWithABlankStrip) {
  Folder dir;
  const auto o = test::run({.keys = "1<Tab>" + (dir / "one") + "<Enter>p"}, [] {
    run_program();
    return 0;
  });
  ASSERT_FALSE(o.returned) << "waits for a key after the capture";
  EXPECT_TRUE(fs::exists(dir / "one.pcx"));
  long strip = 0;
  for (int y = 459; y < 480; ++y)
    for (int x = 0; x < 640; ++x) strip += o.pixel(x, y) != 0;
  EXPECT_EQ(strip, 0) << "non-blank pixels in the strip";
  EXPECT_EQ(o.pixel(0, 0), 6) << "the generator's frame is still there";
  const Decoded d = decode_pcx(read_file(dir / "one.pcx"));
  ASSERT_TRUE(d.faults.empty()) << d.faults.front();
  EXPECT_TRUE(d.pixels == captured_rows(o));
}

}  // namespace
}  // namespace vf
