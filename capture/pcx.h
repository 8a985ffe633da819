// The pieces of a 16-colour PCX file that need no screen or file: the 128-byte header record,
// the palette entries derived from EGA colour codes, and the run-length encoding of one plane
// line.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "dos/graphics.h"
#include "files/png.h"

namespace vf {

// The header at the start of the file, in the order its fields are written. The window is
// given by its corners (xmin, ymin, xmax, ymax); multi-byte fields are 16-bit little-endian.
struct TOPCX {
  std::uint8_t manufacturer = 10;
  std::uint8_t version = 5;
  std::uint8_t encoding = 1;  // run-length
  std::uint8_t bits_per_pixel = 1;
  std::int16_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  std::int16_t hres = 0, vres = 0;
  std::array<std::uint8_t, 48> palette{};  // red, green, blue of colours 0..15
  std::uint8_t reserved = 0;
  std::uint8_t nplanes = 4;
  std::int16_t bytes_per_line = 0;
  std::int16_t palette_info = 1;
};

inline constexpr std::size_t kPcxHeaderSize = 128;

// The header as it is written to the file: field by field, 16-bit values low byte first, then
// zero bytes up to 128.
std::array<std::uint8_t, kPcxHeaderSize> pcx_header_bytes(const TOPCX& header);

// The 48 palette bytes of the header for a palette record.
std::array<std::uint8_t, 48> pcx_palette(const palettetype& pal);

// Appends the run-length encoding of one plane line to `out`. Runs of 2 to 63 equal bytes
// become 0xC0 + length and the byte; longer runs are cut into pieces of 63; a lone byte below
// 0xC0 stands for itself and a lone byte of 0xC0 or more is written as 0xC1 and the byte. A run
// never reaches beyond the line.
void pcx_encode_line(std::span<const std::uint8_t> line, std::vector<std::uint8_t>& out);

}  // namespace vf
