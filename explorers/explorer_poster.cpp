#include "explorers/explorer_poster.h"

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <complex>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "dos/end_request.h"
#include "dos/extended.h"
#include "explorers/atomic_wait.h"
#include "explorers/cosh_orbits.h"
#include "explorers/explorer_poster_runs.h"
#include "explorers/explorers.h"
#include "explorers/mandel_lanes.h"
#include "explorers/pixel_pool.h"
#include "explorers/worker_threads.h"
#include "explorers/zoom_box.h"

namespace vf {
namespace {

// The screen pixels of one axis that a drawing covers: computed from lo to hi, and, with mirror
// drawing, mirrored (pixel m - s shows pixel s) onto mirror_lo to mirror_hi.
struct Axis {
  int lo, hi;
  int mirror_lo = 1, mirror_hi = 0;  // none
  int m = 0;
};

// For each poster pixel of the axis, the poster pixel whose point it shows, or -1 where the
// screen draws nothing. A computed pixel stands for itself; a mirrored one for its mirror image
// at k times the resolution, k * m - P (the same pixel as on the screen when k = 1).
std::vector<int> source_map(const Axis& a, int k, int size) {
  std::vector<int> map(static_cast<std::size_t>(size), -1);
  for (int p = 0; p < size; ++p) {
    const int s = p / k;
    if (s >= a.lo && s <= a.hi)
      map[static_cast<std::size_t>(p)] = p;
    else if (s >= a.mirror_lo && s <= a.mirror_hi)
      map[static_cast<std::size_t>(p)] = k * a.m - p;
  }
  return map;
}

// A part of the point of poster pixel (p, q): the screen's xmin + col * delcol (or
// ymin + row * delrow) with col = p / k, in extended precision and rounded to double. For k = 1
// it is the screen's own point; for k a power of two, p = k * col gives it exactly.
double poster_coordinate(double min, double step, int p, int k) {
  return extended_coordinate(min, step, p, k);
}

// The colours of the points of poster row `row` at the poster columns first to first + count - 1,
// into out[0 .. count): negative where the screen would plot nothing (the pixel stays black).
using RowColours = std::function<void(int row, int first, int count, std::int8_t* out)>;

// Sixteen colours or pixels, for the loops over whole rows (the build's optimisation does not
// make them wide by itself).
using Colours16 = std::int8_t __attribute__((vector_size(16)));

// The pixel of each colour: black where it is negative, its low four bits elsewhere.
void pixels_of(const std::int8_t* colours, int n, std::uint8_t* out) {
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    Colours16 c;
    std::memcpy(&c, colours + i, sizeof c);
    c = c & ~(c >> 7) & 15;  // c >> 7: all ones where c is negative
    std::memcpy(out + i, &c, sizeof c);
  }
  for (; i < n; ++i) out[i] = colours[i] < 0 ? 0 : static_cast<std::uint8_t>(colours[i] & 15);
}

// A stretch of a poster row whose pixels come from the row's computed colours in one way: all
// black (step 0), or the colours from `from` on, forward (step 1) or backward (step -1).
struct Stretch {
  int first, count, from, step;
};

// The column map (source_map) as stretches.
std::vector<Stretch> stretches_of(const std::vector<int>& map) {
  std::vector<Stretch> out;
  const int size = static_cast<int>(map.size());
  for (int p = 0; p < size;) {
    const int c = map[static_cast<std::size_t>(p)];
    int step = 0;
    if (c >= 0 && p + 1 < size && map[static_cast<std::size_t>(p) + 1] >= 0)
      step = map[static_cast<std::size_t>(p) + 1] - c;
    if (c >= 0 && step != 1 && step != -1) step = 1;  // a stretch of one
    int q = p + 1;
    while (q < size && (c < 0 ? map[static_cast<std::size_t>(q)] < 0
                              : map[static_cast<std::size_t>(q)] == c + step * (q - p)))
      ++q;
    out.push_back({p, q - p, c, c < 0 ? 0 : step});
    p = q;
  }
  return out;
}

// Rows drawn and handed on at a time, and the bands in flight at most per thread: the memory a
// poster takes besides its file is a few bands, whatever its size. A band is many points, so that
// its hand-over (the threads that wait on it, the rows handed on in order) costs little beside
// them; on the widest posters the bands in flight keep to a fixed memory instead.
constexpr int kMostBandRows = 32;
constexpr int kFewestBandRows = 8;
constexpr std::size_t kBandsMemory = 8u << 20;
constexpr int kBandsPerThread = 4;

int band_rows_for(int width) {
  const std::size_t slots =
      static_cast<std::size_t>(std::max(1, explorer_threads())) * kBandsPerThread + 1;
  const std::size_t rows = kBandsMemory / (slots * static_cast<std::size_t>(std::max(1, width)));
  return static_cast<int>(std::clamp<std::size_t>(rows, kFewestBandRows, kMostBandRows));
}
// A poster drawn in bands of rows on the threads that stay, and handed on band by band in order
// while the next bands are drawn; the rows a mirrored row shows again are kept as runs of one
// colour (explorer_poster_runs), up to kept_bytes of them, so that each of those points is
// computed once; a row that does not fit is computed again for its mirror image.
class BandedPoster {
 public:
  BandedPoster(int width, int height, const std::vector<int>& cmap, const std::vector<int>& rmap,
               const RowColours& colours, std::size_t kept_bytes)
      : width_(width),
        height_(height),
        band_rows_(band_rows_for(width)),
        cmap_(cmap),
        rmap_(rmap),
        colours_(colours) {
    // The columns whose points a row needs: those shown, and those their mirror images show.
    int last = -1;
    first_col_ = width_;
    for (const int c : cmap_)
      if (c >= 0) {
        first_col_ = std::min(first_col_, c);
        last = std::max(last, c);
      }
    cols_ = std::max(0, last - first_col_ + 1);
    stretches_ = stretches_of(cmap_);
    bands_ = (height_ + band_rows_ - 1) / band_rows_;
    // The computed rows that mirrored rows show again. Their runs take at most a row's width
    // each, so no more memory than that is taken for them; what is not written to is not
    // touched, and costs nothing.
    shown_again_.assign(static_cast<std::size_t>(height_), 0);
    std::size_t again = 0;
    for (int q = 0; q < height_; ++q) {
      const int s = rmap_[static_cast<std::size_t>(q)];
      if (s >= 0 && s != q && rmap_[static_cast<std::size_t>(s)] == s &&
          !shown_again_[static_cast<std::size_t>(s)]) {
        shown_again_[static_cast<std::size_t>(s)] = 1;
        ++again;
      }
    }
    kept_capacity_ = std::min(kept_bytes, again * static_cast<std::size_t>(width_));
    if (again > 0) {
      kept_at_.assign(static_cast<std::size_t>(height_), 0);
      kept_size_.assign(static_cast<std::size_t>(height_), 0);
      if (kept_capacity_ > 0) kept_runs_.reset(new std::uint8_t[kept_capacity_]);
    }
  }

  bool draw(const PosterRows& rows) {
    const int helpers = explorer_threads() > 1 ? std::min(explorer_threads(), bands_) : 0;
    slots_ = static_cast<std::size_t>(std::max(1, helpers) * kBandsPerThread + 1);
    slot_ = std::vector<Slot>(slots_);
    for (std::size_t i = 0; i < slots_; ++i) {
      slot_[i].done.store(-1);
      slot_[i].open_to.store(static_cast<int>(i));
    }
    band_ = std::vector<std::uint8_t>(slots_ * band_rows_ * static_cast<std::size_t>(width_));
    std::fegetenv(&env_);
    ThreadTask task;
    task.start(static_cast<std::size_t>(helpers), [this] { help(); });
    bool handed = true;
    int shown = -1;
    for (int b = 0; b < bands_ && handed; ++b) {
      wait_for(b);
      const int first = b * band_rows_, count = std::min(band_rows_, height_ - first);
      // A signal abandons the poster, as rows that cannot be written do.
      handed = end_signal() == 0 && rows(band_rows(b), static_cast<std::size_t>(count));
      emitted_.store(b + 1, std::memory_order_release);
      wake_all(emitted_);  // only the rare waits for a kept row: mostly nobody
      // The band that takes this slot next, and only its worker, may go on.
      std::atomic<int>& open = slot_[static_cast<std::size_t>(b) % slots_].open_to;
      open.store(b + static_cast<int>(slots_), std::memory_order_release);
      wake_all(open);
      const int percent = static_cast<int>((b + 1) * 100LL / bands_);
      if (percent != shown) poster_progress(shown = percent);
    }
    if (!handed) {  // the workers stop at their next band
      cancelled_.store(true, std::memory_order_release);
      emitted_.store(bands_ + static_cast<int>(slots_), std::memory_order_release);
      wake_all(emitted_);
      for (Slot& slot : slot_) {
        slot.open_to.store(bands_ + static_cast<int>(slots_), std::memory_order_release);
        wake_all(slot.open_to);
      }
    }
    task.finish();  // every band is drawn or given up: no wait for a thread still waking
    return handed;
  }

 private:
  std::uint8_t* band_rows(int b) {
    return band_.data() +
           static_cast<std::size_t>(b) % slots_ * band_rows_ * static_cast<std::size_t>(width_);
  }

  // The handing on of band b: it is drawn (here, when no worker has taken it).
  void wait_for(int b) {
    std::atomic<int>& done = slot_[static_cast<std::size_t>(b) % slots_].done;
    int expected = b;
    if (next_.compare_exchange_strong(expected, b + 1, std::memory_order_acq_rel)) {
      draw_band(b);
      return;
    }
    for (int d; (d = done.load(std::memory_order_acquire)) != b;) wait_while_equal(done, d);
  }

  // A worker: the next band not taken, once its place is free (the band that had it handed on).
  void help() {
    std::fesetenv(&env_);
    for (;;) {
      const int b = next_.fetch_add(1, std::memory_order_acq_rel);
      if (b >= bands_) return;
      if (!wait_open(b)) return;
      draw_band(b);
    }
  }

  // Waits until band b's slot is free (the band before it there handed on), on that slot alone:
  // a hand-over wakes only the worker that waits for it. False when the drawing was given up.
  bool wait_open(int b) {
    std::atomic<int>& open = slot_[static_cast<std::size_t>(b) % slots_].open_to;
    for (int o; (o = open.load(std::memory_order_acquire)) < b;) wait_while_equal(open, o);
    return !cancelled_.load(std::memory_order_acquire);
  }

  // Waits until bands [0, n) are handed on; false when the drawing was given up.
  bool wait_emitted(int n) {
    for (int e; (e = emitted_.load(std::memory_order_acquire)) < n;) wait_while_equal(emitted_, e);
    return !cancelled_.load(std::memory_order_acquire);
  }

  void draw_band(int b) {
    const int first = b * band_rows_, count = std::min(band_rows_, height_ - first);
    std::uint8_t* out = band_rows(b);
    std::vector<std::int8_t> source(static_cast<std::size_t>(cols_));
    std::vector<std::uint8_t> runs(kept_capacity_ > 0 ? static_cast<std::size_t>(width_) : 0);
    for (int r = 0; r < count; ++r)
      draw_row(first + r, out + static_cast<std::size_t>(r) * width_, source.data(), runs.data());
    std::atomic<int>& done = slot_[static_cast<std::size_t>(b) % slots_].done;
    done.store(b, std::memory_order_release);
    wake_all(done);
  }

  // Poster row q; `source` holds the colours of the columns the row needs, `runs` room for a
  // row's runs.
  void draw_row(int q, std::uint8_t* out, std::int8_t* source, std::uint8_t* runs) {
    const int s = rmap_[static_cast<std::size_t>(q)];
    if (s < 0) {
      std::fill(out, out + width_, 0);
      return;
    }
    const auto at = static_cast<std::size_t>(s);
    if (s != q && shown_again_[at] && kept_capacity_ > 0) {
      // Row s is drawn (in this band, or once its band is handed on); it was kept if it fitted.
      const int band = s / band_rows_;
      if (band != q / band_rows_ && !wait_emitted(band + 1)) return;
      if (kept_size_[at] > 0) {
        decode_runs(kept_runs_.get() + kept_at_[at], width_, out);
        return;
      }
    }
    colours_(s, first_col_, cols_, source);
    for (const Stretch& t : stretches_) {
      std::uint8_t* to = out + t.first;
      if (t.step == 0) {
        std::fill(to, to + t.count, 0);
      } else if (t.step == 1) {
        pixels_of(source + (t.from - first_col_), t.count, to);
      } else {
        for (int i = 0; i < t.count; ++i) {
          const std::int8_t c = source[t.from - first_col_ - i];
          to[i] = c < 0 ? 0 : static_cast<std::uint8_t>(c & 15);
        }
      }
    }
    if (s == q && shown_again_[at] && kept_capacity_ > 0) keep(s, out, runs);
  }

  // Keeps row s's runs, when they fit in what is left of the kept rows' memory.
  void keep(int s, const std::uint8_t* row, std::uint8_t* runs) {
    const std::size_t size = encode_runs(row, width_, runs);
    std::size_t used = kept_used_.load(std::memory_order_relaxed);
    do {
      if (used + size > kept_capacity_) return;
    } while (!kept_used_.compare_exchange_weak(used, used + size, std::memory_order_relaxed));
    std::memcpy(kept_runs_.get() + used, runs, size);
    kept_at_[static_cast<std::size_t>(s)] = used;
    kept_size_[static_cast<std::size_t>(s)] = size;
  }

  const int width_, height_;
  const int band_rows_;  // rows a band
  const std::vector<int>& cmap_;
  const std::vector<int>& rmap_;
  const RowColours& colours_;
  int first_col_ = 0, cols_ = 0, bands_ = 0;
  std::vector<Stretch> stretches_;  // the column map, stretch by stretch
  // Per poster row: whether a mirrored row shows it again, and where its runs are kept among
  // kept_runs_ and their size (0: not kept). A row's entries are written by the thread that draws
  // it, before its band is handed on, and read by others only after that.
  std::vector<char> shown_again_;
  std::vector<std::size_t> kept_at_, kept_size_;
  std::size_t kept_capacity_ = 0;
  std::unique_ptr<std::uint8_t[]> kept_runs_;  // left uninitialised: what is not used costs nothing
  std::atomic<std::size_t> kept_used_{0};
  std::size_t slots_ = 1;
  std::vector<std::uint8_t> band_;  // slots_ bands of rows, band b in slot b % slots_
  // Per slot, on a line of its own: the band drawn into it last, and the band that may be drawn
  // into it now (the one after the band handed on from it).
  struct alignas(64) Slot {
    std::atomic<int> done, open_to;
  };
  std::vector<Slot> slot_;
  std::fenv_t env_;                          // the drawing thread's rounding and precision
  alignas(64) std::atomic<int> next_{0};     // the next band nobody has taken
  alignas(64) std::atomic<int> emitted_{0};  // bands handed on
  std::atomic<bool> cancelled_{false};
};

// The drawing's steps, as the screen computed them.
struct Steps {
  double delcol, delrow;
};
Steps steps(const ExplorerView& v) {
  return {plane_step(v.xmin, v.xmax, v.maxcol), plane_step(v.ymin, v.ymax, v.maxrow)};
}

// Rows 2 to maxrow / mult; with mirror drawing, row s also at maxrow - s.
Axis explorer_rows(const ExplorerView& v) {
  Axis a{2, v.maxrow / v.mult};
  if (v.mult == 2) a = {2, v.maxrow / 2, v.maxrow - v.maxrow / 2, v.maxrow - 2, v.maxrow};
  return a;
}

// The real parts of the poster's columns.
std::vector<double> column_parts(const ExplorerView& v, const Steps& s, int k, int width) {
  std::vector<double> re(static_cast<std::size_t>(width));
  for (int p = 0; p < width; ++p)
    re[static_cast<std::size_t>(p)] = poster_coordinate(v.xmin, s.delcol, p, k);
  return re;
}

bool draw_explorer_poster(const ExplorerView& v, const Axis& cols, int k, int width, int height,
                          const RowColours& colours, const PosterRows& rows,
                          std::size_t kept_bytes) {
  const std::vector<int> cmap = source_map(cols, k, width);
  const std::vector<int> rmap = source_map(explorer_rows(v), k, height);
  BandedPoster poster(width, height, cmap, rmap, colours, kept_bytes);
  return poster.draw(rows);
}

}  // namespace

PosterDraw mandel_poster(const ExplorerView& v) {
  return mandel_poster_keeping(v, kKeptRowsMemory);
}
PosterDraw cosh_poster(const ExplorerView& v) {
  return cosh_poster_keeping(v, kKeptRowsMemory);
}

PosterDraw mandel_poster_keeping(const ExplorerView& v, std::size_t kept_bytes) {
  return [v, kept_bytes](int k, int width, int height, const PosterRows& rows, std::string& error) {
    const Steps s = steps(v);
    const std::vector<double> re = column_parts(v, s, k, width);
    const RowColours colours = [&](int row, int first, int count, std::int8_t* out) {
      const double im = poster_coordinate(v.ymin, s.delrow, row, k);
      mandel_row_colours(re.data() + first, im, static_cast<std::size_t>(count), 32, out);
    };
    // Columns 2 to maxcol - 2 (the passes run while col < maxcol - 1), never mirrored.
    if (draw_explorer_poster(v, Axis{2, v.maxcol - 2}, k, width, height, colours, rows, kept_bytes))
      return true;
    error = "the poster's rows could not be written";
    return false;
  };
}

PosterDraw cosh_poster_keeping(const ExplorerView& v, std::size_t kept_bytes) {
  return [v, kept_bytes](int k, int width, int height, const PosterRows& rows, std::string& error) {
    const Steps s = steps(v);
    const std::vector<double> re = column_parts(v, s, k, width);
    const RowColours colours = [&](int row, int first, int count, std::int8_t* out) {
      const double im = poster_coordinate(v.ymin, s.delrow, row, k);
      // A few thousand points at a time: a whole row's points and orbits on each thread would be
      // most of a wide poster's memory, and each call's last orbits leave lanes idle.
      constexpr int kPoints = 4096;
      std::vector<std::complex<double>> points(static_cast<std::size_t>(std::min(kPoints, count)));
      std::vector<Iterate> orbits(points.size());
      for (int done = 0; done < count; done += kPoints) {
        const int n = std::min(kPoints, count - done);
        for (int i = 0; i < n; ++i)
          points[static_cast<std::size_t>(i)] = {re[static_cast<std::size_t>(first + done + i)],
                                                 im};
        cosh_points(points.data(), static_cast<std::size_t>(n), 32, orbits.data());
        for (int i = 0; i < n; ++i)
          out[done + i] =
              static_cast<std::int8_t>(cosh_colour(orbits[static_cast<std::size_t>(i)]) & 15);
      }
    };
    // Columns 3 to maxcol / mult; with mirror drawing, column s also at maxcol - s.
    Axis cols{3, v.maxcol / v.mult};
    if (v.mult == 2) cols = {3, v.maxcol / 2, v.maxcol - v.maxcol / 2, v.maxcol - 3, v.maxcol};
    if (draw_explorer_poster(v, cols, k, width, height, colours, rows, kept_bytes)) return true;
    error = "the poster's rows could not be written";
    return false;
  };
}

}  // namespace vf
