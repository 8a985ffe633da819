// The complex operations of z -> cosh(z + c) / tan(z - c) + c, written out over the C library's
// real functions (sin, cos, sinh, cosh, exp), so that the explorer's pictures do not depend on
// the complex arithmetic of whichever compiler and library build the program.
//
// The formulas are those of the GNU C library's complex cosh and tan and of the GNU compiler's
// run-time complex division (version 12 and later), for every range of the parts: the ordinary
// path, the scaled paths for huge and tiny parts, and the infinities and NaNs. Each operation
// rounds as written (the build forbids fused multiply-adds and the 32-bit x86 build computes in
// SSE2 registers), so on every machine whose real functions agree with x86-64 glibc's, the
// iterates have the bits x86-64 glibc with g++ gives them.
#pragma once

#include <cmath>
#include <complex>

namespace vf {

// The sine and the cosine of x, as one library call where the library has one.
inline void sin_cos(double x, double& s, double& c) {
#ifdef __GLIBC__
  ::sincos(x, &s, &c);
#else
  s = std::sin(x);
  c = std::cos(x);
#endif
}

// cosh(z) = cosh(re z) cos(im z) + i sinh(re z) sin(im z).
std::complex<double> complex_cosh(std::complex<double> z);
// tan(z) = (sin(re z) cos(re z) + i sinh(im z) cosh(im z)) / (cos²(re z) + sinh²(im z)).
std::complex<double> complex_tan(std::complex<double> z);
// n / d by the ratio of the smaller part of d to the larger, scaled where the parts are huge
// or tiny.
std::complex<double> complex_quotient(std::complex<double> n, std::complex<double> d);

// One step of the map: cosh(z + c) / tan(z - c) + c.
std::complex<double> cosh_step(std::complex<double> z, std::complex<double> c);

}  // namespace vf
