// Sixteen orbits of z -> cosh(z + c) / tan(z - c) + c side by side, in two sets of eight.
//
// One step of the one-point iteration (cosh_step) is a complex cosh (a sincos, a cosh and a
// sinh), a complex tan (a sincos, a sinh and a cosh) and a complex division: six real calls and
// some twenty arithmetic operations, nine of them divisions. Here each real call is made for
// a set's eight orbits at once by the real functions' lanes, which give the one-value bits, and
// the arithmetic runs on the eight orbits as vectors. Each operation is the one cosh_step performs,
// in its order and precision, in the ranges where cosh_step takes its ordinary path; a step with
// a part outside them (huge, not finite) is made by cosh_step itself.
//
// Two more savings, both exact:
// - |z| >= 10.5 is decided without the square root when the sum of squares is plainly above
//   110.25 or below 110 (the rounded square root is monotone and sqrt(110.25) is 10.5).
// - An orbit whose iterate repeats one of the four before it, bit for bit, is periodic from
//   there: the step is a function of the iterate alone, and none of the repeating iterates
//   escaped. Its count goes to the limit and its last iterate is known without computing it.
#include "explorers/cosh_orbits.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "dos/numeric.h"
#include "dos/real_functions.h"
#include "explorers/cosh_map.h"

// The vectors are wider than the baseline's registers: the compilers note that passing them by
// value would change the calling convention, which does not matter for these functions of this
// file alone, all inlined.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace vf {
namespace {

using C = std::complex<double>;

// The orbits run in sets of the real functions' lanes (eight). A step of one set is a single
// chain of dependent operations (three divisions deep); two sets let the processor work on one
// while the other waits.
constexpr int kSet = real::kLanes, kSets = 2, kLanes = kSets * kSet;

// The orbits in flight: lane l iterates points[point[l]] (kIdle: no point, the lane idles);
// when an orbit ends its lane takes the next point.
constexpr std::size_t kIdle = static_cast<std::size_t>(-1);
// The iterates of the last steps, of every lane, by step: the new ones and the four before.
constexpr int kPast = 4, kRing = 8;
const double kNoIterate = double_from_bits(0x7ff4000000000badULL);
struct Lanes {
  const C* points;
  std::size_t n, next;
  std::int16_t limit;
  Iterate* out;
  int live;
  std::int64_t steps;  // the steps made so far: the ring's row of the newest iterates
  alignas(64) double zr[kLanes], zi[kLanes], cr[kLanes], ci[kLanes];
  alignas(64) std::int64_t count[kLanes];
  alignas(64) std::int64_t active[kLanes];  // -1 for a lane with a point, 0 for an idle one
  alignas(64) double ring_re[kRing][kLanes], ring_im[kRing][kLanes];
  std::size_t point[kLanes];
};

[[gnu::always_inline]] inline void take_next(Lanes& o, int l) {
  if (o.next < o.n) {
    o.point[l] = o.next;
    o.cr[l] = o.points[o.next].real();
    o.ci[l] = o.points[o.next].imag();
    o.active[l] = -1;
    ++o.next;
    ++o.live;
  } else {
    o.point[l] = kIdle;
    o.cr[l] = o.ci[l] = 0.5;  // keeps the idle lane's calls cheap
    o.active[l] = 0;
  }
  o.zr[l] = o.zi[l] = 0.0;
  o.count[l] = 0;
  // The lane's past iterates are those of its new orbit only: the rows of the old one are marked
  // with a signalling NaN, which no operation returns, so that no new iterate repeats them.
  for (int r = 0; r < kRing; ++r) o.ring_re[r][l] = o.ring_im[r][l] = kNoIterate;
}

// The arguments a = z + c and b = z - c of every lane, and their real functions by set: the
// sine and cosine of im a (circular 0) and re b (circular 1), the hyperbolic sine and cosine of
// re a (hyperbolic 0) and im b (hyperbolic 1).
struct Calls {
  alignas(64) double ar[kLanes], ai[kLanes], br[kLanes], bi[kLanes];
  real::PairedLanes set[kSets];
};

// The iteration compiled for each instruction set that the real functions' lanes may use, with
// vectors of its registers' width: eight lanes with AVX-512, four with AVX, two with SSE2 and
// Advanced SIMD.
#if defined(__x86_64__) || defined(__i386__)
namespace avx512 {
#define VF_LANE_TARGET __attribute__((target("avx512f,avx512dq")))
#define VF_LANE_WIDTH 8
#define VF_LANE_INTEGER_COMPARES 1
#include "explorers/cosh_orbits_lanes.h"
#undef VF_LANE_TARGET
#undef VF_LANE_WIDTH
#undef VF_LANE_INTEGER_COMPARES
}  // namespace avx512
namespace avx {
#define VF_LANE_TARGET __attribute__((target("avx")))
#define VF_LANE_WIDTH 4
#define VF_LANE_INTEGER_COMPARES 0
#include "explorers/cosh_orbits_lanes.h"
#undef VF_LANE_TARGET
#undef VF_LANE_WIDTH
#undef VF_LANE_INTEGER_COMPARES
}  // namespace avx
#endif
namespace baseline {
#define VF_LANE_TARGET
#define VF_LANE_WIDTH 2
#define VF_LANE_INTEGER_COMPARES 0
#include "explorers/cosh_orbits_lanes.h"
#undef VF_LANE_TARGET
#undef VF_LANE_WIDTH
#undef VF_LANE_INTEGER_COMPARES
}  // namespace baseline

void iterate(Lanes& o) {
#if defined(__x86_64__) || defined(__i386__)
  static const bool dq = __builtin_cpu_supports("avx512dq");
  if (real::lane_width() == 8 && dq) return avx512::iterate(o);
  if (real::lane_width() >= 4) return avx::iterate(o);
#endif
  baseline::iterate(o);
}

void run_orbits(const C* c, std::size_t n, std::int16_t limit, Iterate* out) {
  Lanes o;
  o.points = c;
  o.n = n;
  o.next = 0;
  o.limit = limit;
  o.out = out;
  o.live = 0;
  o.steps = kRing;  // rows (steps - p) % kRing stay non-negative
  for (int l = 0; l < kLanes; ++l) take_next(o, l);
  iterate(o);
}

}  // namespace

void cosh_points(const C* c, std::size_t n, std::int16_t maxiteration, Iterate* out) {
  run_orbits(c, n, maxiteration, out);
}

}  // namespace vf
