// The lanes of the real functions against the one-value functions over many random arguments,
// for every lane width this processor has (make check-real-lanes runs it with 10^8).
//   real_lanes_check [COUNT]
#include <cstdio>
#include <cstdlib>

#include "tests/real_lanes_checks.h"

int main(int argc, char** argv) {
  const long long count = argc > 1 ? std::atoll(argv[1]) : 100000000;
  std::printf("lane widths here:");
  for (int w : vf::test::lane_widths()) std::printf(" %d", w);
  std::printf("\n");
  const auto wrong = vf::test::compare_lanes(count, 20261226);
  for (const auto& m : wrong) std::printf("%s\n", vf::test::describe(m).c_str());
  std::printf("%lld arguments a width, sincos, sinh and cosh, alone and paired: %s\n", count,
              wrong.empty() ? "the same bits" : "DIFFERENT");
  return wrong.empty() ? 0 : 1;
}
