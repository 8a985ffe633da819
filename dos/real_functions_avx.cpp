// The lanes of the real functions four at a time, in AVX code (this file alone is built for it;
// the program runs it only where the processor has AVX). It includes nothing but the intrinsics
// and the library, so that no inline function shared with the rest of the program is compiled
// here for an instruction set other processors lack.
#include "dos/real_functions_lanes.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#include <sleef.h>

namespace vf::real::lanes {
namespace {

void sincos4(const double* x, double* s, double* c) {
  for (int k = 0; k < kLanes; k += 4) {
    const Sleef___m256d_2 r = Sleef_cinz_sincosd4_u10avx(_mm256_loadu_pd(x + k));
    _mm256_storeu_pd(s + k, r.x);
    _mm256_storeu_pd(c + k, r.y);
  }
}
void sinh4(const double* x, double* out) {
  for (int k = 0; k < kLanes; k += 4)
    _mm256_storeu_pd(out + k, Sleef_cinz_sinhd4_u10avx(_mm256_loadu_pd(x + k)));
}
void cosh4(const double* x, double* out) {
  for (int k = 0; k < kLanes; k += 4)
    _mm256_storeu_pd(out + k, Sleef_cinz_coshd4_u10avx(_mm256_loadu_pd(x + k)));
}

}  // namespace

const Set avx{4, sincos4, sinh4, cosh4, paired_of<sincos4, sinh4, cosh4>};

}  // namespace vf::real::lanes
#endif
