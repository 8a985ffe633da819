#include "frontends/mouse_zoom.h"

#include <algorithm>
#include <cstdlib>

namespace vf {
namespace {

// Scan codes of the keys the mouse types.
constexpr std::uint8_t kUp = 72, kDown = 80, kLeft = 75, kRight = 77, kPgUp = 73, kPgDn = 81;
constexpr std::uint8_t kEnter = 13, kSpace = 32;
// A press that moves less than this many screen pixels on both axes is a click.
constexpr int kDragThreshold = 3;

// The integer nearest to n / d (d > 0); a half goes toward zero.
long long nearest(long long n, long long d) {
  const long long a = std::llabs(n);
  long long q = a / d;
  if (2 * (a % d) > d) ++q;
  return n < 0 ? -q : q;
}

// The smallest integer at least n / d (d > 0).
long long ceiling(long long n, long long d) {
  return n >= 0 ? (n + d - 1) / d : -((-n) / d);
}

bool has_box(const Place& place) {
  return (place.kind == PlaceKind::explorer_picture || place.kind == PlaceKind::zoom_box) &&
         place.step_x > 0 && place.step_y > 0;
}

void press_keys(std::vector<std::uint8_t>& keys, int count, std::uint8_t plus, std::uint8_t minus) {
  for (int i = 0; i < std::abs(count); ++i) {
    keys.push_back(0);
    keys.push_back(count > 0 ? plus : minus);
  }
}

}  // namespace

BoxMoves nearest_moves(const BoxEdges& from, int step_x, int step_y, const BoxEdges& wanted) {
  // With u moves across, v down and g grows the edges are l + sx(u - g), r + sx(u + g),
  // t + sy(v - g), b + sy(v + g). Their squared distances to the wanted edges add up to
  //   2sx²u² + 2sx(A + B)u + 2sy²v² + 2sy(C + D)v + 2(sx² + sy²)g² + 2(sx(B - A) + sy(D - C))g
  // plus a constant, where A..D are the edges' distances l - L, r - R, t - T, b - B: u, v and g
  // stand in separate terms, each a parabola, so each is the integer nearest its vertex.
  const long long sx = step_x, sy = step_y;
  const long long a = from.lpos - wanted.lpos, b = from.rpos - wanted.rpos;
  const long long c = from.tpos - wanted.tpos, d = from.bpos - wanted.bpos;
  BoxMoves moves;
  moves.across = static_cast<int>(nearest(-(a + b), 2 * sx));
  moves.down = static_cast<int>(nearest(-(c + d), 2 * sy));
  long long grow = nearest(-(sx * (b - a) + sy * (d - c)), 2 * (sx * sx + sy * sy));
  // Not narrower or lower than one step: a box shrunk to nothing would give an empty or
  // mirrored region. (Clamping a parabola's argument keeps it the nearest within the bounds.)
  const long long width = from.rpos - from.lpos, height = from.bpos - from.tpos;
  const long long least = std::max(ceiling(sx - width, 2 * sx), ceiling(sy - height, 2 * sy));
  moves.grow = static_cast<int>(std::max(grow, least));
  return moves;
}

BoxEdges moved_box(const BoxEdges& from, int step_x, int step_y, const BoxMoves& m) {
  const auto edge = [](int v) { return static_cast<std::int16_t>(v); };
  return {
      edge(from.lpos + step_x * (m.across - m.grow)), edge(from.tpos + step_y * (m.down - m.grow)),
      edge(from.rpos + step_x * (m.across + m.grow)), edge(from.bpos + step_y * (m.down + m.grow))};
}

BoxEdges framed(const Place& place, int x0, int y0, int x1, int y1) {
  const auto across = [&](int v) {
    return static_cast<std::int16_t>(std::clamp<int>(v, 0, place.maxcol));
  };
  const auto down = [&](int v) {
    return static_cast<std::int16_t>(std::clamp<int>(v, 0, place.maxrow));
  };
  return {across(std::min(x0, x1)), down(std::min(y0, y1)), across(std::max(x0, x1)),
          down(std::max(y0, y1))};
}

std::vector<std::uint8_t> drag_keys(const Place& place, const BoxEdges& dragged) {
  std::vector<std::uint8_t> keys;
  if (!has_box(place)) return keys;
  const BoxMoves m = nearest_moves(place.box, place.step_x, place.step_y, dragged);
  // The size first, then the place; every key is an extended one, whose 0 opens a closed box.
  press_keys(keys, m.grow, kPgUp, kPgDn);
  press_keys(keys, m.across, kRight, kLeft);
  press_keys(keys, m.down, kDown, kUp);
  if (keys.empty() && place.kind == PlaceKind::explorer_picture) keys.push_back(kSpace);
  return keys;
}

std::optional<BoxEdges> drag_result(const Place& place, const BoxEdges& dragged) {
  if (!has_box(place)) return std::nullopt;
  return moved_box(place.box, place.step_x, place.step_y,
                   nearest_moves(place.box, place.step_x, place.step_y, dragged));
}

std::vector<std::uint8_t> click_keys(const Place& place, int x, int y) {
  if (place.kind == PlaceKind::after_enter) return {kSpace};
  if (place.kind != PlaceKind::zoom_box) return {};
  const BoxEdges& b = place.box;
  const bool inside = x >= std::min(b.lpos, b.rpos) && x <= std::max(b.lpos, b.rpos) &&
                      y >= std::min(b.tpos, b.bpos) && y <= std::max(b.tpos, b.bpos);
  if (inside) return {kEnter};
  return {};
}

std::vector<std::uint8_t> wheel_keys(const Place& place, int notches) {
  std::vector<std::uint8_t> keys;
  if (has_box(place)) press_keys(keys, notches, kPgDn, kPgUp);
  return keys;
}

bool MouseZoom::press(const Place& place, int x, int y) {
  const bool over_picture = x >= 0 && y >= 0 && x <= place.maxcol && y <= place.maxrow;
  pressed_ = over_picture && (has_box(place) || place.kind == PlaceKind::after_enter);
  x0_ = x_ = x;
  y0_ = y_ = y;
  return pressed_;
}

void MouseZoom::motion(int x, int y) {
  x_ = x;
  y_ = y;
}

bool MouseZoom::dragging() const {
  return pressed_ && (std::abs(x_ - x0_) >= kDragThreshold || std::abs(y_ - y0_) >= kDragThreshold);
}

Gesture MouseZoom::release(const Place& place, int x, int y) {
  motion(x, y);
  Gesture g;
  if (!pressed_) return g;
  const bool drag = dragging();
  pressed_ = false;
  if (drag) {
    g.kind = Gesture::Kind::drag;
    g.framed = framed(place, x0_, y0_, x_, y_);
  } else {
    g.kind = Gesture::Kind::click;
    g.x = x0_;
    g.y = y0_;
  }
  return g;
}

std::vector<std::uint8_t> gesture_keys(const Place& place, const Gesture& g) {
  switch (g.kind) {
    case Gesture::Kind::drag:
      return drag_keys(place, g.framed);
    case Gesture::Kind::click:
      return click_keys(place, g.x, g.y);
    case Gesture::Kind::wheel:
      return wheel_keys(place, g.notches);
    case Gesture::Kind::none:
      break;
  }
  return {};
}

void GestureKeys::add(const Gesture& gesture) {
  if (gesture.kind != Gesture::Kind::none) gestures_.push_back(gesture);
}

std::vector<std::uint8_t> GestureKeys::next(const Place& place, std::size_t room) {
  while (codes_.empty() && !gestures_.empty()) {
    const std::vector<std::uint8_t> keys = gesture_keys(place, gestures_.front());
    gestures_.pop_front();
    codes_.assign(keys.begin(), keys.end());
  }
  return take_whole_keys(codes_, room);
}

std::vector<std::uint8_t> take_whole_keys(std::deque<std::uint8_t>& codes, std::size_t room) {
  std::size_t n = 0;
  while (n < codes.size()) {
    const std::size_t key = codes[n] == 0 ? 2 : 1;
    if (n + key > room) break;
    n += key;
  }
  const auto end = codes.begin() + static_cast<std::ptrdiff_t>(n);
  std::vector<std::uint8_t> out(codes.begin(), end);
  codes.erase(codes.begin(), end);
  return out;
}

std::optional<BoxEdges> MouseZoom::preview(const Place& place) const {
  if (!dragging()) return std::nullopt;
  return drag_result(place, framed(place, x0_, y0_, x_, y_));
}

}  // namespace vf
