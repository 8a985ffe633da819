/*
 * Turns the place the program waits at and the pixels on the screen into the key bytes to type
 * next. At a picture or an open zoom box, dive() fixes a box size, scores each position in reach
 * with a DetailMap built from the screen, picks among the best and spells the way there in cursor
 * keys. go_back() ends a dive and leaves a digit in menu_key_, which keys() types at the next menu
 * wait. zoom_ carries the depth from call to call.
 */
#include "frontends/autopilot.h"

#include <algorithm>
#include <array>

#include "frontends/key_codes.h"

namespace vf {
namespace {

constexpr std::uint8_t kEsc = 27, kEnter = 13, kSpace = 32;
// Boxes within this share of the best detail are as good as the best: the clock chooses.
constexpr long long kEqualPercent = 90;
// Kept clear of the picture's frame, whose edges are not the picture's detail.
constexpr int kMargin = 2;

// SplitMix64's scrambling: the consecutive values of seed_ + steps_ come out far apart, and the
// same seed repeats the same choices.
std::uint64_t mixed(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// Rounds down where plain division cuts toward zero: -7 by 2 gives -4, not -3. dive() passes steps
// of 1 or more, so b is never 0.
int floor_div(int a, int b) {
  return a / b - (a % b != 0 && (a < 0) != (b < 0));
}
int ceil_div(int a, int b) {
  return -floor_div(-a, b);
}

void repeat(std::vector<std::uint8_t>& keys, std::uint8_t scan, int times) {
  for (int i = 0; i < times; ++i) {
    keys.push_back(0);
    keys.push_back(scan);
  }
}

}  // namespace

DetailMap::DetailMap(const std::vector<std::uint8_t>& pixels, int width, int height)
    : width_(width),
      height_(height),
      tables_(17, std::vector<std::int32_t>(static_cast<std::size_t>(width + 1) *
                                            static_cast<std::size_t>(height + 1))) {
  // With too few pixels the size becomes 0, so sum() clamps every box to nothing and dive() finds
  // no detail and goes back.
  if (pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    width_ = height_ = 0;
    return;
  }
  const auto at = [&](int x, int y) {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)] &
           15;
  };
  const std::size_t stride = static_cast<std::size_t>(width) + 1;
  std::array<std::int32_t, 17> row{};
  for (int y = 0; y < height; ++y) {
    row.fill(0);
    for (int x = 0; x < width; ++x) {
      const int c = at(x, y);
      ++row[static_cast<std::size_t>(c)];
      // Each pixel looks only at its right and lower neighbours, so no pair counts twice and
      // nothing past the picture is read.
      row[16] += (x + 1 < width && at(x + 1, y) != c) + (y + 1 < height && at(x, y + 1) != c);
      const std::size_t here =
          static_cast<std::size_t>(y + 1) * stride + static_cast<std::size_t>(x + 1);
      // row[t] is the count so far on this row, and the entry one stride back adds the rows above;
      // row 0 and column 0 of each table stay zero.
      for (std::size_t t = 0; t < 17; ++t) tables_[t][here] = tables_[t][here - stride] + row[t];
    }
  }
}

long long DetailMap::sum(int t, const BoxEdges& box) const {
  const int l = std::clamp<int>(box.lpos, 0, width_), r = std::clamp<int>(box.rpos + 1, 0, width_);
  const int top = std::clamp<int>(box.tpos, 0, height_),
            b = std::clamp<int>(box.bpos + 1, 0, height_);
  if (l >= r || top >= b) return 0;
  const std::vector<std::int32_t>& s = tables_[static_cast<std::size_t>(t)];
  const std::size_t stride = static_cast<std::size_t>(width_) + 1;
  const auto at = [&](int x, int y) {
    return static_cast<long long>(
        s[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)]);
  };
  return at(r, b) - at(l, b) - at(r, top) + at(l, top);
}

int DetailMap::colours(const BoxEdges& box) const {
  int n = 0;
  for (int t = 0; t < 16; ++t) n += sum(t, box) > 0;
  return n;
}

long long DetailMap::changes(const BoxEdges& box) const {
  return sum(16, box);
}

std::vector<std::uint8_t> Autopilot::keys(const Place& place,
                                          const std::vector<std::uint8_t>& pixels, int width,
                                          int height) {
  switch (place.kind) {
    case PlaceKind::menu: {
      // menu_key_ is set only by go_back(), so a menu met before any dive has ended gets no key;
      // clearing it keeps the digit from being typed twice.
      if (menu_key_ == 0) return {};
      const std::uint8_t key = menu_key_;
      menu_key_ = 0;
      zoom_ = 1;
      ++dives_;
      return {key};
    }
    case PlaceKind::explorer_picture:
    case PlaceKind::zoom_box:
      // Tested before the step is taken: at 2^40 a step of four just reaches the limit and still
      // goes ahead, while beyond that Esc follows.
      if (zoom_ * kZoomPerStep > kDeepestZoom) return go_back(place);
      return dive(place, pixels, width, height);
    case PlaceKind::after_enter:
      return {kSpace};
    case PlaceKind::show_picture:
    case PlaceKind::show_ended:
    case PlaceKind::name_entry:
      return {};
  }
  return {};
}

std::vector<std::uint8_t> Autopilot::go_back(const Place& place) {
  menu_key_ = place.routine == "cosh1" ? '3' : '2';
  return {kEsc};
}

std::vector<std::uint8_t> Autopilot::dive(const Place& place,
                                          const std::vector<std::uint8_t>& pixels, int width,
                                          int height) {
  const int sx = std::max<int>(1, place.step_x), sy = std::max<int>(1, place.step_y);
  const BoxEdges& from = place.box;
  const int from_w = from.rpos - from.lpos, from_h = from.bpos - from.tpos;
  // PgDn takes a step off every side: the box nearest a kZoomPerStep-th of the picture's width.
  const int wanted_w = place.maxcol / kZoomPerStep;
  // Adding sx rounds to the nearest count: from 160 wide towards 79 with sx 4, 85 / 8 gives 10
  // steps and a box 80 wide. The upper bound keeps both sides of a non-empty box at least 1, and a
  // box already small enough keeps its size.
  const int shrinks =
      std::clamp((from_w - wanted_w + sx) / (2 * sx), 0,
                 std::max(0, std::min((from_w - 1) / (2 * sx), (from_h - 1) / (2 * sy))));
  const int box_w = from_w - 2 * sx * shrinks, box_h = from_h - 2 * sy * shrinks;
  const int l0 = from.lpos + sx * shrinks, t0 = from.tpos + sy * shrinks;
  if (box_w <= 0 || box_h <= 0) return go_back(place);

  // Every place the cursor keys can put that box within the picture.
  const DetailMap map(pixels, width, height);
  struct Candidate {
    int across, down;
    long long detail;
    int colours;
  };
  std::vector<Candidate> candidates;
  long long best = 0;
  const int lowest_l = kMargin, highest_l = place.maxcol - kMargin - box_w;
  const int lowest_t = kMargin, highest_t = place.maxrow - kMargin - box_h;
  for (int a = ceil_div(lowest_l - l0, sx); a <= floor_div(highest_l - l0, sx); ++a) {
    for (int d = ceil_div(lowest_t - t0, sy); d <= floor_div(highest_t - t0, sy); ++d) {
      const int l = l0 + a * sx, t = t0 + d * sy;
      const BoxEdges box{static_cast<std::int16_t>(l), static_cast<std::int16_t>(t),
                         static_cast<std::int16_t>(l + box_w),
                         static_cast<std::int16_t>(t + box_h)};
      const int colours = map.colours(box);
      const long long detail = colours * map.changes(box);
      best = std::max(best, detail);
      candidates.push_back({a, d, detail, colours});
    }
  }
  if (best == 0) return go_back(place);  // nothing left to see
  std::vector<Candidate> equals;
  for (const Candidate& c : candidates)
    if (c.detail * 100 >= best * kEqualPercent) equals.push_back(c);
  // equals holds at least the best box itself, so the remainder is never taken by zero.
  const Candidate& chosen = equals[mixed(seed_ + steps_++) % equals.size()];
  if (chosen.colours < kFewestColours) return go_back(place);

  std::vector<std::uint8_t> keys;
  // PgDn comes first because across and down were counted from the already shrunk box.
  repeat(keys, kScanPgDn, shrinks);
  repeat(keys, chosen.across < 0 ? kScanLeft : kScanRight, std::abs(chosen.across));
  repeat(keys, chosen.down < 0 ? kScanUp : kScanDown, std::abs(chosen.down));
  // Over a finished picture the first code only opens the box: one that moves nothing.
  if (place.kind == PlaceKind::explorer_picture && keys.empty()) keys.push_back(kSpace);
  keys.push_back(kEnter);
  zoom_ *= static_cast<double>(place.maxcol) / box_w;
  return keys;
}

}  // namespace vf
