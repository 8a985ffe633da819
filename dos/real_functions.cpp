/*
 * Computes the real functions one value at a time and kLanes at a time, through SLEEF or, with
 * VF_NO_SLEEF, the C library. Every lane call goes through current(), which picks the widest set
 * of functions the processor supports at first use and keeps it in chosen; force_lane_width
 * replaces that choice. The sets differ in how many values they hand to the library per call, not
 * in the arrays they take, so callers pass kLanes doubles whichever set is in force.
 */
#include "dos/real_functions.h"

#include <atomic>

#include "dos/real_functions_lanes.h"

#ifdef VF_NO_SLEEF
#include <cmath>
#else
#include <sleef.h>
#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#elif defined(__aarch64__)
#include <arm_neon.h>
#endif
#endif

namespace vf::real {

#ifdef VF_NO_SLEEF
// A build without the library (a page whose build could not have its source): the C library's
// functions, whose last bits differ between libraries.
double sin(double x) {
  return std::sin(x);
}
double cos(double x) {
  return std::cos(x);
}
double tan(double x) {
  return std::tan(x);
}
double exp(double x) {
  return std::exp(x);
}
double expm1(double x) {
  return std::expm1(x);
}
double sinh(double x) {
  return std::sinh(x);
}
double cosh(double x) {
  return std::cosh(x);
}
SinCos sincos(double x) {
  return {std::sin(x), std::cos(x)};
}
#else
// The portable C variants: the reference every wider variant gives the bits of. (Each is within
// one ulp of the exact value.)
double sin(double x) {
  return Sleef_cinz_sind1_u10purec(x);
}
double cos(double x) {
  return Sleef_cinz_cosd1_u10purec(x);
}
double tan(double x) {
  return Sleef_cinz_tand1_u10purec(x);
}
double exp(double x) {
  return Sleef_cinz_expd1_u10purec(x);
}
double expm1(double x) {
  return Sleef_cinz_expm1d1_u10purec(x);
}
double sinh(double x) {
  return Sleef_cinz_sinhd1_u10purec(x);
}
double cosh(double x) {
  return Sleef_cinz_coshd1_u10purec(x);
}
SinCos sincos(double x) {
  // The library returns the sine in x and the cosine in y.
  const Sleef_double_2 r = Sleef_cinz_sincosd1_u10purec(x);
  return {r.x, r.y};
}
#endif

namespace {

// Loops over the one-value functions, so it needs no vector instructions and can serve width 1 on
// every processor.
void sincos1(const double* x, double* s, double* c) {
  for (int k = 0; k < kLanes; ++k) {
    const SinCos r = sincos(x[k]);
    s[k] = r.sin;
    c[k] = r.cos;
  }
}
void sinh1(const double* x, double* out) {
  for (int k = 0; k < kLanes; ++k) out[k] = sinh(x[k]);
}
void cosh1(const double* x, double* out) {
  for (int k = 0; k < kLanes; ++k) out[k] = cosh(x[k]);
}
const lanes::Set one_at_a_time{1, sincos1, sinh1, cosh1, lanes::paired_of<sincos1, sinh1, cosh1>};

#if !defined(VF_NO_SLEEF) && (defined(__x86_64__) || defined(__i386__))
#define VF_TWO_LANES 1
// SSE2, which every x86-64 processor has (and the 32-bit build asks for).
void sincos2(const double* x, double* s, double* c) {
  // With kLanes at 8, four steps of two fill the arrays exactly. The loads and stores are the
  // unaligned kind, so callers' arrays need no 16-byte alignment.
  for (int k = 0; k < kLanes; k += 2) {
    const Sleef___m128d_2 r = Sleef_cinz_sincosd2_u10sse2(_mm_loadu_pd(x + k));
    _mm_storeu_pd(s + k, r.x);
    _mm_storeu_pd(c + k, r.y);
  }
}
void sinh2(const double* x, double* out) {
  for (int k = 0; k < kLanes; k += 2)
    _mm_storeu_pd(out + k, Sleef_cinz_sinhd2_u10sse2(_mm_loadu_pd(x + k)));
}
void cosh2(const double* x, double* out) {
  for (int k = 0; k < kLanes; k += 2)
    _mm_storeu_pd(out + k, Sleef_cinz_coshd2_u10sse2(_mm_loadu_pd(x + k)));
}
#elif !defined(VF_NO_SLEEF) && defined(__aarch64__)
#define VF_TWO_LANES 1
// Advanced SIMD, which every 64-bit ARM processor has.
void sincos2(const double* x, double* s, double* c) {
  // The nofma variant matters: a fused multiply-add rounds once where separate operations round
  // twice, which could change the last bits.
  for (int k = 0; k < kLanes; k += 2) {
    const Sleef_float64x2_t_2 r = Sleef_cinz_sincosd2_u10advsimdnofma(vld1q_f64(x + k));
    vst1q_f64(s + k, r.x);
    vst1q_f64(c + k, r.y);
  }
}
void sinh2(const double* x, double* out) {
  for (int k = 0; k < kLanes; k += 2)
    vst1q_f64(out + k, Sleef_cinz_sinhd2_u10advsimdnofma(vld1q_f64(x + k)));
}
void cosh2(const double* x, double* out) {
  for (int k = 0; k < kLanes; k += 2)
    vst1q_f64(out + k, Sleef_cinz_coshd2_u10advsimdnofma(vld1q_f64(x + k)));
}
#endif
#ifdef VF_TWO_LANES
const lanes::Set two_at_a_time{2, sincos2, sinh2, cosh2, lanes::paired_of<sincos2, sinh2, cosh2>};
#endif

// The widest set this processor runs.
const lanes::Set* widest() {
#if !defined(VF_NO_SLEEF) && (defined(__x86_64__) || defined(__i386__))
  // Fills the data __builtin_cpu_supports reads, in case a static constructor gets here before the
  // runtime has done so.
  __builtin_cpu_init();
  // Tested widest first, since a processor with AVX-512F has AVX too and would otherwise get four
  // lanes.
  if (__builtin_cpu_supports("avx512f")) return &lanes::avx512;
  if (__builtin_cpu_supports("avx")) return &lanes::avx;
#endif
#ifdef VF_TWO_LANES
  return &two_at_a_time;
#else
  return &one_at_a_time;
#endif
}

// The set of the given width where this processor has it.
const lanes::Set* of_width(int width) {
  const lanes::Set* const all[] = {
#if !defined(VF_NO_SLEEF) && (defined(__x86_64__) || defined(__i386__))
    &lanes::avx512,
    &lanes::avx,
#endif
#ifdef VF_TWO_LANES
    &two_at_a_time,
#endif
    &one_at_a_time
  };
  // On a processor whose widest set is AVX, most is 4: width 8 matches avx512 but is refused, 2
  // finds two_at_a_time, and 3 matches nothing and gives null.
  const int most = widest()->width;
  for (const lanes::Set* s : all)
    if (s->width == width && width <= most) return s;
  return nullptr;
}

// Null until a set is first needed or forced; it points only at constant sets with static storage,
// so nothing is ever freed.
std::atomic<const lanes::Set*> chosen{nullptr};

const lanes::Set& current() {
  const lanes::Set* s = chosen.load(std::memory_order_acquire);
  if (!s) {
    // Threads that both find null here compute the same pointer, so it does not matter which of
    // their stores lands last.
    s = widest();
    chosen.store(s, std::memory_order_release);
  }
  return *s;
}

}  // namespace

void sincos_lanes(const double* x, double* s, double* c) {
  current().sincos(x, s, c);
}
void sinh_lanes(const double* x, double* out) {
  current().sinh(x, out);
}
void cosh_lanes(const double* x, double* out) {
  current().cosh(x, out);
}
void paired_lanes(const double* circular0, const double* circular1, const double* hyperbolic0,
                  const double* hyperbolic1, PairedLanes& out) {
  current().paired(circular0, circular1, hyperbolic0, hyperbolic1, out);
}

int lane_width() {
  return current().width;
}

bool force_lane_width(int width) {
  // Width 0 stores the widest set at once rather than going back to null.
  const lanes::Set* s = width == 0 ? widest() : of_width(width);
  if (!s) return false;
  chosen.store(s, std::memory_order_release);
  return true;
}

}  // namespace vf::real
