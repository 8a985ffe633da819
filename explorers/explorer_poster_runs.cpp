#include "explorers/explorer_poster_runs.h"

#include <algorithm>
#include <cstring>

namespace vf {
namespace {

// The end of the run of row[p]'s colour that starts at p: eight pixels at a time while they
// are all that colour.
int run_end(const std::uint8_t* row, int width, int p) {
  const std::uint8_t c = row[p];
  const std::uint64_t all = 0x0101010101010101ULL * c;
  int e = p + 1;
  for (; e + 8 <= width; e += 8) {
    std::uint64_t x;
    std::memcpy(&x, row + e, sizeof x);
    x ^= all;
    if (x != 0) {
      // The first pixel that differs is the lowest byte that is not zero (little-endian) or the
      // highest (big-endian).
      const int bit =
          __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? __builtin_ctzll(x) : __builtin_clzll(x);
      return e + bit / 8;
    }
  }
  while (e < width && row[e] == c) ++e;
  return e;
}

}  // namespace

std::size_t encode_runs(const std::uint8_t* row, int width, std::uint8_t* out) {
  std::uint8_t* at = out;
  for (int p = 0; p < width;) {
    const int e = run_end(row, width, p);
    const int length = e - p;
    const std::uint8_t colour = row[p] & 15;
    if (length <= 15) {
      *at++ = static_cast<std::uint8_t>((length - 1) << 4 | colour);
    } else {
      *at++ = static_cast<std::uint8_t>(15 << 4 | colour);
      unsigned more = static_cast<unsigned>(length - 16);
      for (; more >= 128; more >>= 7) *at++ = static_cast<std::uint8_t>(128 | (more & 127));
      *at++ = static_cast<std::uint8_t>(more);
    }
    p = e;
  }
  return static_cast<std::size_t>(at - out);
}

void decode_runs(const std::uint8_t* runs, int width, std::uint8_t* row) {
  for (int p = 0; p < width;) {
    const std::uint8_t head = *runs++;
    int length = (head >> 4) + 1;
    if (length == 16) {
      unsigned more = 0;
      for (int shift = 0;; shift += 7) {
        const std::uint8_t b = *runs++;
        more |= static_cast<unsigned>(b & 127) << shift;
        if (b < 128) break;
      }
      length = 16 + static_cast<int>(more);
    }
    length = std::min(length, width - p);  // never past the row, whatever the bytes
    std::memset(row + p, head & 15, static_cast<std::size_t>(length));
    p += length;
  }
}

}  // namespace vf
