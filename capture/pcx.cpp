/*
 * Builds the bytes of a PCX picture in memory and keeps no state between calls. A caller stores
 * the result of pcx_palette in the header record, serialises that with pcx_header_bytes, then has
 * pcx_encode_line append one plane line after another to its own buffer.
 */
#include "capture/pcx.h"

namespace vf {
namespace {

// Writes bytes one after another into the header, as a stream would.
struct HeaderWriter {
  std::array<std::uint8_t, kPcxHeaderSize>& bytes;
  std::size_t at = 0;
  // No bounds check: callers must stay within kPcxHeaderSize bytes.
  void put(std::uint8_t b) { bytes[at++] = b; }
  void putw(std::int16_t w) {  // low byte first
    const auto u = static_cast<std::uint16_t>(w);
    put(static_cast<std::uint8_t>(u & 0xFF));
    put(static_cast<std::uint8_t>(u >> 8));
  }
};

}  // namespace

std::array<std::uint8_t, kPcxHeaderSize> pcx_header_bytes(const TOPCX& h) {
  std::array<std::uint8_t, kPcxHeaderSize> bytes{};
  HeaderWriter w{bytes};
  w.put(h.manufacturer);
  w.put(h.version);
  w.put(h.encoding);
  w.put(h.bits_per_pixel);
  w.putw(h.xmin);
  w.putw(h.ymin);
  w.putw(h.xmax);
  w.putw(h.ymax);
  w.putw(h.hres);
  w.putw(h.vres);
  // The fields before the palette fill 16 bytes, so it lands at offsets 16 to 63.
  for (const std::uint8_t b : h.palette) w.put(b);
  w.put(h.reserved);
  w.put(h.nplanes);
  w.putw(h.bytes_per_line);
  w.putw(h.palette_info);
  while (w.at < kPcxHeaderSize) w.put(0);  // the filler
  return bytes;
}

std::array<std::uint8_t, 48> pcx_palette(const palettetype& pal) {
  std::array<std::uint8_t, 48> bytes{};
  for (int n = 0; n < 16; ++n) {
    // The mask keeps the code within 0..63.
    const Rgb c = ega_rgb(pal.colors[n] & 0x3F);
    bytes[3 * n] = c.r;
    bytes[3 * n + 1] = c.g;
    bytes[3 * n + 2] = c.b;
  }
  return bytes;
}

void pcx_encode_line(std::span<const std::uint8_t> b, std::vector<std::uint8_t>& out) {
  const std::size_t length = b.size();
  for (std::size_t i = 0; i < length; ++i) {
    const std::uint8_t data = b[i];
    // Bytes from 0xC0 up need a count even when alone, or they would read as one.
    if (data >= 0xC0 || (i + 1 < length && b[i + 1] == data)) {
      std::uint8_t count = 1;
      // At 63 the count byte is 0xFF, its limit: 64 zeros give FF 00, then a plain 00.
      while (i + 1 < length && b[i + 1] == data && count < 63) {
        ++count;
        ++i;
      }
      out.push_back(static_cast<std::uint8_t>(0xC0 | count));
    }
    out.push_back(data);
  }
}

}  // namespace vf
