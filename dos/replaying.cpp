#include "dos/replaying.h"

#include <atomic>

namespace vf {
namespace {
// Read by the window's thread as well as the program's.
std::atomic<int> depth{0};
}  // namespace

bool replaying() {
  return depth.load(std::memory_order_relaxed) > 0;
}

ReplayScope::ReplayScope() {
  depth.fetch_add(1, std::memory_order_relaxed);
}

ReplayScope::~ReplayScope() {
  depth.fetch_sub(1, std::memory_order_relaxed);
}

}  // namespace vf
