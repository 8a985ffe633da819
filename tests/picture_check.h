// Looking at a test screen: the positions of the pixels of chosen colours and the box they span.
#pragma once

#include <algorithm>
#include <climits>
#include <set>
#include <utility>

#include "tests/harness.h"

namespace vf::test {

// (column, row) of every pixel whose colour number satisfies keep(colour).
template <class Keep>
std::set<std::pair<int, int>> pixels_where(const Outcome& o, Keep keep) {
  std::set<std::pair<int, int>> s;
  for (int y = 0; y < o.height; ++y)
    for (int x = 0; x < o.width; ++x)
      if (keep(o.pixel(x, y))) s.insert({x, y});
  return s;
}

// The smallest box holding the positions: leftmost and rightmost column, top and bottom row.
struct Extent {
  int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
};

inline Extent extent(const std::set<std::pair<int, int>>& positions) {
  Extent e;
  for (const auto& [x, y] : positions) {
    e.left = std::min(e.left, x);
    e.right = std::max(e.right, x);
    e.top = std::min(e.top, y);
    e.bottom = std::max(e.bottom, y);
  }
  return e;
}

}  // namespace vf::test
