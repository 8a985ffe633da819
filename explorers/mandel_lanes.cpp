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

#else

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

}  // namespace vf
