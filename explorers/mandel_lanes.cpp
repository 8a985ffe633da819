#include "explorers/mandel_lanes.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VF_MANDEL_LANES 1
#endif

namespace vf {

#ifdef VF_MANDEL_LANES
namespace {

constexpr std::size_t kLanes = 4;
// Groups of four lanes iterated side by side: each step of one group waits for its products, and
// the other group's work fills that wait.
constexpr std::size_t kGroups = 2;
constexpr std::size_t kRows = kLanes * kGroups;

// Up to kRows points of a column. Each lane makes the operations of mandel_point (products,
// difference and sums, each rounded to double as it is made; nothing fused, since no fused
// instruction is asked for), so its iterates are the one-point iterates bit for bit. Two
// products are taken once for two uses, which changes no value: the squares of an iterate serve
// its escape test and the next step, and x·y, computed once, stands for y·x too (a product of
// doubles does not depend on the order of its factors). All lanes step together; a lane's count
// is the step at which its escape test first passed, and its iterate is taken at that step. A
// lane that has ended goes on computing values that are never looked at (they may overflow,
// which only sets the masked flags).
// The points share one part (`fixed`) and differ in the other (`varying`): their imaginary
// parts down a column, their real parts along a row (kRow).
template <bool kRow>
__attribute__((target("avx2"))) void lanes(double fixed, const double* varying, std::size_t n,
                                           std::int16_t maxiter, Iterate* out) {
  double v0[kRows];
  for (std::size_t i = 0; i < kRows; ++i) v0[i] = varying[i < n ? i : n - 1];  // spares repeat
  const __m256d sixteen = _mm256_set1_pd(16.0);
  __m256d c_re[kGroups], c_im[kGroups], x[kGroups], y[kGroups], xx[kGroups], yy[kGroups];
  for (std::size_t g = 0; g < kGroups; ++g) {
    const __m256d v = _mm256_loadu_pd(v0 + g * kLanes), f = _mm256_set1_pd(fixed);
    c_re[g] = kRow ? v : f;
    c_im[g] = kRow ? f : v;
    x[g] = y[g] = xx[g] = yy[g] = _mm256_setzero_pd();
  }
  unsigned running = (1u << n) - 1;  // bit i: lane i has not ended
  for (std::int16_t count = 1;; ++count) {
    unsigned ended = 0;
    for (std::size_t g = 0; g < kGroups; ++g) {
      const __m256d xy = _mm256_mul_pd(x[g], y[g]);
      x[g] = _mm256_add_pd(_mm256_sub_pd(xx[g], yy[g]), c_re[g]);
      y[g] = _mm256_add_pd(_mm256_add_pd(xy, xy), c_im[g]);
      xx[g] = _mm256_mul_pd(x[g], x[g]);
      yy[g] = _mm256_mul_pd(y[g], y[g]);
      // Ordered: a NaN sum never passes, as in the one-point test.
      const __m256d sum = _mm256_add_pd(xx[g], yy[g]);
      const auto escaped =
          static_cast<unsigned>(_mm256_movemask_pd(_mm256_cmp_pd(sum, sixteen, _CMP_GE_OQ)));
      ended |= escaped << (g * kLanes);
    }
    ended &= running;
    if (count >= maxiter) ended = running;
    if (ended == 0) continue;
    double xs[kRows], ys[kRows];
    for (std::size_t g = 0; g < kGroups; ++g) {
      _mm256_storeu_pd(xs + g * kLanes, x[g]);
      _mm256_storeu_pd(ys + g * kLanes, y[g]);
    }
    for (std::size_t i = 0; i < n; ++i)
      if (ended & (1u << i)) out[i] = {count, xs[i], ys[i]};
    running &= ~ended;
    if (running == 0) return;
  }
}

// The colours of n points, computed in 40 lanes of AVX-512 (five groups of eight, so that one
// group's products fill the waits of the others). A lane whose point has ended keeps its last
// values (the steps are masked) and takes the next point at the next harvest, every few steps,
// so that no lane idles long while a slow neighbour runs on, and no step waits on a branch.
// Each lane makes the operations of mandel_point, rounded as there (see lanes); its colour is
// mandel_colour's: the count's colour where the plot test passes, decided in the lanes where
// the sum of squares is clearly away from 16, and by mandel_colour itself where it is not.
// Eight steps between harvests: the groups' values stay in registers through them (a harvest
// needs them in memory), which in the deeper views outweighs the lanes that wait longer.
constexpr int kWideGroups = 5;
constexpr int kStepsPerHarvest = 8;

// One group of eight lanes.
struct WideGroup {
  __m512d c, x, y, xx, yy;  // c: the part the points differ in
  __m512i count, index;
  __mmask8 live, running;  // lanes with a point; of those, the ones not ended yet
};

// Gives the lanes of `ended` the next points of varying[next, n) (as many as there are) and
// returns the lanes that took one.
__attribute__((target("avx512f,avx512dq,bmi2"), always_inline)) inline __mmask8 refill(
    WideGroup& w, __mmask8 ended, const double* varying, std::size_t n, std::size_t& next) {
  const std::size_t left = n - next;
  __mmask8 take = ended;
  if (static_cast<std::size_t>(__builtin_popcount(ended)) > left)
    take = static_cast<__mmask8>(_pdep_u32((1u << left) - 1, ended));
  w.c = _mm512_mask_expandloadu_pd(w.c, take, varying + next);
  const __m512i iota = _mm512_set_epi64(7, 6, 5, 4, 3, 2, 1, 0);
  w.index = _mm512_mask_expand_epi64(
      w.index, take, _mm512_add_epi64(iota, _mm512_set1_epi64(static_cast<long long>(next))));
  const __m512d zero = _mm512_setzero_pd();
  w.x = _mm512_mask_mov_pd(w.x, take, zero);
  w.y = _mm512_mask_mov_pd(w.y, take, zero);
  w.xx = _mm512_mask_mov_pd(w.xx, take, zero);
  w.yy = _mm512_mask_mov_pd(w.yy, take, zero);
  w.count = _mm512_mask_mov_epi64(w.count, take, _mm512_setzero_si512());
  next += static_cast<std::size_t>(__builtin_popcount(take));
  return take;
}

// One step of the running lanes; the lanes that end stop running. Without kLimitEachStep the
// lanes that reach the limit are stopped at the harvest instead (see colour_lanes).
template <bool kRow, bool kLimitEachStep>
__attribute__((target("avx512f,avx512dq"), always_inline)) inline void step(WideGroup& w,
                                                                            __m512d fixed,
                                                                            __m512i limit) {
  const __m512d cr = kRow ? w.c : fixed, ci = kRow ? fixed : w.c;
  const __mmask8 r = w.running;
  const __m512d xy = _mm512_mul_pd(w.x, w.y);
  w.x = _mm512_mask_add_pd(w.x, r, _mm512_sub_pd(w.xx, w.yy), cr);
  w.y = _mm512_mask_add_pd(w.y, r, _mm512_add_pd(xy, xy), ci);
  w.xx = _mm512_mask_mul_pd(w.xx, r, w.x, w.x);
  w.yy = _mm512_mask_mul_pd(w.yy, r, w.y, w.y);
  w.count = _mm512_mask_add_epi64(w.count, r, w.count, _mm512_set1_epi64(1));
  const __m512d sum = _mm512_add_pd(w.xx, w.yy);
  // Ordered: a NaN sum never passes, as in the one-point test.
  __mmask8 ended = _mm512_mask_cmp_pd_mask(r, sum, _mm512_set1_pd(16.0), _CMP_GE_OQ);
  if (kLimitEachStep) ended |= _mm512_mask_cmpge_epi64_mask(r, w.count, limit);
  w.running = static_cast<__mmask8>(r & ~ended);
}

// Writes the colours of the lanes that have ended and gives them the next points; with
// `stop_at_limit`, the lanes that have reached the limit end first.
__attribute__((target("avx512f,avx512dq,bmi2"), always_inline)) inline void harvest(
    WideGroup& w, bool stop_at_limit, __m512i limit, const double* varying, std::size_t n,
    std::size_t& next, std::int8_t* out) {
  if (stop_at_limit)
    w.running =
        static_cast<__mmask8>(w.running & ~_mm512_mask_cmpge_epi64_mask(w.running, w.count, limit));
  const __mmask8 ended = static_cast<__mmask8>(w.live & ~w.running);
  if (ended == 0) return;
  const __m512d sixteen = _mm512_set1_pd(16.0);
  __m512i m = w.count;
  m = _mm512_mask_mov_epi64(m,
                            _mm512_cmpeq_epi64_mask(m, _mm512_set1_epi64(7)) |
                                _mm512_cmpeq_epi64_mask(m, _mm512_set1_epi64(8)),
                            _mm512_set1_epi64(9));
  m = _mm512_mask_mov_epi64(m, _mm512_cmpeq_epi64_mask(m, _mm512_set1_epi64(3)),
                            _mm512_set1_epi64(14));
  m = _mm512_mask_mov_epi64(m, _mm512_cmpeq_epi64_mask(m, _mm512_set1_epi64(5)),
                            _mm512_set1_epi64(10));
  const __m512d sum = _mm512_add_pd(w.xx, w.yy);
  const __mmask8 one_small =
      _mm512_cmp_pd_mask(w.xx, sixteen, _CMP_LT_OQ) | _mm512_cmp_pd_mask(w.yy, sixteen, _CMP_LT_OQ);
  const __mmask8 above = _mm512_cmp_pd_mask(sum, _mm512_set1_pd(16 + 0x1p-36), _CMP_GT_OQ);
  const __mmask8 near = static_cast<__mmask8>(
      ~above & ~_mm512_cmp_pd_mask(sum, _mm512_set1_pd(16 - 0x1p-36), _CMP_LT_OQ));
  m = _mm512_mask_mov_epi64(_mm512_set1_epi64(-1), above & one_small, m);
  alignas(64) long long colours[8], at[8];
  _mm512_store_si512(colours, m);
  _mm512_store_si512(at, w.index);
  for (unsigned bits = ended; bits != 0; bits &= bits - 1) {
    const int l = __builtin_ctz(bits);
    out[at[l]] = static_cast<std::int8_t>(colours[l]);
  }
  if (const unsigned unsure = near & ended) {  // the sum is close to 16 (or a NaN)
    alignas(64) long long counts[8];
    alignas(64) double xs[8], ys[8];
    _mm512_store_si512(counts, w.count);
    _mm512_store_pd(xs, w.x);
    _mm512_store_pd(ys, w.y);
    for (unsigned bits = unsure; bits != 0; bits &= bits - 1) {
      const int l = __builtin_ctz(bits);
      out[at[l]] = static_cast<std::int8_t>(
          mandel_colour({static_cast<std::int16_t>(counts[l]), xs[l], ys[l]}));
    }
  }
  const __mmask8 took = refill(w, ended, varying, n, next);
  w.live = static_cast<__mmask8>((w.live & ~ended) | took);
  w.running = static_cast<__mmask8>(w.running | took);
}

// Every point is taken at a harvest, and a running lane's count grows by one a step, so at each
// harvest it is a multiple of kStepsPerHarvest: with the limit a positive multiple of it too, a
// lane reaches the limit exactly at a harvest, which then ends it, as a test at every step would
// (kLimitEachStep false); other limits are tested at every step.
template <bool kRow, bool kLimitEachStep>
__attribute__((target("avx512f,avx512dq,bmi2"))) void colour_lanes(
    double fixed, const double* varying, std::size_t n, std::int16_t maxiter, std::int8_t* out) {
  const __m512d f = _mm512_set1_pd(fixed);
  const __m512i limit = _mm512_set1_epi64(maxiter);
  WideGroup w[kWideGroups];
  std::size_t next = 0;
  for (WideGroup& g : w) {
    g.c = g.x = g.y = g.xx = g.yy = _mm512_set1_pd(0.5);  // idle lanes: harmless values
    g.count = g.index = _mm512_setzero_si512();
    g.live = g.running = refill(g, 0xff, varying, n, next);
  }
  for (;;) {
#pragma GCC unroll 8
    for (int s = 0; s < kStepsPerHarvest; ++s)
#pragma GCC unroll 5
      for (WideGroup& g : w) step<kRow, kLimitEachStep>(g, f, limit);
    bool any = false;
#pragma GCC unroll 5
    for (WideGroup& g : w) {
      harvest(g, !kLimitEachStep, limit, varying, n, next, out);
      any |= g.live != 0;
    }
    if (!any) return;
  }
}

bool has_colour_lanes() {
  static const bool available = __builtin_cpu_supports("avx512f") &&
                                __builtin_cpu_supports("avx512dq") &&
                                __builtin_cpu_supports("bmi2");
  return available;
}

bool has_lanes() {
  static const bool available = __builtin_cpu_supports("avx2");
  return available;
}

}  // namespace

bool mandel_lanes_available() {
  return has_lanes();
}

bool mandel_column_lanes(double cx, const double* cy, std::size_t n, std::int16_t maxiter,
                         Iterate* out) {
  if (!has_lanes()) return false;
  for (std::size_t r = 0; r < n; r += kRows)
    lanes<false>(cx, cy + r, n - r < kRows ? n - r : kRows, maxiter, out + r);
  return true;
}

bool mandel_row_lanes(const double* cx, double cy, std::size_t n, std::int16_t maxiter,
                      Iterate* out) {
  if (!has_lanes()) return false;
  for (std::size_t r = 0; r < n; r += kRows)
    lanes<true>(cy, cx + r, n - r < kRows ? n - r : kRows, maxiter, out + r);
  return true;
}

bool mandel_colour_lanes(double fixed, const double* varying, std::size_t n, std::int16_t maxiter,
                         bool row, std::int8_t* out) {
  if (!has_colour_lanes() || n == 0) return false;
  const bool limit_at_harvest = maxiter > 0 && maxiter % kStepsPerHarvest == 0;
  if (row) {
    if (limit_at_harvest)
      colour_lanes<true, false>(fixed, varying, n, maxiter, out);
    else
      colour_lanes<true, true>(fixed, varying, n, maxiter, out);
  } else {
    if (limit_at_harvest)
      colour_lanes<false, false>(fixed, varying, n, maxiter, out);
    else
      colour_lanes<false, true>(fixed, varying, n, maxiter, out);
  }
  return true;
}

#else

bool mandel_colour_lanes(double, const double*, std::size_t, std::int16_t, bool, std::int8_t*) {
  return false;
}

bool mandel_lanes_available() {
  return false;
}

bool mandel_column_lanes(double, const double*, std::size_t, std::int16_t, Iterate*) {
  return false;
}

bool mandel_row_lanes(const double*, double, std::size_t, std::int16_t, Iterate*) {
  return false;
}

#endif

void mandel_column(double cx, const double* cy, std::size_t n, std::int16_t maxiter, Iterate* out) {
  if (mandel_column_lanes(cx, cy, n, maxiter, out)) return;
  for (std::size_t r = 0; r < n; ++r) out[r] = mandel_point({cx, cy[r]}, maxiter);
}

void mandel_row(const double* cx, double cy, std::size_t n, std::int16_t maxiter, Iterate* out) {
  if (mandel_row_lanes(cx, cy, n, maxiter, out)) return;
  for (std::size_t i = 0; i < n; ++i) out[i] = mandel_point({cx[i], cy}, maxiter);
}

namespace {

// The colours of n points whose ends iterate(first, count, ends) gives, a piece at a time.
template <class Iterates>
void colours_of_ends(std::size_t n, Iterates iterate, std::int8_t* out) {
  constexpr std::size_t kPiece = 64;
  Iterate ends[kPiece];
  for (std::size_t r = 0; r < n; r += kPiece) {
    const std::size_t count = n - r < kPiece ? n - r : kPiece;
    iterate(r, count, ends);
    for (std::size_t i = 0; i < count; ++i)
      out[r + i] = static_cast<std::int8_t>(mandel_colour(ends[i]));
  }
}

}  // namespace

void mandel_column_colours(double cx, const double* cy, std::size_t n, std::int16_t maxiter,
                           std::int8_t* out) {
  if (mandel_colour_lanes(cx, cy, n, maxiter, false, out)) return;
  colours_of_ends(
      n,
      [&](std::size_t first, std::size_t count, Iterate* ends) {
        mandel_column(cx, cy + first, count, maxiter, ends);
      },
      out);
}

void mandel_row_colours(const double* cx, double cy, std::size_t n, std::int16_t maxiter,
                        std::int8_t* out) {
  if (mandel_colour_lanes(cy, cx, n, maxiter, true, out)) return;
  colours_of_ends(
      n,
      [&](std::size_t first, std::size_t count, Iterate* ends) {
        mandel_row(cx + first, cy, count, maxiter, ends);
      },
      out);
}

}  // namespace vf
