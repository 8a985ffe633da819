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
};

#if defined(__x86_64__) || defined(__i386__)
extern const Set avx512;  // real_functions_avx512.cpp, built for AVX-512F
extern const Set avx;     // real_functions_avx.cpp, built for AVX
#endif

}  // namespace vf::real::lanes
