// Posters of the two explorers: the region of the picture on the screen computed again at k
// times the resolution, with the same colours, the same plot test and the same mirror drawing,
// on every core. Poster pixel (P, Q) stands for the point of screen pixel (P / k, Q / k) in
// exact fractions, so at k = 1 the poster is the screen's picture without its frame, help line
// or zoom box, and at k = 4 every 4th pixel is the point of a screen pixel.
#pragma once

#include <cstddef>
#include <cstdint>

#include "keep/poster.h"

namespace vf {

// The region (xmin, xmax, ymin, ymax) as drawn on a screen of maxcol x maxrow steps, with mirror
// drawing when mult is 2.
struct ExplorerView {
  double xmin, xmax, ymin, ymax;
  std::int16_t maxcol, maxrow, mult;
};

// The memory a poster keeps at most for the rows that its mirrored rows show again (kept as runs
// of one colour; rows beyond it are computed again for their mirror images).
inline constexpr std::size_t kKeptRowsMemory = 16u << 20;

// Each holds a copy of the view: it needs nothing of the screen (PosterNeeds::nothing).
PosterDraw mandel_poster(const ExplorerView& view);
PosterDraw cosh_poster(const ExplorerView& view);
// The same keeping at most kept_bytes for the rows shown again.
PosterDraw mandel_poster_keeping(const ExplorerView& view, std::size_t kept_bytes);
PosterDraw cosh_poster_keeping(const ExplorerView& view, std::size_t kept_bytes);

}  // namespace vf
