// Digests of the real functions' results (one-value and lanes) over random arguments in a few
// ranges and over random bit patterns: one line a range and function. Built for the native
// program and for the page (tests/web/page_test.sh runs both and compares their lines), so that
// the page's real functions are shown to give the native program's bits.
//   real_digest [COUNT]   (arguments a range; default 200000)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dos/real_functions.h"

namespace {

// splitmix64: integers only, so that every platform draws the same arguments.
struct Draw {
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double between(double lo, double hi) { return lo + (hi - lo) * ((next() >> 11) * 0x1p-53); }
  double any_bits() {
    const std::uint64_t u = next();
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
  }
};

// FNV-1a over the results' bits, every NaN counted as one.
struct Digest {
  std::uint64_t h = 1469598103934665603ull;
  void add(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    if (v != v) b = 0x7ff8000000000000ull;
    h = (h ^ b) * 1099511628211ull;
  }
};

}  // namespace

int main(int argc, char** argv) {
  const long count = argc > 1 ? std::atol(argv[1]) : 200000;
  struct Range {
    double lo, hi;
    bool any_bits;  // every other argument a random bit pattern (NaNs, infinities, huge, tiny)
  };
  const Range ranges[] = {{-30, 30, false},
                          {-710, 710, false},
                          {-1e-3, 1e-3, false},
                          {-1e6, 1e6, false},
                          {-1e15, 1e15, true}};
  const char* const names[] = {
      "sin",        "cos",        "tan",        "exp",         "expm1",      "sinh",
      "cosh",       "sincos.sin", "sincos.cos", "lanes.sin",   "lanes.cos",  "lanes.sinh",
      "lanes.cosh", "paired.sin", "paired.cos", "paired.sinh", "paired.cosh"};
  constexpr int kFunctions = sizeof names / sizeof names[0];
  constexpr int n = vf::real::kLanes;
  Draw draw;
  int r = 0;
  for (const Range& range : ranges) {
    Digest d[kFunctions];
    double x[n], last[n] = {}, s[n], c[n], sh[n], ch[n];
    vf::real::PairedLanes paired;
    for (long i = 0; i < count; ++i) {
      const int k = static_cast<int>(i % n);
      x[k] = range.any_bits && (i & 1) ? draw.any_bits() : draw.between(range.lo, range.hi);
      const vf::real::SinCos sc = vf::real::sincos(x[k]);
      const double one[] = {vf::real::sin(x[k]),
                            vf::real::cos(x[k]),
                            vf::real::tan(x[k]),
                            vf::real::exp(x[k]),
                            vf::real::expm1(x[k]),
                            vf::real::sinh(x[k]),
                            vf::real::cosh(x[k]),
                            sc.sin,
                            sc.cos};
      for (int f = 0; f < 9; ++f) d[f].add(one[f]);
      if (k == n - 1) {
        vf::real::sincos_lanes(x, s, c);
        vf::real::sinh_lanes(x, sh);
        vf::real::cosh_lanes(x, ch);
        for (int j = 0; j < n; ++j) {
          d[9].add(s[j]);
          d[10].add(c[j]);
          d[11].add(sh[j]);
          d[12].add(ch[j]);
        }
        // The paired call with this batch and the one before, in both orders.
        vf::real::paired_lanes(x, last, last, x, paired);
        for (int h = 0; h < 2; ++h)
          for (int j = 0; j < n; ++j) {
            d[13].add(paired.sin[h][j]);
            d[14].add(paired.cos[h][j]);
            d[15].add(paired.sinh[h][j]);
            d[16].add(paired.cosh[h][j]);
          }
        std::memcpy(last, x, sizeof last);
      }
    }
    for (int f = 0; f < kFunctions; ++f)
      std::printf("range %d %-10s %016llx\n", r, names[f], static_cast<unsigned long long>(d[f].h));
    ++r;
  }
}
