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

// The orbits run in sets of the real functions' lanes, one vector each. A step of one set is a
// single chain of dependent operations (three divisions deep); two sets let the processor work
// on one while the other waits.
constexpr int kSet = real::kLanes, kSets = 2, kLanes = kSets * kSet;
using Vec = double __attribute__((vector_size(kSet * sizeof(double))));
using Mask = std::int64_t __attribute__((vector_size(kSet * sizeof(double))));

[[gnu::always_inline]] inline Vec load(const double* p) {
  Vec r;
  std::memcpy(&r, p, sizeof r);
  return r;
}
[[gnu::always_inline]] inline void store(double* p, Vec v) {
  std::memcpy(p, &v, sizeof v);
}
[[gnu::always_inline]] inline Vec splat(double v) {
  return Vec{} + v;
}
// |x| by clearing the sign bits (one instruction, where a comparison and a choice take several).
// Magnitudes are only compared (one after scaling), so a NaN's sign, which this clears too,
// never shows.
[[gnu::always_inline]] inline Vec magnitude(Vec x) {
  Mask bits;
  std::memcpy(&bits, &x, sizeof bits);
  bits &= INT64_MAX;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// The bounds of complex_cosh's and complex_tan's ordinary paths: cosh and sinh of the real part
// of z + c up to exp's whole limit, of the imaginary part of z - c up to half of it.
constexpr double kExpLimit = 709, kHalfExpLimit = 354;

// The complex division (a + ib) / (c + id) as complex_quotient computes it when no scaling is
// needed: by the ratio of the smaller part of the divisor to the larger. `usual`
// tells the lanes where that is so.
[[gnu::always_inline]] inline void divide(Vec a, Vec b, Vec c, Vec d, Vec& x, Vec& y, Mask& usual) {
  const Mask d_larger = magnitude(c) < magnitude(d);
  const Vec small = d_larger ? c : d;
  const Vec large = d_larger ? d : c;
  const Vec ratio = small / large;
  const Vec denom = small * ratio + large;
  x = ((d_larger ? a : b) * ratio + (d_larger ? b : a)) / denom;
  y = ((d_larger ? b * ratio : b) - (d_larger ? a : a * ratio)) / denom;
  const Vec big = magnitude(large), ma = magnitude(a), mb = magnitude(b);
  usual = (big >= 0x1p-50) & (big <= 0x1p500) & (ma >= DBL_MIN) & (ma <= 0x1p500) &
          (mb >= DBL_MIN) & (mb <= 0x1p500) & (magnitude(ratio) > DBL_MIN);
}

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

[[gnu::always_inline]] inline Mask load_mask(const std::int64_t* p) {
  Mask r;
  std::memcpy(&r, p, sizeof r);
  return r;
}
[[gnu::always_inline]] inline Mask bits_of(Vec v) {
  Mask r;
  std::memcpy(&r, &v, sizeof r);
  return r;
}
// The lanes where a and b hold the same bits (all ones there, zeros elsewhere), and those where
// a >= b, by shifts of differences: comparisons of 64-bit integer lanes would be made one lane
// at a time in general registers.
[[gnu::always_inline]] inline Mask same_bits(Mask a, Mask b) {
  using Bits = std::uint64_t __attribute__((vector_size(sizeof(Mask))));
  const Bits d = reinterpret_cast<Bits>(a ^ b);
  // d | -d (unsigned: no overflow) has its top bit set exactly where d is not 0.
  return ~(reinterpret_cast<Mask>(d | (Bits{} - d)) >> 63);
}
// For a - b that cannot overflow (counts).
[[gnu::always_inline]] inline Mask at_least(Mask a, std::int64_t b) {
  return ~((a - b) >> 63);
}

// Whether any lane of m is set: the halves folded onto each other, in registers (a loop over
// the lanes would move each one out to a general register).
static_assert(kSet == 8);
[[gnu::always_inline]] inline bool any(Mask m) {
  m |= __builtin_shufflevector(m, m, 4, 5, 6, 7, 0, 1, 2, 3);
  m |= __builtin_shufflevector(m, m, 2, 3, 0, 1, 6, 7, 4, 5);
  m |= __builtin_shufflevector(m, m, 1, 0, 3, 2, 5, 4, 7, 6);
  return m[0] != 0;
}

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

// The real functions of the arguments z + c and z - c of every lane, by set.
struct Calls {
  alignas(64) double ar[kLanes], ai[kLanes], br[kLanes], bi[kLanes];
  alignas(64) double sa[kLanes], ca[kLanes], sb[kLanes], cb[kLanes];
  alignas(64) double cha[kLanes], sha[kLanes], chb[kLanes], shb[kLanes];
};

[[gnu::always_inline]] inline void call(const Lanes& o, Calls& f) {
  for (int s = 0; s < kLanes; s += kSet) {
    const Vec zr = load(o.zr + s), zi = load(o.zi + s), cr = load(o.cr + s), ci = load(o.ci + s);
    store(f.ar + s, zr + cr);
    store(f.ai + s, zi + ci);
    store(f.br + s, zr - cr);
    store(f.bi + s, zi - ci);
  }
  for (int s = 0; s < kLanes; s += kSet) {
    real::sincos_lanes(f.ai + s, f.sa + s, f.ca + s);
    real::sincos_lanes(f.br + s, f.sb + s, f.cb + s);
    real::cosh_lanes(f.ar + s, f.cha + s);
    real::sinh_lanes(f.ar + s, f.sha + s);
    real::cosh_lanes(f.bi + s, f.chb + s);
    real::sinh_lanes(f.bi + s, f.shb + s);
  }
}

// The rest of the step of the set of lanes from s, whose ring row is `row`. The sets' steps
// share no data, so the processor overlaps them.
[[gnu::always_inline]] inline void finish(Lanes& o, const Calls& f, int s, std::int64_t row) {
  const Vec cr = load(o.cr + s), ci = load(o.ci + s);
  const Vec ar = load(f.ar + s), ai = load(f.ai + s), br = load(f.br + s), bi = load(f.bi + s);
  const double *sa = f.sa + s, *ca = f.ca + s, *sb = f.sb + s, *cb = f.cb + s;
  const double *cha = f.cha + s, *sha = f.sha + s, *chb = f.chb + s, *shb = f.shb + s;
  // At and below the smallest normal magnitude the complex functions take the argument itself
  // as its sine (and sinh) and 1 as its cosine (and cosh).
  const Vec one = splat(1.0);
  const Mask ai_tiny = magnitude(ai) <= DBL_MIN, br_tiny = magnitude(br) <= DBL_MIN;
  const Mask bi_tiny = magnitude(bi) <= DBL_MIN;
  const Vec sin_a = ai_tiny ? ai : load(sa), cos_a = ai_tiny ? one : load(ca);
  const Vec sin_b = br_tiny ? br : load(sb), cos_b = br_tiny ? one : load(cb);
  const Vec sh_b = bi_tiny ? bi : load(shb), ch_b = bi_tiny ? one : load(chb);
  // cosh(a) = cosh(re a) cos(im a) + i sinh(re a) sin(im a)
  const Vec num_re = load(cha) * cos_a, num_im = load(sha) * sin_a;
  // tan(b) = (sin(re b) cos(re b) + i sinh(im b) cosh(im b)) / (cos² re b + sinh² im b)
  const Vec den = magnitude(sh_b) > magnitude(cos_b) * DBL_EPSILON ? cos_b * cos_b + sh_b * sh_b
                                                                   : cos_b * cos_b;
  const Vec tan_re = sin_b * cos_b / den, tan_im = sh_b * ch_b / den;
  Vec q_re, q_im;
  Mask plain;
  divide(num_re, num_im, tan_re, tan_im, q_re, q_im, plain);
  Vec re = q_re + cr, im = q_im + ci;
  // The ordinary paths: every part finite (x - x is 0 only for a finite x), re a and im b within
  // the bounds where the complex functions scale. Other steps are cosh_step's.
  const Mask active = load_mask(o.active + s);
  const Mask usual = plain & (ai - ai == Vec{}) & (br - br == Vec{}) &
                     (magnitude(ar) <= kExpLimit) & (magnitude(bi) <= kHalfExpLimit);
  if (any(active & ~usual)) {
    for (int l = 0; l < kSet; ++l) {
      if (!active[l] || usual[l]) continue;
      const C z = cosh_step(C(o.zr[s + l], o.zi[s + l]), C(o.cr[s + l], o.ci[s + l]));
      re[l] = z.real();
      im[l] = z.imag();
    }
  }
  const Mask count = load_mask(o.count + s) + 1;
  store(o.zr + s, re);
  store(o.zi + s, im);
  std::memcpy(o.count + s, &count, sizeof count);
  store(o.ring_re[row % kRing] + s, re);
  store(o.ring_im[row % kRing] + s, im);
  // |z| >= 10.5; the square root only where the sum of squares does not decide it (a NaN sum is
  // no escape either).
  const Vec sum = re * re + im * im;
  Mask escaped = sum >= 110.25;
  const Mask undecided = active & (sum >= 110.0) & ~escaped;
  if (any(undecided))
    for (int l = 0; l < kSet; ++l)
      if (undecided[l] && std::sqrt(sum[l]) >= 10.5) escaped[l] = -1;
  const Mask done = escaped | at_least(count, o.limit);
  // z_k = z_(k-p) for p < k (the rows before the orbit's first iterate hold no iterate):
  // periodic from there.
  const Mask re_bits = bits_of(re), im_bits = bits_of(im);
  Mask repeats = Mask{};
  for (int p = 1; p <= kPast; ++p) {
    const std::int64_t past = (row - p) % kRing;
    repeats |= same_bits(re_bits, bits_of(load(o.ring_re[past] + s))) &
               same_bits(im_bits, bits_of(load(o.ring_im[past] + s)));
  }
  const Mask ends = active & (done | repeats);
  if (!any(ends)) return;
  for (int j = 0; j < kSet; ++j) {
    if (!ends[j]) continue;
    const int l = s + j;
    auto k = static_cast<std::int16_t>(count[j]);
    double x = re[j], y = im[j];
    if (!done[j]) {
      // The first p with z_k = z_(k-p): the iterate at the limit is z_(k - p + (limit - k) mod
      // p), p - (limit - k) mod p steps back.
      for (int p = 1; p <= kPast; ++p) {
        const std::int64_t past = (row - p) % kRing;
        if (p < k && double_bits(o.ring_re[past][l]) == double_bits(x) &&
            double_bits(o.ring_im[past][l]) == double_bits(y)) {
          const std::int64_t from = (row - p + (o.limit - k) % p) % kRing;
          x = o.ring_re[from][l];
          y = o.ring_im[from][l];
          k = o.limit;
          break;
        }
      }
    }
    o.out[o.point[l]] = Iterate{k, x, y};
    --o.live;
    take_next(o, l);
  }
}

// One iteration of every lane.
[[gnu::always_inline]] inline void step(Lanes& o) {
  Calls f;
  call(o, f);
  const std::int64_t row = ++o.steps;
  for (int s = 0; s < kLanes; s += kSet) finish(o, f, s, row);
}

// The iteration until every orbit has ended, compiled for each instruction set that the real
// functions' lanes may use (the operations and their rounding are the same in each): vectors of
// eight take one register with AVX-512, two with AVX, four with SSE2.
[[gnu::always_inline]] inline void iterate_lanes(Lanes& o) {
  while (o.live > 0) step(o);
}
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx512f,avx512dq"))) void iterate_avx512(Lanes& o) {
  iterate_lanes(o);
}
__attribute__((target("avx"))) void iterate_avx(Lanes& o) {
  iterate_lanes(o);
}
#endif
void iterate_baseline(Lanes& o) {
  iterate_lanes(o);
}
void iterate(Lanes& o) {
#if defined(__x86_64__) || defined(__i386__)
  static const bool dq = __builtin_cpu_supports("avx512dq");
  if (real::lane_width() == 8 && dq) return iterate_avx512(o);
  if (real::lane_width() >= 4) return iterate_avx(o);
#endif
  iterate_baseline(o);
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
