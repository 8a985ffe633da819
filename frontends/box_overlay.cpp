#include "frontends/box_overlay.h"

#include <algorithm>
#include <cstdint>

namespace vf {
namespace {

using wide = std::int64_t;

// A rectangle of output pixels, x0 <= x < x1 and y0 <= y < y1.
struct Rect {
  wide x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
};

Rect intersect(const Rect& a, const Rect& b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

wide ceil_div(wide a, wide b) {
  return a >= 0 ? (a + b - 1) / b : -(-a / b);
}

// The output pixels that show screen pixel `cell` of an axis, where the screen's `cells` pixels
// are shown over `size` output pixels from `origin`: from first_showing up to past_showing. An
// enlarged screen shows each pixel as a block (output pixel p shows cell p * cells / size,
// rounded down); a shrunk one shows in output pixel p the cells from p * cells / size to
// (p + 1) * cells / size, so a cell lies in one pixel. Cells off the screen follow the same rule.
wide first_showing(wide cell, int cells, int origin, int size) {
  if (size >= cells) return origin + ceil_div(cell * size, cells);
  return origin + ceil_div((cell + 1) * size, cells) - 1;
}
wide past_showing(wide cell, int cells, int origin, int size) {
  return origin + ceil_div((cell + 1) * size, cells);
}

// Widens the band [outer_lo, inner_lo) of an axis outward to at least kBoxLineWidth; what would
// leave [lo, hi) goes inward instead. Mirrored for the band [inner_hi, outer_hi).
void widen_low(wide& outer_lo, wide& inner_lo, wide lo) {
  outer_lo -= std::max<wide>(0, kBoxLineWidth - (inner_lo - outer_lo));
  if (outer_lo < lo) {
    inner_lo += lo - outer_lo;
    outer_lo = lo;
  }
}
void widen_high(wide& outer_hi, wide& inner_hi, wide hi) {
  outer_hi += std::max<wide>(0, kBoxLineWidth - (outer_hi - inner_hi));
  if (outer_hi > hi) {
    inner_hi -= outer_hi - hi;
    outer_hi = hi;
  }
}
// A solid span [a, b) widened on both sides to at least kBoxLineWidth, kept within [lo, hi).
void widen_solid(wide& a, wide& b, wide lo, wide hi) {
  const wide need = std::max<wide>(0, kBoxLineWidth - (b - a));
  a -= need - need / 2;
  b += need / 2;
  if (a < lo) b += lo - a, a = lo;
  if (b > hi) a -= b - hi, b = hi;
  a = std::max(a, lo);
}

// Dashes along [lo, hi) of one axis (at least one dash long, kept within [min, max)), each the
// rectangle `make` gives for its span.
template <typename Make>
void dashes(wide lo, wide hi, wide min, wide max, std::vector<Rect>& out, Make make) {
  if (hi - lo < kBoxDash) hi = lo + kBoxDash;
  if (hi > max) lo -= hi - max, hi = max;
  lo = std::max(lo, min);
  for (wide p = lo; p < hi; p += kBoxDash + kBoxDashGap)
    out.push_back(make(p, std::min(p + kBoxDash, hi)));
}

Area area_of(const Rect& r) {
  return {static_cast<int>(r.x0), static_cast<int>(r.y0), static_cast<int>(r.x1 - r.x0),
          static_cast<int>(r.y1 - r.y0)};
}

}  // namespace

std::optional<ScreenBox> box_on_screen(const Place& place) {
  if (place.kind != PlaceKind::zoom_box && place.kind != PlaceKind::after_enter)
    return std::nullopt;
  return ScreenBox{place.box, place.box_thickness};
}

BoxOverlay box_overlay(const ScreenBox& box, int screen_w, int screen_h, const Area& area) {
  BoxOverlay overlay;
  if (screen_w <= 0 || screen_h <= 0 || area.w <= 0 || area.h <= 0) return overlay;
  const Rect shown{area.x, area.y, wide{area.x} + area.w, wide{area.y} + area.h};
  // The output pixels that show screen column c, [x0(c), x1(c)), and row r, [y0(r), y1(r)).
  const auto x0 = [&](wide c) { return first_showing(c, screen_w, area.x, area.w); };
  const auto x1 = [&](wide c) { return past_showing(c, screen_w, area.x, area.w); };
  const auto y0 = [&](wide r) { return first_showing(r, screen_h, area.y, area.h); };
  const auto y1 = [&](wide r) { return past_showing(r, screen_h, area.y, area.h); };

  // The outline's pixels, as rectangle draws them: columns l - h to r + h and rows t - h to
  // b + h, less the inside (when the side bands do not meet).
  const BoxEdges& e = box.edges;
  const wide h = box.thickness / 2;
  const wide l = std::min(e.lpos, e.rpos) - h, r = std::max(e.lpos, e.rpos) + h;
  const wide t = std::min(e.tpos, e.bpos) - h, b = std::max(e.tpos, e.bpos) + h;
  const wide band = 2 * h + 1;  // an edge's width in screen pixels
  const bool hollow = l + band <= r - band && t + band <= b - band;
  const auto on_screen = [&](wide c0, wide r0, wide c1, wide r1) {
    return c0 <= screen_w - 1 && c1 >= 0 && r0 <= screen_h - 1 && r1 >= 0;
  };

  // Every output pixel that shows a pixel of the outline is within `outer` and not `inner`.
  Rect outer{x0(l), y0(t), x1(r), y1(b)};
  Rect inner;
  std::vector<Rect> light;
  if (hollow) {
    inner = {x1(l + band - 1), y1(t + band - 1), x0(r + 1 - band), y0(b + 1 - band)};
    // Each edge on the screen at least kBoxLineWidth wide, widened outward.
    if (on_screen(l, t, l + band - 1, b)) widen_low(outer.x0, inner.x0, shown.x0);
    if (on_screen(r + 1 - band, t, r, b)) widen_high(outer.x1, inner.x1, shown.x1);
    if (on_screen(l, t, r, t + band - 1)) widen_low(outer.y0, inner.y0, shown.y0);
    if (on_screen(l, b + 1 - band, r, b)) widen_high(outer.y1, inner.y1, shown.y1);
  } else if (on_screen(l, t, r, b)) {
    widen_solid(outer.x0, outer.x1, shown.x0, shown.x1);
    widen_solid(outer.y0, outer.y1, shown.y0, shown.y1);
  }
  if (!hollow || inner.empty()) {
    light.push_back(outer);
  } else {
    light.push_back({outer.x0, outer.y0, outer.x1, inner.y0});  // top
    light.push_back({outer.x0, inner.y1, outer.x1, outer.y1});  // bottom
    light.push_back({outer.x0, inner.y0, inner.x0, inner.y1});  // left
    light.push_back({inner.x1, inner.y0, outer.x1, inner.y1});  // right
  }

  // Each side of the screen the box reaches past: dashes along the part of the border it spans.
  const wide across_lo = y0(std::clamp<wide>(t, 0, screen_h - 1));
  const wide across_hi = y1(std::clamp<wide>(b, 0, screen_h - 1));
  const wide along_lo = x0(std::clamp<wide>(l, 0, screen_w - 1));
  const wide along_hi = x1(std::clamp<wide>(r, 0, screen_w - 1));
  if (l < 0)
    dashes(across_lo, across_hi, shown.y0, shown.y1, light, [&](wide y0, wide y1) {
      return Rect{shown.x0, y0, shown.x0 + kBoxLineWidth, y1};
    });
  if (r > screen_w - 1)
    dashes(across_lo, across_hi, shown.y0, shown.y1, light, [&](wide y0, wide y1) {
      return Rect{shown.x1 - kBoxLineWidth, y0, shown.x1, y1};
    });
  if (t < 0)
    dashes(along_lo, along_hi, shown.x0, shown.x1, light, [&](wide x0, wide x1) {
      return Rect{x0, shown.y0, x1, shown.y0 + kBoxLineWidth};
    });
  if (b > screen_h - 1)
    dashes(along_lo, along_hi, shown.x0, shown.x1, light, [&](wide x0, wide x1) {
      return Rect{x0, shown.y1 - kBoxLineWidth, x1, shown.y1};
    });

  // The dark edge: one pixel round every light rectangle, under the light.
  for (const Rect& lit : light) {
    const Rect on = intersect(lit, shown);
    if (on.empty()) continue;
    overlay.light.push_back(area_of(on));
    const Rect edge = intersect({on.x0 - 1, on.y0 - 1, on.x1 + 1, on.y1 + 1}, shown);
    overlay.dark.push_back(area_of(edge));
  }
  return overlay;
}

}  // namespace vf
