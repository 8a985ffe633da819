// Eight orbits of z -> cosh(z + c) / tan(z - c) + c side by side.
//
// One step of the one-point iteration (cosh_step) is a complex cosh (a sincos, a cosh and a
// sinh), a complex tan (a sincos, a sinh and a cosh) and a complex division. Behind them are five
// real calls (two sincos, two expm1, one exp: the library's cosh and sinh are computed from expm1
// and exp) and some twenty arithmetic operations, nine of them divisions. Here the real calls are
// made directly, one after another for all eight orbits so that the processor overlaps them, and
// the arithmetic runs on two orbits per vector instruction. Each operation is the one
// cosh_step performs, in its order and precision, with cosh and sinh expanded as the library
// computes them, in the ranges where cosh_step takes its ordinary path; a step with a part
// outside them (tiny, huge, not finite) is made by cosh_step itself. A check on first use
// compares the lanes with the one-point iteration, so that a library whose cosh or sinh is
// computed otherwise gets the one-point iteration.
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
#include <vector>

#include "dos/numeric.h"
#include "explorers/cosh_map.h"

namespace vf {
namespace {

// The lanes are written with the vector extension of GCC and clang.
#if defined(__GNUC__)
#define VF_COSH_WRITTEN_OUT 1
#endif

using C = std::complex<double>;

#ifdef VF_COSH_WRITTEN_OUT

bool escaped(double re, double im) {
  const double s = re * re + im * im;
  if (s >= 110.25) return true;
  if (!(s >= 110.0)) return false;  // also a NaN sum, whose root is no escape either
  return std::sqrt(s) >= 10.5;
}

std::uint64_t bits(double v) {
  return double_bits(v);
}

using Pair = double __attribute__((vector_size(16)));
using PairMask = std::int64_t __attribute__((vector_size(16)));

constexpr int kLanes = 8;

[[gnu::always_inline]] inline Pair pair(double v) {
  return Pair{v, v};
}
[[gnu::always_inline]] inline Pair load(const double* p) {
  Pair r;
  std::memcpy(&r, p, sizeof r);
  return r;
}
[[gnu::always_inline]] inline void store(double* p, Pair v) {
  std::memcpy(p, &v, sizeof v);
}
// |x| by clearing the sign bits (one instruction, where a comparison and a choice take several).
// Magnitudes are only compared (one after scaling), so a NaN's sign, which this clears too,
// never shows.
[[gnu::always_inline]] inline Pair magnitude(Pair x) {
  PairMask bits;
  std::memcpy(&bits, &x, sizeof bits);
  bits &= PairMask{INT64_MAX, INT64_MAX};
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// The library's cosh and sinh test the high 32 bits of |x| against bounds; |x| has a high word
// below h exactly when |x| is below the double whose high word is h and whose low word is 0.
constexpr double high_word_bound(std::uint32_t h) {
  return double_from_bits(static_cast<std::uint64_t>(h) << 32);
}
constexpr double kTiny = high_word_bound(0x3e300000);       // 2^-28: cosh and sinh differ below
constexpr double kHalfLn2 = high_word_bound(0x3fd62e43);    // cosh from expm1 below, exp above
constexpr double kOne = high_word_bound(0x3ff00000);        // sinh's two forms
constexpr double kTwentyTwo = high_word_bound(0x40360000);  // exp alone from here on

// The argument is in the range where the library computes cosh and sinh from expm1 and exp (and
// below the bound where complex_cosh and complex_tan scale).
bool ordinary_hyperbolic(double x) {
  const double m = std::fabs(x);
  return m >= kTiny && m < kTwentyTwo;
}
// sincos's argument is finite and above the smallest normal number (smaller ones are taken as
// their own sine with cosine 1).
bool ordinary_circular(double x) {
  const double m = std::fabs(x);
  return m > DBL_MIN && m <= DBL_MAX;
}

// cosh x and sinh x as the library computes them for kTiny <= |x| < 22, from t = expm1(|x|) and
// e = exp(|x|) (used only when |x| >= kHalfLn2):
//   sinh x = ±0.5 (2t - t² / (t + 1)) below 1, and ±0.5 (t + t / (t + 1)) from 1 on;
//   cosh x = 1 + t² / (2 (1 + t)) below kHalfLn2, and 0.5 e + 0.5 / e from there on.
// Below kHalfLn2 the quotient in cosh is half the one in sinh (halving rounds nothing), so it is
// not divided out again.
[[gnu::always_inline]] inline void cosh_sinh(Pair x, Pair t, Pair e, Pair& ch, Pair& sh) {
  const Pair m = magnitude(x);
  const PairMask below_one = m < kOne;
  const Pair q = (below_one ? t * t : t) / (t + 1.0);
  const Pair h = x < 0 ? pair(-0.5) : pair(0.5);
  sh = h * (below_one ? 2.0 * t - q : t + q);
  const PairMask below_half_ln2 = m < kHalfLn2;
  const Pair small_ch = 1.0 + 0.5 * q;
  if (below_half_ln2[0] && below_half_ln2[1])
    ch = small_ch;
  else
    ch = below_half_ln2 ? small_ch : 0.5 * e + 0.5 / e;
}

// The complex division (a + ib) / (c + id) as complex_quotient computes it when no scaling is
// needed: by the ratio of the smaller part of the divisor to the larger. `usual`
// tells the lanes where that is so.
[[gnu::always_inline]] inline void divide(Pair a, Pair b, Pair c, Pair d, Pair& x, Pair& y,
                                          PairMask& usual) {
  const PairMask d_larger = magnitude(c) < magnitude(d);
  const Pair small = d_larger ? c : d;
  const Pair large = d_larger ? d : c;
  const Pair ratio = small / large;
  const Pair denom = small * ratio + large;
  x = ((d_larger ? a : b) * ratio + (d_larger ? b : a)) / denom;
  y = ((d_larger ? b * ratio : b) - (d_larger ? a : a * ratio)) / denom;
  const Pair big = magnitude(large), ma = magnitude(a), mb = magnitude(b);
  usual = (big >= 0x1p-50) & (big <= 0x1p500) & (ma >= DBL_MIN) & (ma <= 0x1p500) &
          (mb >= DBL_MIN) & (mb <= 0x1p500) & (magnitude(ratio) > DBL_MIN);
}

// The orbits in flight: lane l iterates points[point[l]] (kIdle: no point, the lane idles);
// when an orbit ends its lane takes the next point.
constexpr std::size_t kIdle = static_cast<std::size_t>(-1);
struct Lanes {
  const C* points;
  std::size_t n, next;
  std::int16_t limit;
  Iterate* out;
  int live;
  alignas(16) double zr[kLanes], zi[kLanes], cr[kLanes], ci[kLanes];
  std::size_t point[kLanes];
  std::int16_t count[kLanes];
  // Per lane the iterates 1, 2, ... so far: their real parts, then their imaginary parts.
  std::size_t stride;
  std::vector<double> history;
  double& past_re(int l, int k) { return history[(2 * static_cast<std::size_t>(l)) * stride + k]; }
  double& past_im(int l, int k) {
    return history[(2 * static_cast<std::size_t>(l) + 1) * stride + k];
  }
};

void take_next(Lanes& o, int l) {
  if (o.next < o.n) {
    o.point[l] = o.next;
    o.cr[l] = o.points[o.next].real();
    o.ci[l] = o.points[o.next].imag();
    ++o.next;
    ++o.live;
  } else {
    o.point[l] = kIdle;
    o.cr[l] = o.ci[l] = 0.5;  // keeps the idle lane's calls cheap
  }
  o.zr[l] = o.zi[l] = 0.0;
  o.count[l] = 0;
}

// Lane l's new iterate: its count, whether it escaped or repeats an earlier one.
void finish_step(Lanes& o, int l, double re, double im) {
  const int k = ++o.count[l];
  o.zr[l] = re;
  o.zi[l] = im;
  bool done = k >= o.limit || escaped(re, im);
  if (!done) {
    o.past_re(l, k) = re;
    o.past_im(l, k) = im;
    for (int p = 1; p <= 4 && p < k; ++p) {
      if (bits(o.past_re(l, k - p)) == bits(re) && bits(o.past_im(l, k - p)) == bits(im)) {
        // z_k = z_(k-p): the iterate at the limit is z_(k - p + (limit - k) mod p).
        const int j = k - p + (o.limit - k) % p;
        o.zr[l] = o.past_re(l, j);
        o.zi[l] = o.past_im(l, j);
        o.count[l] = o.limit;
        done = true;
        break;
      }
    }
  }
  if (done) {
    o.out[o.point[l]] = Iterate{o.count[l], o.zr[l], o.zi[l]};
    --o.live;
    take_next(o, l);
  }
}

// One iteration of every lane.
void step(Lanes& o) {
  alignas(16) double ar[kLanes], ai[kLanes], br[kLanes], bi[kLanes];
  alignas(16) double sa[kLanes], ca[kLanes], sb[kLanes], cb[kLanes];
  alignas(16) double ta[kLanes], ea[kLanes], tb[kLanes], eb[kLanes];
  alignas(16) double nzr[kLanes], nzi[kLanes];
  bool usual[kLanes];
  for (int l = 0; l < kLanes; ++l) {
    ar[l] = o.zr[l] + o.cr[l];
    ai[l] = o.zi[l] + o.ci[l];
    br[l] = o.zr[l] - o.cr[l];
    bi[l] = o.zi[l] - o.ci[l];
    usual[l] = ordinary_hyperbolic(ar[l]) && ordinary_circular(ai[l]) && ordinary_circular(br[l]) &&
               ordinary_hyperbolic(bi[l]);
  }
  // The real calls, each for every lane in turn.
  for (int l = 0; l < kLanes; ++l) sin_cos(ai[l], sa[l], ca[l]);
  for (int l = 0; l < kLanes; ++l) sin_cos(br[l], sb[l], cb[l]);
  for (int l = 0; l < kLanes; ++l) ta[l] = std::expm1(std::fabs(ar[l]));
  for (int l = 0; l < kLanes; ++l) tb[l] = std::expm1(std::fabs(bi[l]));
  for (int l = 0; l < kLanes; ++l)
    ea[l] = std::fabs(ar[l]) < kHalfLn2 ? 1.0 : std::exp(std::fabs(ar[l]));
  for (int l = 0; l < kLanes; ++l)
    eb[l] = std::fabs(bi[l]) < kHalfLn2 ? 1.0 : std::exp(std::fabs(bi[l]));
  // The arithmetic, two lanes at a time.
  for (int l = 0; l < kLanes; l += 2) {
    Pair ch_a, sh_a, ch_b, sh_b;
    cosh_sinh(load(ar + l), load(ta + l), load(ea + l), ch_a, sh_a);
    cosh_sinh(load(bi + l), load(tb + l), load(eb + l), ch_b, sh_b);
    // cosh(a) = cosh(re a) cos(im a) + i sinh(re a) sin(im a)
    const Pair num_re = ch_a * load(ca + l), num_im = sh_a * load(sa + l);
    // tan(b) = (sin(re b) cos(re b) + i sinh(im b) cosh(im b)) / (cos² re b + sinh² im b)
    const Pair cos_b = load(cb + l);
    const Pair den = magnitude(sh_b) > magnitude(cos_b) * DBL_EPSILON ? cos_b * cos_b + sh_b * sh_b
                                                                      : cos_b * cos_b;
    const Pair tan_re = load(sb + l) * cos_b / den, tan_im = sh_b * ch_b / den;
    Pair q_re, q_im;
    PairMask plain;
    divide(num_re, num_im, tan_re, tan_im, q_re, q_im, plain);
    store(nzr + l, q_re + load(o.cr + l));
    store(nzi + l, q_im + load(o.ci + l));
    usual[l] = usual[l] && plain[0];
    usual[l + 1] = usual[l + 1] && plain[1];
  }
  for (int l = 0; l < kLanes; ++l) {
    if (o.point[l] == kIdle) continue;
    if (!usual[l]) {
      const C z = cosh_step(C(o.zr[l], o.zi[l]), C(o.cr[l], o.ci[l]));
      nzr[l] = z.real();
      nzi[l] = z.imag();
    }
    finish_step(o, l, nzr[l], nzi[l]);
  }
}

void run_orbits(const C* c, std::size_t n, std::int16_t limit, Iterate* out) {
  Lanes o;
  o.points = c;
  o.n = n;
  o.next = 0;
  o.limit = limit;
  o.out = out;
  o.live = 0;
  o.stride = limit > 0 ? static_cast<std::size_t>(limit) + 1 : 2;
  o.history.resize(2 * kLanes * o.stride);
  for (int l = 0; l < kLanes; ++l) take_next(o, l);
  while (o.live > 0) step(o);
}

// Probe points over the first view and the still part near -0.05 - 0.87i, some on the axes.
bool same_as_one_point() {
  std::vector<C> probes;
  for (int i = 0; i <= 12; ++i)
    for (int j = 0; j <= 12; ++j) {
      probes.emplace_back(-3.0 + 0.5 * i, -3.0 + 0.5 * j);
      probes.emplace_back(-0.1 + 0.01 * i, -0.92 + 0.01 * j);
    }
  std::vector<Iterate> fast(probes.size());
  run_orbits(probes.data(), probes.size(), 32, fast.data());
  for (std::size_t i = 0; i < probes.size(); ++i) {
    const Iterate want = cosh_point(probes[i], 32);
    if (!same_iterate(want, fast[i])) return false;
  }
  return true;
}

#endif  // VF_COSH_WRITTEN_OUT

}  // namespace

bool cosh_points_written_out() {
#ifdef VF_COSH_WRITTEN_OUT
  static const bool same = same_as_one_point();
  return same;
#else
  return false;
#endif
}

void cosh_points(const C* c, std::size_t n, std::int16_t maxiteration, Iterate* out) {
#ifdef VF_COSH_WRITTEN_OUT
  if (cosh_points_written_out()) {
    run_orbits(c, n, maxiteration, out);
    return;
  }
#endif
  for (std::size_t i = 0; i < n; ++i) out[i] = cosh_point(c[i], maxiteration);
}

}  // namespace vf
