#include "explorers/explorer_poster.h"

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <complex>
#include <thread>
#include <vector>

#include "dos/end_request.h"
#include "explorers/cosh_orbits.h"
#include "explorers/explorers.h"
#include "explorers/pixel_pool.h"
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

// The point of poster pixel (p, q): the screen's (xmin + col * delcol) + i (ymin + row * delrow)
// with col = p / k and row = q / k, each part in extended precision and rounded to double.
// For k = 1 it is the screen's own point; for k a power of two, p = k * col gives it exactly.
std::complex<double> poster_point(double xmin, double delcol, int p, double ymin, double delrow,
                                  int q, int k) {
  const auto re = static_cast<double>(xmin + static_cast<long double>(p) * delcol / k);
  const auto im = static_cast<double>(ymin + static_cast<long double>(q) * delrow / k);
  return {re, im};
}

// The colours of one poster column's source column at the given source rows.
using ColumnColours = std::function<void(int col, const std::vector<int>& rows, std::uint8_t* out)>;

// Draws a poster: every source column once (on all cores), its colours written to the poster
// columns that show it.
bool draw_explorer_poster(const ExplorerView& v, const Axis& cols, const Axis& rows,
                          const ColumnColours& colours, int k, std::vector<std::uint8_t>& pixels) {
  const int width = (v.maxcol + 1) * k, height = (v.maxrow + 21) * k;
  const std::vector<int> cmap = source_map(cols, k, width), rmap = source_map(rows, k, height);
  std::vector<int> src_rows;  // the source rows, each once, and each poster row's place among them
  for (int r : rmap)
    if (r >= 0) src_rows.push_back(r);
  std::sort(src_rows.begin(), src_rows.end());
  src_rows.erase(std::unique(src_rows.begin(), src_rows.end()), src_rows.end());
  std::vector<int> row_at(rmap.size(), -1);
  for (std::size_t q = 0; q < rmap.size(); ++q)
    if (rmap[q] >= 0)
      row_at[q] = static_cast<int>(std::lower_bound(src_rows.begin(), src_rows.end(), rmap[q]) -
                                   src_rows.begin());
  std::vector<std::pair<int, int>> by_source;  // (source column, poster column)
  for (int p = 0; p < width; ++p)
    if (cmap[static_cast<std::size_t>(p)] >= 0)
      by_source.emplace_back(cmap[static_cast<std::size_t>(p)], p);
  std::sort(by_source.begin(), by_source.end());
  std::vector<std::size_t> starts;  // where each source column's run begins in by_source
  for (std::size_t i = 0; i < by_source.size(); ++i)
    if (i == 0 || by_source[i].first != by_source[i - 1].first) starts.push_back(i);
  starts.push_back(by_source.size());
  const std::size_t jobs = starts.size() - 1;

  std::atomic<std::size_t> next{0}, done{0};
  std::fenv_t env;
  std::fegetenv(&env);
  const auto work = [&](bool reporting) {
    std::fesetenv(&env);  // the drawing thread's rounding and precision
    std::vector<std::uint8_t> column(src_rows.size());
    int shown = -1;
    // A signal abandons the poster.
    for (std::size_t j; end_signal() == 0 && (j = next.fetch_add(1)) < jobs;) {
      colours(by_source[starts[j]].first, src_rows, column.data());
      for (std::size_t i = starts[j]; i < starts[j + 1]; ++i) {
        const auto p = static_cast<std::size_t>(by_source[i].second);
        for (std::size_t q = 0; q < row_at.size(); ++q)
          if (row_at[q] >= 0)
            pixels[q * static_cast<std::size_t>(width) + p] =
                column[static_cast<std::size_t>(row_at[q])];
      }
      const std::size_t finished = done.fetch_add(1) + 1;
      const int percent = static_cast<int>(finished * 100 / jobs);
      if (reporting && percent != shown) {
        poster_progress(percent);
        shown = percent;
      }
    }
  };
  std::vector<std::thread> helpers;
  const int threads =
      std::min<int>(explorer_threads(), static_cast<int>(std::max<std::size_t>(jobs, 1)));
  for (int t = 1; t < threads; ++t) helpers.emplace_back(work, false);
  work(true);
  for (std::thread& t : helpers) t.join();
  if (end_signal() != 0) return false;
  poster_progress(100);
  return true;
}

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

}  // namespace

PosterDraw mandel_poster(const ExplorerView& v) {
  return [v](int k, std::vector<std::uint8_t>& pixels, std::string&) {
    const Steps s = steps(v);
    const auto colours = [&](int col, const std::vector<int>& rows, std::uint8_t* out) {
      for (std::size_t r = 0; r < rows.size(); ++r) {
        const Iterate it =
            mandel_point(poster_point(v.xmin, s.delcol, col, v.ymin, s.delrow, rows[r], k), 32);
        const int m = mandel_colour(it);
        out[r] = static_cast<std::uint8_t>(m < 0 ? 0 : m & 15);
      }
    };
    // Columns 2 to maxcol - 2 (the passes run while col < maxcol - 1), never mirrored.
    return draw_explorer_poster(v, Axis{2, v.maxcol - 2}, explorer_rows(v), colours, k, pixels);
  };
}

PosterDraw cosh_poster(const ExplorerView& v) {
  return [v](int k, std::vector<std::uint8_t>& pixels, std::string&) {
    const Steps s = steps(v);
    const auto colours = [&](int col, const std::vector<int>& rows, std::uint8_t* out) {
      std::vector<std::complex<double>> points(rows.size());
      std::vector<Iterate> orbits(rows.size());
      for (std::size_t r = 0; r < rows.size(); ++r)
        points[r] = poster_point(v.xmin, s.delcol, col, v.ymin, s.delrow, rows[r], k);
      cosh_points(points.data(), points.size(), 32, orbits.data());
      for (std::size_t r = 0; r < rows.size(); ++r)
        out[r] = static_cast<std::uint8_t>(cosh_colour(orbits[r]) & 15);
    };
    // Columns 3 to maxcol / mult; with mirror drawing, column s also at maxcol - s.
    Axis cols{3, v.maxcol / v.mult};
    if (v.mult == 2) cols = {3, v.maxcol / 2, v.maxcol - v.maxcol / 2, v.maxcol - 3, v.maxcol};
    return draw_explorer_poster(v, cols, explorer_rows(v), colours, k, pixels);
  };
}

}  // namespace vf
