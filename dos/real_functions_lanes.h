// The lanes of the real functions, one set per instruction set the processor may have: each
// computes kLanes values with the library's variant of that width. Only real_functions.cpp uses
// them, to choose among them at first use.
#pragma once

#include "dos/real_functions.h"

namespace vf::real::lanes {

struct Set {
  int width;
  void (*sincos)(const double* x, double* sin, double* cos);
  void (*sinh)(const double* x, double* out);
  void (*cosh)(const double* x, double* out);
  void (*paired)(const double* circular0, const double* circular1, const double* hyperbolic0,
                 const double* hyperbolic1, PairedLanes& out);
};

// A set's paired call made of its own three functions (inlined where they are the set's file's).
template <void (*SinCos)(const double*, double*, double*), void (*Sinh)(const double*, double*),
          void (*Cosh)(const double*, double*)>
void paired_of(const double* circular0, const double* circular1, const double* hyperbolic0,
               const double* hyperbolic1, PairedLanes& out) {
  SinCos(circular0, out.sin[0], out.cos[0]);
  SinCos(circular1, out.sin[1], out.cos[1]);
  Sinh(hyperbolic0, out.sinh[0]);
  Cosh(hyperbolic0, out.cosh[0]);
  Sinh(hyperbolic1, out.sinh[1]);
  Cosh(hyperbolic1, out.cosh[1]);
}

#if defined(__x86_64__) || defined(__i386__)
extern const Set avx512;  // real_functions_avx512.cpp, built for AVX-512F
extern const Set avx;     // real_functions_avx.cpp, built for AVX
#endif

}  // namespace vf::real::lanes
