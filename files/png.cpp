// Screenshots and posters as PNG files: 4-bit indexed, a 16-entry PLTE, no time or text chunks,
// so the same picture always gives the same bytes.
//
// The picture is cut into bands of whole rows (their height set by the width alone, so the bytes
// do not depend on how the rows are handed in or on the number of cores). Each band is deflated
// on its own, on whichever core is free, with zlib's run-length strategy: these pictures are runs
// of a few colours, and matching runs only is several times faster than the default search and
// gives smaller files here. Rows are not filtered (filter type 0): the filters of PNG predict
// gradients, which 16-colour pictures do not have, and they make the runs shorter. A band ends
// with a sync flush (the last one with the end of the stream), so the bands joined in order are
// one deflate stream; each band is one IDAT chunk, and the checksum of the whole is combined from
// the bands'.
#include "files/png.h"

#include <pthread.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <thread>
#include <utility>

#include "dos/graphics.h"
#include "files/dated_name.h"

namespace vf {
namespace {

constexpr std::uint8_t kLevels[4] = {0x00, 0x40, 0xC0, 0xFF};

// A band is about this many bytes of image data (a filter byte and the packed pixels per row).
constexpr std::size_t kBandBytes = 256 * 1024;
// Bands deflated at a time per core: enough to even out their different costs, few enough that
// their compressed bytes held until written stay small.
constexpr int kBandsPerCore = 4;

void put_be32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

// Appends a chunk: its length, type, data and the CRC of type and data.
void put_chunk(std::vector<std::uint8_t>& out, const char type[4], const std::uint8_t* data,
               std::size_t size) {
  std::uint8_t head[8];
  put_be32(head, static_cast<std::uint32_t>(size));
  std::memcpy(head + 4, type, 4);
  out.insert(out.end(), head, head + 8);
  out.insert(out.end(), data, data + size);
  uLong crc = crc32(0, head + 4, 4);
  // zlib's crc32 given no data returns its initial value, not the CRC so far.
  if (size > 0) crc = crc32(crc, data, static_cast<uInt>(size));
  std::uint8_t tail[4];
  put_be32(tail, static_cast<std::uint32_t>(crc));
  out.insert(out.end(), tail, tail + 4);
}

std::size_t packed_stride(int width) {
  return (static_cast<std::size_t>(width) + 1) / 2;
}

// Row `src` (width colour numbers) as PNG image data: filter type 0, then two pixels a byte,
// the left one in the high nibble.
void pack_row(const std::uint8_t* src, int width, std::uint8_t* out) {
  *out++ = 0;
  const int pairs = width / 2;
  int i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // Eight pixels at a time: in each 16-bit lane (left pixel in the low byte) the pair's byte
    // is (left << 4 | right) in the lane's low byte; the four low bytes are then gathered.
    for (; i + 4 <= pairs; i += 4) {
      std::uint64_t x;
      std::memcpy(&x, src + 2 * i, 8);
      x &= 0x0F0F0F0F0F0F0F0FULL;
      const std::uint64_t lanes = ((x << 4) | (x >> 8)) & 0x00FF00FF00FF00FFULL;
      const std::uint64_t near = lanes | (lanes >> 8);  // bytes 0, 1 and 4, 5 are the pairs
      const auto four = static_cast<std::uint32_t>((near & 0xFFFF) | ((near >> 16) & 0xFFFF0000));
      std::memcpy(out + i, &four, 4);
    }
  }
  for (; i < pairs; ++i)
    out[i] = static_cast<std::uint8_t>((src[2 * i] & 15) << 4 | (src[2 * i + 1] & 15));
  if (width % 2) out[pairs] = static_cast<std::uint8_t>((src[width - 1] & 15) << 4);
}

// One band's part of the stream, deflated: the IDAT chunk's data (with the zlib header in the
// first band), the CRC so far of that chunk, and the checksum and length of its image data.
struct DeflatedBand {
  std::vector<std::uint8_t> data;
  uLong crc = 0;
  uLong adler = 1;
  std::size_t image_bytes = 0;
  bool ok = false;
};

// Deflates `rows` rows of width colour numbers from `src`, as the first and/or last band.
void deflate_band(const std::uint8_t* src, int width, int rows, bool first, bool last,
                  std::vector<std::uint8_t>& image, DeflatedBand& out) {
  const std::size_t line = packed_stride(width) + 1;
  image.resize(line * static_cast<std::size_t>(rows));
  for (int y = 0; y < rows; ++y)
    pack_row(src + static_cast<std::size_t>(y) * static_cast<std::size_t>(width), width,
             image.data() + static_cast<std::size_t>(y) * line);
  out.image_bytes = image.size();
  out.adler = adler32(1, image.data(), static_cast<uInt>(image.size()));

  z_stream z{};
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 9, Z_RLE) != Z_OK) return;
  // A sync flush adds an empty stored block (5 bytes) and may need a few bytes to end the last.
  out.data.resize(2 + deflateBound(&z, image.size()) + 16);
  std::size_t start = 0;
  if (first) {
    // CMF: deflate with a 32 KB window; FLG: the fastest level, and the check bits that make
    // CMF * 256 + FLG a multiple of 31.
    out.data[0] = 0x78;
    out.data[1] = 0x01;
    start = 2;
  }
  z.next_in = image.data();
  z.avail_in = static_cast<uInt>(image.size());
  z.next_out = out.data.data() + start;
  z.avail_out = static_cast<uInt>(out.data.size() - start);
  const int status = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
  out.ok = (last ? status == Z_STREAM_END : status == Z_OK) && z.avail_in == 0;
  out.data.resize(start + z.total_out);
  // Held until written, with the other bands of its batch: no room beyond its bytes.
  out.data.shrink_to_fit();
  deflateEnd(&z);
  out.crc = crc32(crc32(0, reinterpret_cast<const Bytef*>("IDAT"), 4), out.data.data(),
                  static_cast<uInt>(out.data.size()));
}

// The bands of one call, shared by the threads that deflate them: each takes the next band not
// yet taken.
struct BandWork {
  const std::uint8_t* const* bands;
  DeflatedBand* results;
  int count;
  int width, height, band_rows;
  int first_band;  // the picture's band number of bands[0]
  std::atomic<int> next{0};

  void run() {
    std::vector<std::uint8_t> image;
    for (int i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;) {
      const int band = first_band + i;
      const int top = band * band_rows;
      const int rows = std::min(band_rows, height - top);
      deflate_band(bands[i], width, rows, band == 0, top + rows == height, image, results[i]);
    }
  }
};

void* run_band_work(void* work) {
  static_cast<BandWork*>(work)->run();
  return nullptr;
}

int cores() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int>(std::min(n, 64u));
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

bool PngRows::fail(std::string reason, std::string& error) {
  if (!failed_) error_ = std::move(reason);
  failed_ = true;
  error = file_.ok() ? error_ : file_.reason();
  return false;
}

void PngRows::abandon_when(std::function<bool()> give_up) {
  give_up_ = give_up;
  file_.abandon_when(std::move(give_up));
}

bool PngRows::given_up() {
  if (failed_ || !give_up_ || !give_up_()) return false;
  failed_ = true;
  file_.abandon();
  return true;
}

bool PngRows::open(const std::string& path, int width, int height, bool keep_existing,
                   std::string& error) {
  if (width <= 0 || height <= 0) return fail("the picture is empty", error);
  if (!file_.open(path, keep_existing ? SafeFile::Existing::keep : SafeFile::Existing::replace))
    return fail("", error);
  started_ = true;
  width_ = width;
  height_ = height;
  band_rows_ =
      static_cast<int>(std::clamp<std::size_t>(kBandBytes / (packed_stride(width) + 1), 1, height));
  std::vector<std::uint8_t> head = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // IHDR: the size, bit depth 4, colour type 3 (indexed), deflate, filters of method 0, no
  // interlace.
  std::uint8_t ihdr[13] = {0, 0, 0, 0, 0, 0, 0, 0, 4, 3, 0, 0, 0};
  put_be32(ihdr, static_cast<std::uint32_t>(width));
  put_be32(ihdr + 4, static_cast<std::uint32_t>(height));
  put_chunk(head, "IHDR", ihdr, sizeof ihdr);
  std::uint8_t plte[16 * 3];
  for (int n = 0; n < 16; ++n) {
    const Rgb c = palette_rgb(n);
    plte[3 * n] = c.r;
    plte[3 * n + 1] = c.g;
    plte[3 * n + 2] = c.b;
  }
  put_chunk(head, "PLTE", plte, sizeof plte);
  return file_.write(head.data(), head.size()) || fail("", error);
}

void PngRows::deflate_bands(const std::uint8_t* const* bands, int count) {
  std::vector<DeflatedBand> results;
  std::vector<std::uint8_t> chunk;
  const int batch = cores() * kBandsPerCore;
  for (int done = 0; done < count && !failed_ && !given_up(); done += batch) {
    const int n = std::min(batch, count - done);
    results.assign(static_cast<std::size_t>(n), DeflatedBand{});
    BandWork work{bands + done, results.data(),         n, width_, height_,
                  band_rows_,   rows_done_ / band_rows_};
    std::vector<pthread_t> helpers;
    for (int t = 1; t < std::min(cores(), n); ++t) {
      pthread_t id;
      if (pthread_create(&id, nullptr, run_band_work, &work) != 0) break;  // fewer helpers
      helpers.push_back(id);
    }
    work.run();
    for (pthread_t id : helpers) pthread_join(id, nullptr);

    for (DeflatedBand& band : results) {
      if (!band.ok) {
        failed_ = true;
        error_ = "out of memory";
        return;
      }
      const int rows = static_cast<int>(band.image_bytes / (packed_stride(width_) + 1));
      adler_ = adler32_combine(adler_, band.adler, static_cast<z_off_t>(band.image_bytes));
      rows_done_ += rows;
      std::uint8_t head[8];
      put_be32(head,
               static_cast<std::uint32_t>(band.data.size() + (rows_done_ == height_ ? 4 : 0)));
      std::memcpy(head + 4, "IDAT", 4);
      chunk.assign(head, head + 8);
      chunk.insert(chunk.end(), band.data.begin(), band.data.end());
      uLong crc = band.crc;
      if (rows_done_ == height_) {
        // The last band ends the zlib stream with the checksum of all the image data.
        std::uint8_t adler[4];
        put_be32(adler, static_cast<std::uint32_t>(adler_));
        chunk.insert(chunk.end(), adler, adler + 4);
        crc = crc32(crc, adler, 4);
      }
      std::uint8_t tail[4];
      put_be32(tail, static_cast<std::uint32_t>(crc));
      chunk.insert(chunk.end(), tail, tail + 4);
      if (!file_.write(chunk.data(), chunk.size())) {
        failed_ = true;
        return;
      }
    }
  }
}

bool PngRows::write(const std::uint8_t* rows, std::size_t count, std::string& error) {
  if (!started_) return fail("the file was not started", error);
  if (failed_) return fail("", error);
  const std::size_t w = static_cast<std::size_t>(width_);
  const std::size_t given = static_cast<std::size_t>(rows_done_) + pending_.size() / w;
  if (count > static_cast<std::size_t>(height_) - given)
    return fail("more rows than the picture has", error);
  int left = static_cast<int>(count);
  // Rows are deflated a batch of bands at a time (a band for each core, or the rest of the
  // picture), so that rows handed in a few at a time still keep every core busy; rows short of a
  // batch wait in a copy.
  const auto batch_rows = [this] { return std::min(cores() * band_rows_, height_ - rows_done_); };
  if (!pending_.empty()) {
    const int want = batch_rows() - static_cast<int>(pending_.size() / w);
    const int take = std::min(want, left);
    pending_.insert(pending_.end(), rows, rows + static_cast<std::size_t>(take) * w);
    rows += static_cast<std::size_t>(take) * w;
    left -= take;
    if (take < want) return true;
    deflate_rows(pending_.data(), static_cast<int>(pending_.size() / w));
    pending_.clear();
  }
  // As many whole bands as there are straight from the caller's rows, when they make a batch.
  if (left >= batch_rows() && !failed_) {
    int whole = 0;
    for (int top = rows_done_; top < height_;) {
      const int band_height = std::min(band_rows_, height_ - top);
      if (whole + band_height > left) break;
      whole += band_height;
      top += band_height;
    }
    deflate_rows(rows, whole);
    rows += static_cast<std::size_t>(whole) * w;
    left -= whole;
  }
  if (failed_) return fail("", error);
  pending_.assign(rows, rows + static_cast<std::size_t>(left) * w);
  return true;
}

void PngRows::deflate_rows(const std::uint8_t* rows, int count) {
  std::vector<const std::uint8_t*> bands;
  const std::size_t w = static_cast<std::size_t>(width_);
  for (int y = 0; y < count; y += band_rows_)
    bands.push_back(rows + static_cast<std::size_t>(y) * w);
  deflate_bands(bands.data(), static_cast<int>(bands.size()));
}

bool PngRows::finish(std::string& error) {
  if (!started_) return fail("the file was not started", error);
  if (failed_ || given_up()) return fail("", error);
  if (rows_done_ != height_) return fail("the picture's rows are incomplete", error);
  std::vector<std::uint8_t> end;
  put_chunk(end, "IEND", nullptr, 0);
  if (!file_.write(end.data(), end.size()) || !file_.commit()) return fail("", error);
  return true;
}

namespace {

// The whole screen through PngRows.
bool write_png(const std::string& path, bool keep_existing, const std::vector<std::uint8_t>& pixels,
               int width, int height, std::string& error, std::string* written) {
  if (width <= 0 || height <= 0 ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    error = "the screen is empty or its size does not match";
    return false;
  }
  PngRows png;
  const bool done = png.open(path, width, height, keep_existing, error) &&
                    png.write(pixels.data(), static_cast<std::size_t>(height), error) &&
                    png.finish(error);
  if (written && !png.path().empty()) *written = png.path();
  return done;
}

}  // namespace

bool write_screenshot_png(const std::string& path, const std::vector<std::uint8_t>& pixels,
                          int width, int height, std::string& error) {
  return write_png(path, false, pixels, width, height, error, nullptr);
}

bool write_new_screenshot_png(std::string& path, const std::vector<std::uint8_t>& pixels, int width,
                              int height, std::string& error) {
  return write_png(path, true, pixels, width, height, error, &path);
}

std::string dated_png_name(const std::string& stem, std::time_t t) {
  return dated_name(stem, ".png", t);
}

}  // namespace vf
