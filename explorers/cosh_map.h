// The complex operations of z -> cosh(z + c) / tan(z - c) + c, written out over the program's
// real functions (dos/real_functions: sincos, sinh, cosh, exp), so that the explorer's pictures
// depend on no compiler's or library's complex arithmetic.
//
// The formulas are those of the GNU C library's complex cosh and tan and of the GNU compiler's
// run-time complex division (version 12 and later), for every range of the parts: the ordinary
// path, the scaled paths for huge and tiny parts, and the infinities and NaNs. Each operation
// rounds as written (the build forbids fused multiply-adds and the 32-bit x86 build computes in
// SSE2 registers), and the real functions give the same bits everywhere, so every machine gives
// the iterates the same bits.
#pragma once

#include <complex>

namespace vf {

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
