// The iteration of the orbits in vectors, included by cosh_orbits.cpp once for each instruction
// set it is compiled for, inside a namespace of that set's own, with
// - VF_LANE_TARGET the set's target attribute (empty for the baseline). Every function here
//   carries it, so that the compiler builds each vector comparison for that set's registers (a
//   comparison made in a function of the baseline and inlined into a wider one is made one lane
//   at a time);
// - VF_LANE_WIDTH the lanes of its vectors;
// - VF_LANE_INTEGER_COMPARES 1 where it compares 64-bit integer lanes in vectors, 0 elsewhere.
// The operations and their rounding are the same for each.
//
// The lanes, the calls and the constants are cosh_orbits.cpp's.

// The vectors hold VF_LANE_WIDTH lanes (8, 4 or 2): a set's lanes are finished one vector at a
// time.
constexpr int kWidth = VF_LANE_WIDTH;
static_assert(kSet % kWidth == 0);
using Vec = double __attribute__((vector_size(kWidth * sizeof(double))));
using Mask = std::int64_t __attribute__((vector_size(kWidth * sizeof(double))));

[[gnu::always_inline]] VF_LANE_TARGET inline Vec load(const double* p) {
  Vec r;
  std::memcpy(&r, p, sizeof r);
  return r;
}
[[gnu::always_inline]] VF_LANE_TARGET inline void store(double* p, Vec v) {
  std::memcpy(p, &v, sizeof v);
}
[[gnu::always_inline]] VF_LANE_TARGET inline Vec splat(double v) {
  return Vec{} + v;
}
// |x| by clearing the sign bits (one instruction, where a comparison and a choice take several).
// Magnitudes are only compared (one after scaling), so a NaN's sign, which this clears too,
// never shows.
[[gnu::always_inline]] VF_LANE_TARGET inline Vec magnitude(Vec x) {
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
[[gnu::always_inline]] VF_LANE_TARGET inline void divide(Vec a, Vec b, Vec c, Vec d, Vec& x, Vec& y,
                                                         Mask& usual) {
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

[[gnu::always_inline]] VF_LANE_TARGET inline Mask load_mask(const std::int64_t* p) {
  Mask r;
  std::memcpy(&r, p, sizeof r);
  return r;
}
[[gnu::always_inline]] VF_LANE_TARGET inline Mask bits_of(Vec v) {
  Mask r;
  std::memcpy(&r, &v, sizeof r);
  return r;
}
// The lanes where a and b hold the same bits (all ones there, zeros elsewhere), and those where
// a >= b: by comparisons where the set compares 64-bit integer lanes in its registers
// (VF_LANE_INTEGER_COMPARES), elsewhere by shifts of differences (comparisons would be made one
// lane at a time in general registers).
[[gnu::always_inline]] VF_LANE_TARGET inline Mask same_bits(Mask a, Mask b) {
#if VF_LANE_INTEGER_COMPARES
  return a == b;
#else
  using Bits = std::uint64_t __attribute__((vector_size(sizeof(Mask))));
  const Bits d = reinterpret_cast<Bits>(a ^ b);
  // d | -d (unsigned: no overflow) has its top bit set exactly where d is not 0.
  return ~(reinterpret_cast<Mask>(d | (Bits{} - d)) >> 63);
#endif
}
// For a - b that cannot overflow (counts).
[[gnu::always_inline]] VF_LANE_TARGET inline Mask at_least(Mask a, std::int64_t b) {
#if VF_LANE_INTEGER_COMPARES
  return a >= b;
#else
  return ~((a - b) >> 63);
#endif
}

// The lanes of m as bits, lane l as bit l. The few steps that need single lanes go through
// these bits and memory: reading a mask's or a vector's lanes one by one would let the compiler
// make every comparison that led to it one lane at a time.
[[gnu::always_inline]] VF_LANE_TARGET inline Mask lane_bit() {
  static constexpr std::int64_t kBit[8] = {1, 2, 4, 8, 16, 32, 64, 128};
  return load_mask(kBit);
}
[[gnu::always_inline]] VF_LANE_TARGET inline unsigned lane_bits(Mask m) {
#if defined(__x86_64__) || defined(__i386__)
  // One instruction gathers the lanes' top bits.
#if VF_LANE_WIDTH == 8
  return _mm512_movepi64_mask(reinterpret_cast<__m512i>(m));
#elif VF_LANE_WIDTH == 4
  return static_cast<unsigned>(_mm256_movemask_pd(reinterpret_cast<__m256d>(m)));
#elif VF_LANE_WIDTH == 2
  return static_cast<unsigned>(_mm_movemask_pd(reinterpret_cast<__m128d>(m)));
#else
#error "lanes of 8, 4 or 2"
#endif
#else
  // The lanes' bits, with the halves folded onto each other in registers (a loop over the lanes
  // would move each one out to a general register).
  m &= lane_bit();
#if VF_LANE_WIDTH == 8
  m |= __builtin_shufflevector(m, m, 4, 5, 6, 7, 0, 1, 2, 3);
  m |= __builtin_shufflevector(m, m, 2, 3, 0, 1, 6, 7, 4, 5);
  m |= __builtin_shufflevector(m, m, 1, 0, 3, 2, 5, 4, 7, 6);
#elif VF_LANE_WIDTH == 4
  m |= __builtin_shufflevector(m, m, 2, 3, 0, 1);
  m |= __builtin_shufflevector(m, m, 1, 0, 3, 2);
#elif VF_LANE_WIDTH == 2
  m |= __builtin_shufflevector(m, m, 1, 0);
#else
#error "lanes of 8, 4 or 2"
#endif
  return static_cast<unsigned>(m[0]);
#endif
}
// Whether any lane of m is set.
[[gnu::always_inline]] VF_LANE_TARGET inline bool any(Mask m) {
  return lane_bits(m) != 0;
}

[[gnu::always_inline]] VF_LANE_TARGET inline void call(const Lanes& o, Calls& f) {
  for (int s = 0; s < kLanes; s += kWidth) {
    const Vec zr = load(o.zr + s), zi = load(o.zi + s), cr = load(o.cr + s), ci = load(o.ci + s);
    store(f.ar + s, zr + cr);
    store(f.ai + s, zi + ci);
    store(f.br + s, zr - cr);
    store(f.bi + s, zi - ci);
  }
  for (int s = 0; s < kLanes; s += kSet)
    real::paired_lanes(f.ai + s, f.br + s, f.ar + s, f.bi + s, f.set[s / kSet]);
}

// The rest of the step of the kWidth lanes from s, whose ring row is `row`. The sets' steps
// share no data, so the processor overlaps them.
[[gnu::always_inline]] VF_LANE_TARGET inline void finish(Lanes& o, const Calls& f, int s,
                                                         std::int64_t row) {
  const Vec cr = load(o.cr + s), ci = load(o.ci + s);
  const Vec ar = load(f.ar + s), ai = load(f.ai + s), br = load(f.br + s), bi = load(f.bi + s);
  const real::PairedLanes& parts = f.set[s / kSet];
  const int at = s % kSet;
  const double *sa = parts.sin[0] + at, *ca = parts.cos[0] + at, *sb = parts.sin[1] + at,
               *cb = parts.cos[1] + at;
  const double *cha = parts.cosh[0] + at, *sha = parts.sinh[0] + at, *chb = parts.cosh[1] + at,
               *shb = parts.sinh[1] + at;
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
  const Mask count = load_mask(o.count + s) + 1;
  std::memcpy(o.count + s, &count, sizeof count);
  if (any(active & ~usual)) {
    alignas(64) double x[kWidth], y[kWidth];
    store(x, re);
    store(y, im);
    for (unsigned b = lane_bits(active & ~usual); b != 0; b &= b - 1) {
      const int l = __builtin_ctz(b);
      const C z = cosh_step(C(o.zr[s + l], o.zi[s + l]), C(o.cr[s + l], o.ci[s + l]));
      x[l] = z.real();
      y[l] = z.imag();
    }
    re = load(x);
    im = load(y);
  }
  store(o.zr + s, re);
  store(o.zi + s, im);
  store(o.ring_re[row % kRing] + s, re);
  store(o.ring_im[row % kRing] + s, im);
  // |z| >= 10.5; the square root only where the sum of squares does not decide it (a NaN sum is
  // no escape either).
  const Vec sum = re * re + im * im;
  Mask escaped = sum >= 110.25;
  const Mask undecided = active & (sum >= 110.0) & ~escaped;
  if (any(undecided)) {
    alignas(64) double sums[kWidth];
    store(sums, sum);
    unsigned roots = 0;
    for (unsigned b = lane_bits(undecided); b != 0; b &= b - 1) {
      const int l = __builtin_ctz(b);
      if (std::sqrt(sums[l]) >= 10.5) roots |= 1u << l;
    }
    escaped |= (lane_bit() & static_cast<std::int64_t>(roots)) != 0;
  }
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
  const unsigned finished = lane_bits(done);
  for (unsigned b = lane_bits(ends); b != 0; b &= b - 1) {
    const int j = __builtin_ctz(b), l = s + j;
    auto k = static_cast<std::int16_t>(o.count[l]);
    double x = o.zr[l], y = o.zi[l];
    if (!(finished >> j & 1)) {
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
[[gnu::always_inline]] VF_LANE_TARGET inline void step(Lanes& o) {
  Calls f;
  call(o, f);
  const std::int64_t row = ++o.steps;
  for (int s = 0; s < kLanes; s += kWidth) finish(o, f, s, row);
}

// The iteration until every orbit has ended.
VF_LANE_TARGET void iterate(Lanes& o) {
  while (o.live > 0) step(o);
}
