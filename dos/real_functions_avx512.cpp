// The lanes of the real functions eight at a time, in AVX-512F code (this file alone is built
// for it; the program runs it only where the processor has AVX-512F). It includes nothing but
// the intrinsics and the library, so that no inline function shared with the rest of the
// program is compiled here for an instruction set other processors lack.
#include "dos/real_functions_lanes.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#include <sleef.h>

namespace vf::real::lanes {
namespace {

void sincos8(const double* x, double* s, double* c) {
  const Sleef___m512d_2 r = Sleef_cinz_sincosd8_u10avx512fnofma(_mm512_loadu_pd(x));
  _mm512_storeu_pd(s, r.x);
  _mm512_storeu_pd(c, r.y);
}
void sinh8(const double* x, double* out) {
  _mm512_storeu_pd(out, Sleef_cinz_sinhd8_u10avx512fnofma(_mm512_loadu_pd(x)));
}
void cosh8(const double* x, double* out) {
  _mm512_storeu_pd(out, Sleef_cinz_coshd8_u10avx512fnofma(_mm512_loadu_pd(x)));
}

}  // namespace

const Set avx512{8, sincos8, sinh8, cosh8, paired_of<sincos8, sinh8, cosh8>};

}  // namespace vf::real::lanes
#endif
