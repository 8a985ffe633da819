#include "platform/clock.h"

#include <ctime>

namespace vf {
namespace {
std::optional<std::int64_t> fixed;
}

void set_fixed_clock(std::optional<std::int64_t> seconds) {
  fixed = seconds;
}

std::int64_t calendar_seconds() {
  return fixed ? *fixed : static_cast<std::int64_t>(std::time(nullptr));
}

}  // namespace vf
